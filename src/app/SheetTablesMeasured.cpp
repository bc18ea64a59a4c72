// Sheet tables: the measured values, displays, totals, settings and fluids.
// clang-format off
#include "app/SheetLayout.h"

namespace {
// The first group picks the six units with combos, and the second shows the six measured values
// without an input cell. The groups do not run in the same order: corrected volume flow precedes
// reference density among the units and follows it among the values, so a value must be matched to
// its unit by parameter name and not by row index.
constexpr SheetLine kPageMainVars[] = {
    Group("GroupBox100", 0),
    Row("UnitMassFlow", "Label500", SheetCell::Combo, "ComboUnitMassFlow", "LabelUnitMassFlow", ""),
    Row("UnitVolumeFlow", "Label501", SheetCell::Combo, "ComboUnitVolumeFlow", "LabelUnitVolumeFlow", ""),
    Row("UnitDensity", "Label502", SheetCell::Combo, "ComboUnitDensity", "LabelUnitDensity", ""),
    Row("UnitTemperature", "Label503", SheetCell::Combo, "ComboUnitTemperature", "LabelUnitTemperature", ""),
    Row("UnitCorrVolumeFlow", "Label274", SheetCell::Combo, "ComboUnitCorrVolumeFlow", "LabelUnitCorrVolumeFlow", ""),
    Row("UnitRefDensity", "Label504", SheetCell::Combo, "ComboUnitRefDensity", "LabelUnitRefDensity", ""),
    Group("GroupBox101", 1),
    Row("MassFlow", "Label144", SheetCell::None, "", "LabelMassFlow", ""),
    Row("VolumeFlow", "Label505", SheetCell::None, "", "LabelVolumeFlow", ""),
    Row("Density", "Label506", SheetCell::None, "", "LabelDensity", ""),
    Row("Temperature", "Label507", SheetCell::None, "", "LabelTemperature", ""),
    Row("RefDensity", "Label508", SheetCell::None, "", "LabelRefDensity", ""),
    Row("CorrVolumeFlow", "Label509", SheetCell::None, "", "LabelCorrVolumeFlow", ""),
};

// After the enabling combo come five target/carrier pairs, all with SheetCell::None because they
// are only displayed. The target rows of mass flow, volume flow and density name an additional
// label for the unit, such as ConcUnitMFLbl. Some control names shorten the parameter:
// TargetVolumeFlow is shown in TargetVolFlowLbl.
constexpr SheetLine kPageConcentration[] = {
    Group("GroupBox102", 0),
    Row("ConcentrationEnable", "Label510", SheetCell::Combo, "ComboConcentrationEnable", "LabelConcentrationEnable", ""),
    Row("TargetMassFlow", "Label511", SheetCell::None, "", "TargetMassFlowLbl", "ConcUnitMFLbl"),
    Row("CarrierMassFlow", "Label512", SheetCell::None, "", "CarrierMassFlowLbl", ""),
    Row("TargetVolumeFlow", "Label513", SheetCell::None, "", "TargetVolFlowLbl", "ConcUnitVFLbl"),
    Row("CarrierVolumeFlow", "Label514", SheetCell::None, "", "CarrierVolFlowLbl", ""),
    Row("TargetDensity", "Label515", SheetCell::None, "", "TargetDensLbl", "ConcUnitDensLbl"),
    Row("CarrierDensity", "Label516", SheetCell::None, "", "CarrierDensLbl", ""),
    Row("TargetMassConcentration", "Label517", SheetCell::None, "", "TargetMassConcLbl", ""),
    Row("CarrierMassConcentration", "Label518", SheetCell::None, "", "CarrierMassConcLbl", ""),
    Row("TargetVolumeConcentration", "Label519", SheetCell::None, "", "TargetVolConcLbl", ""),
    Row("CarrierVolumeConcentration", "Label520", SheetCell::None, "", "CarrierVolConcLbl", ""),
};

// Contrast is the one parameter in these tables set by a scroll bar, and its position is shown in
// LabelContrastPosition, given as the last argument. In the screensaver group the names ending in
// _text are captions and those ending in _prev are value labels; keep the two in that order.
constexpr SheetLine kPageLCD[] = {
    Group("GroupBox104", 0),
    Row("Contrast", "Label529", SheetCell::ScrollBar, "ScrollContrast", "", "LabelContrastPosition"),
    Row("ImageOrientation", "Label530", SheetCell::Combo, "ComboImageOrientation", "LabelImageOrientation", ""),
    Row("Language", "Label531", SheetCell::Combo, "ComboLanguage", "LabelLanguage", ""),
    Row("RapidTotalMenu", "Label532", SheetCell::Combo, "ComboRapidTotalMenu", "LabelRapidTotalMenu", ""),
    Group("GroupBox105", 1),
    Row("Screensaver_Enabled", "LabelScreensaverEnabled_text", SheetCell::Combo, "ComboScreensaverEnabled", "LabelScreensaverEnabled_prev", ""),
    Row("Screensaver_Interval", "LabelScreensaverTime_text", SheetCell::Edit, "EditScreensaverTime", "LabelScreensaverTime_prev", ""),
    Row("Screensaver_OnAlarm", "LabelScreensavaerFailmode_text", SheetCell::Combo, "ComboScreensaverFailmode", "LabelScreensaverFailmode_prev", ""),
};

// The same four settings appear twice, first for F1 and then for F1Mix: assignment, format, unit
// and the V100 value. The first three are choices and use combos, V100 is typed in. A setting
// added to one group usually needs its counterpart in the other and on PageField2.
constexpr SheetLine kPageField1[] = {
    Group("GroupBox106", 0),
    Row("F1_Assign", "Label155", SheetCell::Combo, "ComboF1_Assign", "LabelF1_Assign", ""),
    Row("F1_Format", "Label533", SheetCell::Combo, "ComboF1_Format", "LabelF1_Format", ""),
    Row("F1_Unit", "Label534", SheetCell::Combo, "ComboF1_Unit", "LabelF1_Unit", ""),
    Row("F1_V100", "Label535", SheetCell::Edit, "EditF1_V100", "LabelF1_V100", ""),
    Group("GroupBox107", 1),
    Row("F1Mix_Assign", "Label536", SheetCell::Combo, "ComboF1Mix_Assign", "LabelF1Mix_Assign", ""),
    Row("F1Mix_Format", "Label537", SheetCell::Combo, "ComboF1Mix_Format", "LabelF1Mix_Format", ""),
    Row("F1Mix_Unit", "Label538", SheetCell::Combo, "ComboF1Mix_Unit", "LabelF1Mix_Unit", ""),
    Row("F1Mix_V100", "Label539", SheetCell::Edit, "EditF1Mix_V100", "LabelF1Mix_V100", ""),
};

// Repeats the layout of PageField1 for F2 and F2Mix. The captions cannot be computed from that
// page: F1Mix_Assign to F2Mix_Assign goes from Label536 to Label543, a step of 7, F1_Format to
// F2_Format goes from Label533 to Label541, a step of 8, and F2_V100 uses Label170.
constexpr SheetLine kPageField2[] = {
    Group("GroupBox108", 0),
    Row("F2_Assign", "Label540", SheetCell::Combo, "ComboF2_Assign", "LabelF2_Assign", ""),
    Row("F2_Format", "Label541", SheetCell::Combo, "ComboF2_Format", "LabelF2_Format", ""),
    Row("F2_Unit", "Label542", SheetCell::Combo, "ComboF2_Unit", "LabelF2_Unit", ""),
    Row("F2_V100", "Label170", SheetCell::Edit, "EditF2_V100", "LabelF2_V100", ""),
    Group("GroupBox109", 1),
    Row("F2Mix_Assign", "Label543", SheetCell::Combo, "ComboF2Mix_Assign", "LabelF2Mix_Assign", ""),
    Row("F2Mix_Format", "Label544", SheetCell::Combo, "ComboF2Mix_Format", "LabelF2Mix_Format", ""),
    Row("F2Mix_Unit", "Label545", SheetCell::Combo, "ComboF2Mix_Unit", "LabelF2Mix_Unit", ""),
    Row("F2Mix_V100", "Label546", SheetCell::Edit, "EditF2Mix_V100", "LabelF2Mix_V100", ""),
};

// Holds what is not tied to one totalizer: SumFailsafeMode has no number in its name, unlike the
// parameters of the four pages below, and the button is named for resetting all totals.
constexpr SheetLine kPageTotals[] = {
    Group("GroupBox110", 0),
    Row("SumFailsafeMode", "Label547", SheetCell::Combo, "ComboSumFailsafeMode", "LabelSumFailsafeMode", ""),
    Row("", "", SheetCell::Button, "ResetAllTotalsBtn", "", ""),
};

// Sum1 is displayed without an input cell, with its unit in LabelSumUnit11. That is a second label
// for total 1, apart from LabelSumUnit1 in the unit row, and not the unit of a total 11. The
// overflow line uses Hidden instead of Row but takes its arguments in the same order, so its label
// LabelSumOverFlow1H is still named in the table.
constexpr SheetLine kPageTotal1[] = {
    Group("GroupBox111", 0),
    Row("SumAssign1", "Label548", SheetCell::Combo, "ComboSumAssign1", "LabelSumAssign1", ""),
    Row("SumMode1", "Label549", SheetCell::Combo, "ComboSumMode1", "LabelSumMode1", ""),
    Row("SumUnit1", "Label550", SheetCell::Combo, "ComboSumUnit1", "LabelSumUnit1", ""),
    Row("Sum1", "Label551", SheetCell::None, "", "LabelSum1", "LabelSumUnit11"),
    Hidden("SumOverFlow1", "", SheetCell::None, "", "LabelSumOverFlow1H", ""),
    Row("SumState1", "Label552", SheetCell::Combo, "ComboSumState1", "LabelSumState1", ""),
    Row("SumReset1", "Label553", SheetCell::Combo, "ComboSumReset1", "", ""),
};

// Same lines as PageTotal1 with the digit changed in parameters and controls, and each caption
// number is 6 higher: SumAssign1 uses Label548, SumAssign2 uses Label554. In LabelSumUnit21 the
// first digit is the total and the trailing 1 stays as it is.
constexpr SheetLine kPageTotal2[] = {
    Group("GroupBox112", 0),
    Row("SumAssign2", "Label554", SheetCell::Combo, "ComboSumAssign2", "LabelSumAssign2", ""),
    Row("SumMode2", "Label555", SheetCell::Combo, "ComboSumMode2", "LabelSumMode2", ""),
    Row("SumUnit2", "Label556", SheetCell::Combo, "ComboSumUnit2", "LabelSumUnit2", ""),
    Row("Sum2", "Label557", SheetCell::None, "", "LabelSum2", "LabelSumUnit21"),
    Hidden("SumOverFlow2", "", SheetCell::None, "", "LabelSumOverFlow2H", ""),
    Row("SumState2", "Label558", SheetCell::Combo, "ComboSumState2", "LabelSumState2", ""),
    Row("SumReset2", "Label559", SheetCell::Combo, "ComboSumReset2", "", ""),
};

// Third copy of the totalizer layout, with captions Label560 to Label565, again 6 above the
// previous page. SumAssign3 is also listed as a hidden line on the three status output pages,
// under other label names, so renaming the parameter means changing those lines too.
constexpr SheetLine kPageTotal3[] = {
    Group("GroupBox113", 0),
    Row("SumAssign3", "Label560", SheetCell::Combo, "ComboSumAssign3", "LabelSumAssign3", ""),
    Row("SumMode3", "Label561", SheetCell::Combo, "ComboSumMode3", "LabelSumMode3", ""),
    Row("SumUnit3", "Label562", SheetCell::Combo, "ComboSumUnit3", "LabelSumUnit3", ""),
    Row("Sum3", "Label563", SheetCell::None, "", "LabelSum3", "LabelSumUnit31"),
    Hidden("SumOverFlow3", "", SheetCell::None, "", "LabelSumOverFlow3H", ""),
    Row("SumState3", "Label564", SheetCell::Combo, "ComboSumState3", "LabelSumState3", ""),
    Row("SumReset3", "Label565", SheetCell::Combo, "ComboSumReset3", "", ""),
};

// Last of the four totalizer pages, with captions Label566 to Label571. The four arrays are
// written out separately, so a change to the common layout has to be made in each of them by hand.
constexpr SheetLine kPageTotal4[] = {
    Group("GroupBox114", 0),
    Row("SumAssign4", "Label566", SheetCell::Combo, "ComboSumAssign4", "LabelSumAssign4", ""),
    Row("SumMode4", "Label567", SheetCell::Combo, "ComboSumMode4", "LabelSumMode4", ""),
    Row("SumUnit4", "Label568", SheetCell::Combo, "ComboSumUnit4", "LabelSumUnit4", ""),
    Row("Sum4", "Label569", SheetCell::None, "", "LabelSum4", "LabelSumUnit41"),
    Hidden("SumOverFlow4", "", SheetCell::None, "", "LabelSumOverFlow4H", ""),
    Row("SumState4", "Label570", SheetCell::Combo, "ComboSumState4", "LabelSumState4", ""),
    Row("SumReset4", "Label571", SheetCell::Combo, "ComboSumReset4", "", ""),
};

// The low flow group goes from the assigned quantity and its unit to the limit and the shock time.
// Density cutoff has a group of its own and names its own unit label, DensCutoffUnitsLbl. Controls
// ending in H belong to parameters without that letter: ValLowFlow_CutOff is edited in
// EditValLowFlow_CutOffH.
constexpr SheetLine kPageCutOff[] = {
    Group("GroupBox123", 0),
    Row("AssLowFlow_CutOff", "Label632", SheetCell::Combo, "ComboAssLowFlow_CutOff", "LabelAssLowFlow_CutOff", ""),
    Row("AssLowFlow_Unit", "Label633", SheetCell::Combo, "ComboAssLowFlow_Unit", "LabelAssLowFlow_Unit", ""),
    Row("ValLowFlow_CutOff", "Label634", SheetCell::Edit, "EditValLowFlow_CutOffH", "LabelValLowFlow_CutOffH", ""),
    Row("TimeShock", "Label635", SheetCell::Edit, "EditTimeShockH", "LabelTimeShockH", ""),
    Group("GroupBox124", 1),
    Row("DensityCutoff", "Label409", SheetCell::Edit, "DensCutoffEd", "DensCutoffLbl", "DensCutoffUnitsLbl"),
};

// The mode and unit are combos, the four numbers below them are edits. FixUnitRefDensity goes with
// the fixed reference density entered here and is a different parameter from UnitRefDensity on
// PageMainVars. Alfa and Betta are spelled this way in the parameter names and in the controls
// alike, so keep the spelling consistent within a row.
constexpr SheetLine kPageRefDensity[] = {
    Group("GroupBox125", 0),
    Row("ModeRefDensity", "Label636", SheetCell::Combo, "ComboModeRefDensity", "LabelModeRefDensity", ""),
    Row("FixUnitRefDensity", "Label637", SheetCell::Combo, "ComboFixUnitRefDensity", "LabelFixUnitRefDensity", ""),
    Row("FixRefDensity", "Label638", SheetCell::Edit, "EditFixRefDensityH", "LabelFixRefDensityH", ""),
    Row("RefTemperature", "Label639", SheetCell::Edit, "EditRefTemperatureH", "LabelRefTemperatureH", ""),
    Row("Alfa", "Label640", SheetCell::Edit, "EditAlfaH", "LabelAlfaH", ""),
    Row("Betta", "Label641", SheetCell::Edit, "EditBettaH", "LabelBettaH", ""),
};

// Three damping values come first, then a combo that assigns a parameter and the edit for its
// fixed value. Parameter and control names are not always the same word: DensityDamping is edited
// in EditDensDampingH, so a search for the parameter name alone misses the control.
constexpr SheetLine kPageSystem[] = {
    Group("GroupBox128", 0),
    Row("FlowDamping", "Label651", SheetCell::Edit, "EditFlowDampingH", "LabelFlowDampingH", ""),
    Row("DensityDamping", "Label652", SheetCell::Edit, "EditDensDampingH", "LabelDensDampingH", ""),
    Row("TempDamping", "Label653", SheetCell::Edit, "EditTempDampingH", "LabelTempDampingH", ""),
    Group("GroupBox129", 1),
    Row("AssignParamFixed", "Label59", SheetCell::Combo, "ComboAssignParamFixed", "LabelAssignParamFixed", ""),
    Row("ParamFixed", "Label61", SheetCell::Edit, "EditParamFixedH", "LabelParamFixedH", ""),
};

// Four quantities, each with a factor row directly followed by its offset row: mass flow, volume
// flow, density and temperature. The captions run without a gap from Label654 to Label661, but
// each row names its own, so a row can be inserted without renumbering the rest.
constexpr SheetLine kPageLinCorr[] = {
    Group("GroupBox130", 0),
    Row("MFactorMassFlow", "Label654", SheetCell::Edit, "EditMFactorMassFlowH", "LabelMFactorMassFlowH", ""),
    Row("MOffsetMassFlow", "Label655", SheetCell::Edit, "EditMOffsetMassFlowH", "LabelMOffsetMassFlowH", ""),
    Row("MFactorVolumeFlow", "Label656", SheetCell::Edit, "EditMFactorVolumeFlowH", "LabelMFactorVolumeFlowH", ""),
    Row("MOffsetVolumeFlow", "Label657", SheetCell::Edit, "EditMOffsetVolumeFlowH", "LabelMOffsetVolumeFlowH", ""),
    Row("MFactorDensity", "Label658", SheetCell::Edit, "EditMFactorDensityH", "LabelMFactorDensityH", ""),
    Row("MOffsetDensity", "Label659", SheetCell::Edit, "EditMOffsetDensityH", "LabelMOffsetDensityH", ""),
    Row("MFactorTemperature", "Label660", SheetCell::Edit, "EditMFactorTemperatureH", "LabelMFactorTemperatureH", ""),
    Row("MOffsetTemperature", "Label661", SheetCell::Edit, "EditMOffsetTemperatureH", "LabelMOffsetTemperatureH", ""),
};

// Two unit choices must be kept apart: UnitPressure stands before the displayed current pressure,
// and FixPressureUnit before the fixed pressure that is typed in. Pressure itself is display only
// and has no input cell. The controls reorder some words, as with UnitPressure and
// PressureUnitsCombo.
constexpr SheetLine kPagePressCompens[] = {
    Group("GroupBox133", 0),
    Row("PressCompensEnable", "Label668", SheetCell::Combo, "PressCompensEnableCombo", "PressCompensEnableLbl", ""),
    Row("UnitPressure", "Label669", SheetCell::Combo, "PressureUnitsCombo", "PressureUnitsLbl", ""),
    Row("Pressure", "Label670", SheetCell::None, "", "CurrentPressureLbl", ""),
    Row("FixPressureUnit", "Label671", SheetCell::Combo, "FixPressUnitsCombo", "FixPressUnitsLbl", ""),
    Row("FixedPressureInput", "Label672", SheetCell::Edit, "FixPressureInputEd", "FixPressureInputLbl", ""),
    Row("PresSourceSelect", "Label673", SheetCell::Combo, "PresSourceCombo", "PresSourceLbl", ""),
};

// The upper limit is listed before the lower one, so check the Hi and Lo names and not the
// position when editing. SlugFlow_BreakTime is entered in SF_DetTimeEd; the two names differ but
// belong to the same row.
constexpr SheetLine kPageSlugFlowDetect[] = {
    Group("GroupBox134", 0),
    Row("SlugFlow_Enable", "Label674", SheetCell::Combo, "SlugFlowEnableBox", "SlugFlowEnableLbl", ""),
    Row("SlugFlow_HiLimit", "Label675", SheetCell::Edit, "SF_HiLimitEd", "SF_HiLimitLbl", ""),
    Row("SlugFlow_LoLimit", "Label676", SheetCell::Edit, "SF_LoLimitEd", "SF_LoLimitLbl", ""),
    Row("SlugFlow_BreakTime", "Label677", SheetCell::Edit, "SF_DetTimeEd", "SF_DetTimeLbl", ""),
};

// The approximation method is followed by six coefficients, a0 to a5, and the reference
// temperature. That last row breaks the naming pattern: TF_RefTemperature is edited in
// EdTarget_t0, where t0 is easy to mistake for another coefficient.
constexpr SheetLine kPageTargetFluid[] = {
    Group("GroupBox135", 0),
    Row("TF_ApproximationMethod", "Label678", SheetCell::Combo, "ComboTargetApproxMethod", "LabelTargetApproxMethod", ""),
    Row("TF_ApproximationPoly_a0", "Label679", SheetCell::Edit, "EdTarget_a0", "LblTarget_a0", ""),
    Row("TF_ApproximationPoly_a1", "Label680", SheetCell::Edit, "EdTarget_a1", "LblTarget_a1", ""),
    Row("TF_ApproximationPoly_a2", "Label681", SheetCell::Edit, "EdTarget_a2", "LblTarget_a2", ""),
    Row("TF_ApproximationPoly_a3", "Label682", SheetCell::Edit, "EdTarget_a3", "LblTarget_a3", ""),
    Row("TF_ApproximationPoly_a4", "Label683", SheetCell::Edit, "EdTarget_a4", "LblTarget_a4", ""),
    Row("TF_ApproximationPoly_a5", "Label684", SheetCell::Edit, "EdTarget_a5", "LblTarget_a5", ""),
    Row("TF_RefTemperature", "Label685", SheetCell::Edit, "EdTarget_t0", "LblTarget_t0", ""),
};

// Mirror of PageTargetFluid with CF_ and Carrier in place of TF_ and Target. Each caption is 8
// higher, from Label678 and Label686 for the method to Label685 and Label693 for the temperature.
// A change in the number of coefficients has to be made in both arrays.
constexpr SheetLine kPageCarrierFluid[] = {
    Group("GroupBox136", 0),
    Row("CF_ApproximationMethod", "Label686", SheetCell::Combo, "ComboCarrierApproxMethod", "LabelCarrierApproxMethod", ""),
    Row("CF_ApproximationPoly_a0", "Label687", SheetCell::Edit, "EdCarrier_a0", "LblCarrier_a0", ""),
    Row("CF_ApproximationPoly_a1", "Label688", SheetCell::Edit, "EdCarrier_a1", "LblCarrier_a1", ""),
    Row("CF_ApproximationPoly_a2", "Label689", SheetCell::Edit, "EdCarrier_a2", "LblCarrier_a2", ""),
    Row("CF_ApproximationPoly_a3", "Label690", SheetCell::Edit, "EdCarrier_a3", "LblCarrier_a3", ""),
    Row("CF_ApproximationPoly_a4", "Label691", SheetCell::Edit, "EdCarrier_a4", "LblCarrier_a4", ""),
    Row("CF_ApproximationPoly_a5", "Label692", SheetCell::Edit, "EdCarrier_a5", "LblCarrier_a5", ""),
    Row("CF_RefTemperature", "Label693", SheetCell::Edit, "EdCarrier_t0", "LblCarrier_t0", ""),
};

// Lists the eighteen pages of this group. The page name is a string beside the array, and nothing
// in the language ties the two together: pairing "PageTotal2" with kPageTotal3 would compile and
// give that page the wrong lines.
constexpr SheetTable kTables[] = {
    {"PageMainVars", kPageMainVars},
    {"PageConcentration", kPageConcentration},
    {"PageLCD", kPageLCD},
    {"PageField1", kPageField1},
    {"PageField2", kPageField2},
    {"PageTotals", kPageTotals},
    {"PageTotal1", kPageTotal1},
    {"PageTotal2", kPageTotal2},
    {"PageTotal3", kPageTotal3},
    {"PageTotal4", kPageTotal4},
    {"PageCutOff", kPageCutOff},
    {"PageRefDensity", kPageRefDensity},
    {"PageSystem", kPageSystem},
    {"PageLinCorr", kPageLinCorr},
    {"PagePressCompens", kPagePressCompens},
    {"PageSlugFlowDetect", kPageSlugFlowDetect},
    {"PageTargetFluid", kPageTargetFluid},
    {"PageCarrierFluid", kPageCarrierFluid},
};
} // namespace

// The way out of the unnamed namespace for these tables. The caller gets a read-only view of
// static data, so it needs no freeing and can be kept. The other two table sources have a kTables
// of their own without a clash, because each name is local to its source.
std::span<const SheetTable> MeasuredSheetTables() { return kTables; }
