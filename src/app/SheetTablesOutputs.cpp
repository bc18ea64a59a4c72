// Sheet tables: the outputs and inputs.
// clang-format off
#include "app/SheetLayout.h"

namespace {
// UnitCorrVolumeFlow has no input cell here, since its combo is on PageMainVars; the same
// parameter may therefore occur on several pages. The mass and volume units use controls with
// Index in the name, such as ComboIndexUnitMass for UnitMass, while UnitCorrVolume uses
// ComboUnitCorrVolume.
constexpr SheetLine kPagePulse1[] = {
    Group("GroupBox103", 0),
    Row("PFSp_Assign", "Label521", SheetCell::Combo, "ComboPFSp_Assign", "LabelPFSp_Assign", ""),
    Row("UnitCorrVolumeFlow", "Label164", SheetCell::None, "", "", ""),
    Row("UnitCorrVolume", "Label522", SheetCell::Combo, "ComboUnitCorrVolume", "LabelUnitCorrVolume", ""),
    Row("UnitMass", "Label523", SheetCell::Combo, "ComboIndexUnitMass", "LabelIndexUnitMass", ""),
    Row("UnitVolume", "Label524", SheetCell::Combo, "ComboIndexUnitVolume", "LabelIndexUnitVolume", ""),
    Row("PFSp_PulseValue", "Label525", SheetCell::Edit, "EditPFSp_PulseValueH", "LabelPFSp_PulseValueH", ""),
    Row("PFSp_PulseWidth", "Label526", SheetCell::Edit, "EditPFSp_PulseWidthH", "LabelPFSp_PulseWidthH", ""),
    Row("PFSp_Mode", "Label527", SheetCell::Combo, "ComboPFSp_Mode", "LabelPFSp_Mode", ""),
    Row("PFSp_FailsafeMode", "Label528", SheetCell::Combo, "ComboPFSp_FailsafeMode", "LabelPFSp_FailsafeMode", ""),
};

// One output seen through three sets of parameters, PFSp, PFSf and PFSs. The mode and the live
// readings come first, then the simulation settings set by set. Frequencies name a unit label
// each: LabelHzp, LabelHzf and, for the simulated frequency, LabelHzf_2. PFSp_CountDown can be
// edited, while PFSp_Counter is only displayed.
constexpr SheetLine kPageOut1[] = {
    Group("GroupBox115", 0),
    Row("PFS1_Mode", "Label572", SheetCell::Combo, "ComboPFS1_Mode", "LabelPFS1_Mode", ""),
    Row("PFSp_Frequency", "Label573", SheetCell::None, "", "LabelPFSp_FrequencyH", "LabelHzp"),
    Row("PFSf_Frequency", "Label574", SheetCell::None, "", "LabelPFSf_FrequencyH", "LabelHzf"),
    Row("PFSs_Status", "Label575", SheetCell::None, "", "LabelPFSs_Status", ""),
    Row("PFSp_SimMode", "Label576", SheetCell::Combo, "ComboPFSp_SimMode", "LabelPFSp_SimMode", ""),
    Row("PFSp_CountDown", "Label577", SheetCell::Edit, "EditPFSp_CountDownH", "LabelPFSp_CountDownH", ""),
    Row("PFSp_Counter", "Label578", SheetCell::None, "", "LabelPFSp_CounterH", ""),
    Row("PFSf_SimMode", "Label579", SheetCell::Combo, "ComboPFSf_SimMode", "LabelPFSf_SimMode", ""),
    Row("PFSf_SimFreq", "Label580", SheetCell::Edit, "EditPFSf_SimFreqH", "LabelPFSf_SimFreqH", "LabelHzf_2"),
    Row("PFSs_SimMode", "Label581", SheetCell::Combo, "ComboPFSs_SimMode", "LabelPFSs_SimMode", ""),
    Row("PFSs_SimVal", "Label582", SheetCell::Edit, "EditPFSs_SimValH", "LabelPFSs_SimValH", ""),
};

// The frequency pair comes first, then the unit, then the pair of measured values. Both pairs list
// the maximum before the minimum, so MaxFreq and MaxValue are the upper rows. The failsafe mode is
// a combo and the value that goes with it a separate edit.
constexpr SheetLine kPageFreq1[] = {
    Group("GroupBox116", 0),
    Row("PFSf_Assign", "Label583", SheetCell::Combo, "ComboPFSf_Assign", "LabelPFSf_Assign", ""),
    Row("PFSf_MaxFreq", "Label584", SheetCell::Edit, "EditPFSf_MaxFreqH", "LabelPFSf_MaxFreqH", ""),
    Row("PFSf_MinFreq", "Label585", SheetCell::Edit, "EditPFSf_MinFreqH", "LabelPFSf_MinFreqH", ""),
    Row("PFSf_Unit", "Label586", SheetCell::Combo, "ComboPFSf_Unit", "LabelPFSf_Unit", ""),
    Row("PFSf_MaxValue", "Label587", SheetCell::Edit, "EditPFSf_MaxValueH", "LabelPFSf_MaxValueH", ""),
    Row("PFSf_MinValue", "Label588", SheetCell::Edit, "EditPFSf_MinValueH", "LabelPFSf_MinValueH", ""),
    Row("PFSf_Mode", "Label589", SheetCell::Combo, "ComboPFSf_Mode", "LabelPFSf_Mode", ""),
    Row("PFSf_FailsafeMode", "Label590", SheetCell::Combo, "ComboPFSf_FailsafeMode", "LabelPFSf_FailsafeMode", ""),
    Row("PFSf_FailValue", "Label591", SheetCell::Edit, "EditPFSf_FailValueH", "LabelPFSf_FailValueH", ""),
};

// Seven settings are followed by four hidden lines for SumAssign1 to SumAssign4. Those parameters
// have their combos on the four total pages; here they get labels ending in _1, so that each
// status page names labels of its own for the same parameters. A fifth total would need another
// hidden line here and on the other two status pages.
constexpr SheetLine kPageStat1[] = {
    Group("GroupBox117", 0),
    Row("PFSs_Assign", "Label592", SheetCell::Combo, "ComboPFSs_Assign", "LabelPFSs_Assign", ""),
    Row("PFSs_Unit", "Label593", SheetCell::Combo, "ComboPFSs_Unit", "LabelPFSs_Unit", ""),
    Row("PFSs_OnValue", "Label594", SheetCell::Edit, "EditPFSs_OnValueH", "LabelPFSs_OnValueH", ""),
    Row("PFSs_OffValue", "Label595", SheetCell::Edit, "EditPFSs_OffValueH", "LabelPFSs_OffValueH", ""),
    Row("PFSs_OnDelay", "Label596", SheetCell::Edit, "EditPFSs_OnDelayH", "LabelPFSs_OnDelayH", ""),
    Row("PFSs_OffDelay", "Label597", SheetCell::Edit, "EditPFSs_OffDelayH", "LabelPFSs_OffDelayH", ""),
    Row("PFSs_Mode", "Label598", SheetCell::Combo, "ComboPFSs_Mode", "LabelPFSs_Mode", ""),
    Hidden("SumAssign1", "", SheetCell::None, "", "LabelSumAssign1_1", ""),
    Hidden("SumAssign2", "", SheetCell::None, "", "LabelSumAssign2_1", ""),
    Hidden("SumAssign3", "", SheetCell::None, "", "LabelSumAssign3_1", ""),
    Hidden("SumAssign4", "", SheetCell::None, "", "LabelSumAssign4_1", ""),
};

// Follows PageOut1 but with two sets of parameters, FSf and FSs, and no counterpart of the PFSp
// rows. Take care with the unit label: LabelHzf2 belongs to this page, while LabelHzf_2, which
// differs by one underscore, belongs to the simulated frequency on PageOut1.
constexpr SheetLine kPageOut2[] = {
    Group("GroupBox118", 0),
    Row("FS2_Mode", "Label599", SheetCell::Combo, "ComboFS2_Mode", "LabelFS2_Mode", ""),
    Row("FSf_Frequency", "Label600", SheetCell::None, "", "LabelFSf_FrequencyH", "LabelHzf2"),
    Row("FSs_Status", "Label601", SheetCell::None, "", "LabelFSs_Status", ""),
    Row("FSf_SimMode", "Label602", SheetCell::Combo, "ComboFSf_SimMode", "LabelFSf_SimMode", ""),
    Row("FSf_SimFreq", "Label603", SheetCell::Edit, "EditFSf_SimFreqH", "LabelFSf_SimFreqH", ""),
    Row("FSs_SimMode", "Label604", SheetCell::Combo, "ComboFSs_SimMode", "LabelFSs_SimMode", ""),
    Row("FSs_SimVal", "Label605", SheetCell::Edit, "EditFSs_SimValH", "LabelFSs_SimValH", ""),
};

// The same nine rows as PageFreq1 in the same order, with FSf for PFSf. Each caption number is 23
// higher: PFSf_Assign uses Label583 and FSf_Assign Label606, and the last rows use Label591 and
// Label614.
constexpr SheetLine kPageFreq2[] = {
    Group("GroupBox119", 0),
    Row("FSf_Assign", "Label606", SheetCell::Combo, "ComboFSf_Assign", "LabelFSf_Assign", ""),
    Row("FSf_MaxFreq", "Label607", SheetCell::Edit, "EditFSf_MaxFreqH", "LabelFSf_MaxFreqH", ""),
    Row("FSf_MinFreq", "Label608", SheetCell::Edit, "EditFSf_MinFreqH", "LabelFSf_MinFreqH", ""),
    Row("FSf_Unit", "Label609", SheetCell::Combo, "ComboFSf_Unit", "LabelFSf_Unit", ""),
    Row("FSf_MaxValue", "Label610", SheetCell::Edit, "EditFSf_MaxValueH", "LabelFSf_MaxValueH", ""),
    Row("FSf_MinValue", "Label611", SheetCell::Edit, "EditFSf_MinValueH", "LabelFSf_MinValueH", ""),
    Row("FSf_Mode", "Label612", SheetCell::Combo, "ComboFSf_Mode", "LabelFSf_Mode", ""),
    Row("FSf_FailsafeMode", "Label613", SheetCell::Combo, "ComboFSf_FailsafeMode", "LabelFSf_FailsafeMode", ""),
    Row("FSf_FailValue", "Label614", SheetCell::Edit, "EditFSf_FailValueH", "LabelFSf_FailValueH", ""),
};

// Matches PageStat1 line by line with FSs for PFSs, again with captions 23 higher (Label592
// becomes Label615). The hidden lines repeat the parameters SumAssign1 to SumAssign4, but their
// labels end in _2; copying the _1 names would point two pages at the same labels.
constexpr SheetLine kPageStat2[] = {
    Group("GroupBox120", 0),
    Row("FSs_Assign", "Label615", SheetCell::Combo, "ComboFSs_Assign", "LabelFSs_Assign", ""),
    Row("FSs_Unit", "Label616", SheetCell::Combo, "ComboFSs_Unit", "LabelFSs_Unit", ""),
    Row("FSs_OnValue", "Label617", SheetCell::Edit, "EditFSs_OnValueH", "LabelFSs_OnValueH", ""),
    Row("FSs_OffValue", "Label618", SheetCell::Edit, "EditFSs_OffValueH", "LabelFSs_OffValueH", ""),
    Row("FSs_OnDelay", "Label619", SheetCell::Edit, "EditFSs_OnDelayH", "LabelFSs_OnDelayH", ""),
    Row("FSs_OffDelay", "Label620", SheetCell::Edit, "EditFSs_OffDelayH", "LabelFSs_OffDelayH", ""),
    Row("FSs_Mode", "Label621", SheetCell::Combo, "ComboFSs_Mode", "LabelFSs_Mode", ""),
    Hidden("SumAssign1", "", SheetCell::None, "", "LabelSumAssign1_2", ""),
    Hidden("SumAssign2", "", SheetCell::None, "", "LabelSumAssign2_2", ""),
    Hidden("SumAssign3", "", SheetCell::None, "", "LabelSumAssign3_2", ""),
    Hidden("SumAssign4", "", SheetCell::None, "", "LabelSumAssign4_2", ""),
};

// The third output has status parameters only, so there is no mode row and no frequency. The
// status reading stands last here, after the simulation rows, while on PageOut2 it comes before
// them.
constexpr SheetLine kPageOut3[] = {
    Group("GroupBox121", 0),
    Row("DOs_SimMode", "Label622", SheetCell::Combo, "ComboDOs_SimMode", "LabelDOs_SimMode", ""),
    Row("DOs_SimVal", "Label623", SheetCell::Edit, "EditDOs_SimValH", "LabelDOs_SimValH", ""),
    Row("DOs_Status", "Label624", SheetCell::None, "", "LabelDOs_Status", ""),
};

// Third status page with the same seven settings, now for DOs, and captions 10 above those of
// PageStat2: FSs_Assign uses Label615 and DOs_Assign Label625. Its four hidden lines use labels
// ending in _3.
constexpr SheetLine kPageStat3[] = {
    Group("GroupBox122", 0),
    Row("DOs_Assign", "Label625", SheetCell::Combo, "ComboDOs_Assign", "LabelDOs_Assign", ""),
    Row("DOs_Unit", "Label626", SheetCell::Combo, "ComboDOs_Unit", "LabelDOs_Unit", ""),
    Row("DOs_OnValue", "Label627", SheetCell::Edit, "EditDOs_OnValueH", "LabelDOs_OnValueH", ""),
    Row("DOs_OffValue", "Label628", SheetCell::Edit, "EditDOs_OffValueH", "LabelDOs_OffValueH", ""),
    Row("DOs_OnDelay", "Label629", SheetCell::Edit, "EditDOs_OnDelayH", "LabelDOs_OnDelayH", ""),
    Row("DOs_OffDelay", "Label630", SheetCell::Edit, "EditDOs_OffDelayH", "LabelDOs_OffDelayH", ""),
    Row("DOs_Mode", "Label631", SheetCell::Combo, "ComboDOs_Mode", "LabelDOs_Mode", ""),
    Hidden("SumAssign1", "", SheetCell::None, "", "LabelSumAssign1_3", ""),
    Hidden("SumAssign2", "", SheetCell::None, "", "LabelSumAssign2_3", ""),
    Hidden("SumAssign3", "", SheetCell::None, "", "LabelSumAssign3_3", ""),
    Hidden("SumAssign4", "", SheetCell::None, "", "LabelSumAssign4_3", ""),
};

// Everything in the second group is display only: offset, gain, serial number and the DD, MM and
// YY parts. The same six parameters can be edited on PageCurCal, through separate controls. Label
// endings do not identify the page: CUR_Current uses LabelCUR_CurrentH here and the _2 label
// there, while CUR_Temp does the reverse. The last group holds two buttons.
constexpr SheetLine kPageCurOut[] = {
    Group("GroupBox141", 0),
    Row("CUR_Assign", "Label715", SheetCell::Combo, "ComboCUR_Assign", "LabelCUR_Assign", ""),
    Row("CUR_Unit", "Label716", SheetCell::Combo, "ComboCUR_Unit", "LabelCUR_Unit", ""),
    Row("CUR_Value_4mA", "Label717", SheetCell::Edit, "EditCUR_Value_4mAH", "LabelCUR_Value_4mAH", ""),
    Row("CUR_Value_20mA", "Label718", SheetCell::Edit, "EditCUR_Value_20mAH", "LabelCUR_Value_20mAH", ""),
    Row("CUR_Measuring_Mode", "Label719", SheetCell::Combo, "ComboCUR_Measuring_Mode", "LabelCUR_Measuring_Mode", ""),
    Row("CUR_Failsafe_Mode", "Label720", SheetCell::Combo, "ComboCUR_Failsafe_Mode", "LabelCUR_Failsafe_Mode", ""),
    Row("CUR_Simulation_Mode", "Label721", SheetCell::Combo, "ComboCUR_Simulation_Mode", "LabelCUR_Simulation_Mode", ""),
    Row("CUR_Value_Simulation", "Label722", SheetCell::Edit, "EditCUR_Value_SimulationH", "LabelCUR_Value_SimulationH", ""),
    Row("CUR_Current", "Label723", SheetCell::None, "", "LabelCUR_CurrentH", ""),
    Row("CUR_Temp", "Label724", SheetCell::None, "", "LabelCUR_TempH_2", ""),
    Group("GroupBox142", 1),
    Row("CUR_Current_Offset", "Label725", SheetCell::None, "", "LabelCUR_Current_OffsetH", ""),
    Row("CUR_Current_Gain", "Label726", SheetCell::None, "", "LabelCUR_Current_GainH", ""),
    Row("CUR_SN", "Label727", SheetCell::None, "", "LabelCUR_Hidden_SN_4", ""),
    Row("CUR_DD", "Label336", SheetCell::None, "", "LabelCUR_Hidden_DD_4", ""),
    Row("CUR_MM", "Label337", SheetCell::None, "", "LabelCUR_Hidden_MM_4", ""),
    Row("CUR_YY", "Label333", SheetCell::None, "", "LabelCUR_Hidden_YY_4", ""),
    Group("GroupBoxCurOutCal", 1),
    Row("", "", SheetCell::Button, "ButtonCurCalWiz", "", ""),
    Row("", "", SheetCell::Button, "ButtonCurRestore", "", ""),
};

// Calibration page, where current, temperature and DAC code are readings and the other parameters
// are edits. CUR_Current_Offset and CUR_Hidden_Offset are separate parameters, as are the two
// gains, so they must not be merged. The second group has two sets of four coefficients, a0 to a3
// and b0 to b3. Serial number and date labels end in _3 here and in _4 on PageCurOut.
constexpr SheetLine kPageCurCal[] = {
    Group("GroupBox143", 0),
    Row("CUR_Current", "Label728", SheetCell::None, "", "LabelCUR_CurrentH_2", ""),
    Row("CUR_Current_Offset", "Label729", SheetCell::Edit, "EditCUR_Current_OffsetH", "LabelCUR_Current_OffsetH_2", ""),
    Row("CUR_Current_Gain", "Label730", SheetCell::Edit, "EditCUR_Current_GainH", "LabelCUR_Current_GainH_2", ""),
    Row("CUR_Hidden_Offset", "Label731", SheetCell::Edit, "EditCUR_Hidden_OffsetH", "LabelCUR_Hidden_OffsetH", ""),
    Row("CUR_Hidden_Gain", "Label732", SheetCell::Edit, "EditCUR_Hidden_GainH", "LabelCUR_Hidden_GainH", ""),
    Row("CUR_Temp", "Label733", SheetCell::None, "", "LabelCUR_TempH", ""),
    Row("CUR_DacCode", "Label734", SheetCell::None, "", "LabelCUR_DacCodeH", ""),
    Row("CUR_SN", "Label735", SheetCell::Edit, "EditCUR_Hidden_SN_3", "LabelCUR_Hidden_SN_3", ""),
    Row("CUR_DD", "Label124", SheetCell::Edit, "EditCUR_Hidden_DD_3", "LabelCUR_Hidden_DD_3", ""),
    Row("CUR_MM", "Label296", SheetCell::Edit, "EditCUR_Hidden_MM_3", "LabelCUR_Hidden_MM_3", ""),
    Row("CUR_YY", "Label295", SheetCell::Edit, "EditCUR_Hidden_YY_3", "LabelCUR_Hidden_YY_3", ""),
    Group("GroupBox144", 1),
    Row("CUR_a0", "Label736", SheetCell::Edit, "EditCUR_a0H", "LabelCUR_a0H", ""),
    Row("CUR_a1", "Label737", SheetCell::Edit, "EditCUR_a1H", "LabelCUR_a1H", ""),
    Row("CUR_a2", "Label738", SheetCell::Edit, "EditCUR_a2H", "LabelCUR_a2H", ""),
    Row("CUR_a3", "Label739", SheetCell::Edit, "EditCUR_a3H", "LabelCUR_a3H", ""),
    Row("CUR_b0", "Label740", SheetCell::Edit, "EditCUR_b0H", "LabelCUR_b0H", ""),
    Row("CUR_b1", "Label741", SheetCell::Edit, "EditCUR_b1H", "LabelCUR_b1H", ""),
    Row("CUR_b2", "Label742", SheetCell::Edit, "EditCUR_b2H", "LabelCUR_b2H", ""),
    Row("CUR_b3", "Label743", SheetCell::Edit, "EditCUR_b3H", "LabelCUR_b3H", ""),
    Group("GroupBoxCurCalCopy", 1),
    Row("", "", SheetCell::Button, "ButtonCurCopyToHid", "", ""),
};

// Assignment is chosen in a combo, and the status below it is a reading without an input cell.
constexpr SheetLine kPageInput1[] = {
    Group("GroupBox157", 0),
    Row("DI1_Assign", "Label804", SheetCell::Combo, "ComboDI1_Assign", "LabelDI1_Assign", ""),
    Row("DI1_Status", "Label805", SheetCell::None, "", "LabelDI1_Status", ""),
};

// Same two rows for the second input, with the digit changed in parameters and controls and
// captions 2 higher: Label804 becomes Label806, Label805 becomes Label807.
constexpr SheetLine kPageInput2[] = {
    Group("GroupBox158", 0),
    Row("DI2_Assign", "Label806", SheetCell::Combo, "ComboDI2_Assign", "LabelDI2_Assign", ""),
    Row("DI2_Status", "Label807", SheetCell::None, "", "LabelDI2_Status", ""),
};

// Thirteen pages, each joined to its array by this list alone. The arrays have different lengths,
// from three lines for an input to more than twenty for the current output, and no count is
// written beside them, so adding a row to a page needs no change here.
constexpr SheetTable kTables[] = {
    {"PagePulse1", kPagePulse1},
    {"PageOut1", kPageOut1},
    {"PageFreq1", kPageFreq1},
    {"PageStat1", kPageStat1},
    {"PageOut2", kPageOut2},
    {"PageFreq2", kPageFreq2},
    {"PageStat2", kPageStat2},
    {"PageOut3", kPageOut3},
    {"PageStat3", kPageStat3},
    {"PageCurOut", kPageCurOut},
    {"PageCurCal", kPageCurCal},
    {"PageInput1", kPageInput1},
    {"PageInput2", kPageInput2},
};
} // namespace

// Hands out the list as a span over static, constant data: callers can read it at any time after
// start but cannot change it through the view. Pages added to kTables appear here without touching
// this function.
std::span<const SheetTable> OutputSheetTables() { return kTables; }
