// The processor-module binding table: the page rows, then the display formats,
// item texts, unit menus and hooks of the parameters, and last the protected
// sections. Only the four device-dependent choices are code.
#include "app/BindPmControls.h"

#include <string_view>

#include "app/AdaptableMenus.h"
#include "app/SheetBuilder.h"
#include "device/FunctionsVersions.h"
#include "device/MenuTexts.h"
#include "device/ParametersDescription.h"
#include "lib/Assert.h"
#include "lib/IntegerFormat.h"
#include "platform/vcl/Control.h"

namespace {
// A pair of names used by two tables with different meanings: kFormats pairs a parameter with its
// display pattern, kAdaptable pairs a unit parameter with its assignment parameter.
struct FormatRow {
    const char* param;
    // In kFormats a pattern such as "0.00" or "0x%04X"; in kAdaptable the name of an assignment
    // parameter such as "SumAssign1", which must not reach SetFormat.
    const char* format;
};

// clang-format off
constexpr FormatRow kFormats[] = {
    {"Density", "0.00"}, {"Temperature", "0.00"}, {"RefDensity", "0.00"}, {"PFSp_Frequency", "0.00"},
    {"PFSf_Frequency", "0.00"}, {"PFSf_SimFreq", "0.00"}, {"FSf_Frequency", "0.00"}, {"FSf_SimFreq", "0.00"},
    {"Ro_air (D1)", "0.00"}, {"Ro_H2O (D2)", "0.00"}, {"MaxPressure", "0.00"},
    {"CUR_Temp", "0.0"}, {"DensityMeasurementAccuracy", "0.0"}, {"SensorTmax", "0.0"}, {"SensorTmin", "0.0"},
    {"CUR_Value_Simulation", "0.000"}, {"CUR_Current", "0.000"}, {"TempMomentary", "0.000"},
    {"Delay", "0.0000"}, {"DriveGainMomentary", "0.0000"}, {"TempMomentSd", "0.0000"},
    {"ZeroPoint", "0.00000"}, {"DelayMomentary", "0.00000"}, {"DelayMomentSd", "0.00000"},
    {"Frequency", "0.000000"}, {"FreqMomentary", "0.000000"}, {"FreqMomentSd", "0.000000"},
    {"MinFrequencyAvg", "0.000000"}, {"MaxFrequencyAvg", "0.000000"},
    {"AccuracyDevice", "0.##"},
    {"PFSp_CountDown", "0"}, {"PFSp_Counter", "0"}, {"PFSf_FailValue", "0"}, {"FSf_FailValue", "0"}, {"CUR_DacCode", "0"},
    {"CUR_a0", "0.000e+00"}, {"CUR_a1", "0.000e+00"}, {"CUR_a2", "0.000e+00"}, {"CUR_a3", "0.000e+00"},
    {"CUR_b0", "0.000e+00"}, {"CUR_b1", "0.000e+00"}, {"CUR_b2", "0.000e+00"}, {"CUR_b3", "0.000e+00"},
    {"f^2(t): q0", "0.000000e+00"}, {"f^2(t): q1", "0.000000e+00"}, {"f^2(t): q2", "0.000000e+00"},
    {"CUR_DD", "%02d"}, {"CUR_MM", "%02d"}, {"CalibrationDD", "%02d"}, {"CalibrationMM", "%02d"},
    {"Bf_DateRev_dd", "%02d"}, {"Bf_DateRev_mm", "%02d"}, {"RevisionDay", "%02d"}, {"RevisionMonth", "%02d"},
    {"CUR_YY", "20%02d"}, {"CalibrationYY", "20%02d"}, {"Bf_DateRev_yy", "20%02d"}, {"RevisionYear", "20%02d"},
    {"SerialNumberDevice", "%04d"},
    {"ProgramMemoryCrc", "0x%04X"}, {"Bf_Checksum", "0x%04X"}, {"Notice1", "0x%04X"}, {"Notice2", "0x%04X"},
    {"Notice3", "0x%04X"}, {"Notice4", "0x%04X"}, {"Notice5", "0x%04X"}, {"Notice6", "0x%04X"},
    {"Notice7", "0x%04X"}, {"Notice8", "0x%04X"}, {"Hart_ExtendedDeviceType", "0x%04X"},
    {"Hart_ManufacturerID", "0x%04X"}, {"Hart_DistributorCode", "0x%04X"}, {"ExtPres_SlaveExpDeviceType", "0x%04X"},
    {"CommonNotice", "0x%02X"}, {"Hart5DeviceType", "0x%02X"}, {"Hart5ManufacturerID", "0x%02X"},
};

// The GFM polynomial coefficients: a stem and its count of indexes.
struct FormatLoop {
    const char* stem;
    // The indexes run from 0 to count - 1.
    int count;
};
// Expands to 36 names: GFM_GvfPoly0 to GFM_GvfPoly15, GFM_FlowPoly0 to GFM_FlowPoly15 and
// GFM_FluidDensPoly0 to GFM_FluidDensPoly3.
constexpr FormatLoop kFormatLoops[] = {{"GFM_GvfPoly", 16}, {"GFM_FlowPoly", 16}, {"GFM_FluidDensPoly", 4}};
constexpr const char* kLoopFormat = "0.0000000e+00";

using MenuAccessor = const TMenuStrings& (TMenuTexts::*)() const;
struct MenuRow {
    const char* param;
    // A pointer to a member function and not to a menu, so the table can be constexpr and the menu
    // is fetched from whichever TMenuTexts the binding call is given.
    MenuAccessor menu;
};
using M = TMenuTexts;

// Parameters whose items go in through SetMenu; those in kLists below go in through SetList.
// Several parameters may name the same accessor and then share one menu object.
constexpr MenuRow kMenus[] = {
    {"UnitMassFlow", &M::GetMassFlowUnitsMenu}, {"UnitVolumeFlow", &M::GetVolumeFlowUnitsMenu},
    {"UnitDensity", &M::GetDensityUnitsMenu}, {"UnitTemperature", &M::GetTemperatureUnitsMenu},
    {"UnitCorrVolumeFlow", &M::GetCorrVolumeFlowUnitsMenu},
    {"UnitRefDensity", &M::GetRefDensityUnitsMenu}, {"FixUnitRefDensity", &M::GetRefDensityUnitsMenu},
    {"ImageOrientation", &M::GetDisplayOrientationMenu}, {"Language", &M::GetLanguageMenu},
    {"RapidTotalMenu", &M::GetQuickTotalMenu},
    {"F1_Assign", &M::GetFieldVariableMenu}, {"F2_Assign", &M::GetFieldVariableMenu},
    {"F1Mix_Assign", &M::GetFieldMuxVariableMenu}, {"F2Mix_Assign", &M::GetFieldMuxVariableMenu},
    {"F1_Format", &M::GetVariableFormatMenu}, {"F1Mix_Format", &M::GetVariableFormatMenu},
    {"F2_Format", &M::GetVariableFormatMenu}, {"F2Mix_Format", &M::GetVariableFormatMenu},
    {"SumAssign1", &M::GetTotalAssignMenu}, {"SumAssign2", &M::GetTotalAssignMenu},
    {"SumAssign3", &M::GetTotalAssignMenu}, {"SumAssign4", &M::GetTotalAssignMenu},
    {"SumMode1", &M::GetTotalizerModeMenu}, {"SumMode2", &M::GetTotalizerModeMenu},
    {"SumMode3", &M::GetTotalizerModeMenu}, {"SumMode4", &M::GetTotalizerModeMenu},
    {"SumState1", &M::GetTotalStatusMenu}, {"SumState2", &M::GetTotalStatusMenu},
    {"SumState3", &M::GetTotalStatusMenu}, {"SumState4", &M::GetTotalStatusMenu},
    {"SumReset1", &M::GetNoYesMenu}, {"SumReset2", &M::GetNoYesMenu},
    {"SumReset3", &M::GetNoYesMenu}, {"SumReset4", &M::GetNoYesMenu},
    {"SumFailsafeMode", &M::GetTotalFailsafeModeMenu},
    {"PFS1_Mode", &M::GetOutput1TypeMenu}, {"FS2_Mode", &M::GetOutput2TypeMenu},
    {"PFSp_Assign", &M::GetPulseAssignMenu}, {"UnitCorrVolume", &M::GetCorrVolumeUnitsMenu},
    {"UnitMass", &M::GetMassUnitsMenu}, {"UnitVolume", &M::GetVolumeUnitsMenu},
    {"PFSp_Mode", &M::GetPulseModeMenu}, {"PFSp_FailsafeMode", &M::GetPulseFailsafeModeMenu},
    {"PFSp_SimMode", &M::GetPulseSimulationModeMenu},
    {"PFSf_Assign", &M::GetFrequencyAssignMenu}, {"FSf_Assign", &M::GetFrequencyAssignMenu},
    {"PFSf_Mode", &M::GetFrequencyModeMenu}, {"FSf_Mode", &M::GetFrequencyModeMenu},
    {"PFSf_FailsafeMode", &M::GetFrequencyFailsafeModeMenu}, {"FSf_FailsafeMode", &M::GetFrequencyFailsafeModeMenu},
    {"PFSs_Assign", &M::GetStatusAssignMenu}, {"FSs_Assign", &M::GetStatusAssignMenu},
    {"DOs_Assign", &M::GetStatusAssignMenu},
    {"PFSs_Mode", &M::GetStatusModeMenu}, {"FSs_Mode", &M::GetStatusModeMenu}, {"DOs_Mode", &M::GetStatusModeMenu},
    {"PFSf_SimMode", &M::GetOffOnMenu}, {"PFSs_SimMode", &M::GetOffOnMenu}, {"FSf_SimMode", &M::GetOffOnMenu},
    {"FSs_SimMode", &M::GetOffOnMenu}, {"DOs_SimMode", &M::GetOffOnMenu}, {"WriteProtection", &M::GetOffOnMenu},
    {"PressCompensEnable", &M::GetOffOnMenu}, {"SlugFlow_Enable", &M::GetOffOnMenu},
    {"ConcentrationEnable", &M::GetOffOnMenu}, {"ReadCdc", &M::GetOffOnMenu},
    {"CUR_Simulation_Mode", &M::GetOffOnMenu},
    {"AssLowFlow_CutOff", &M::GetLowFlowCutoffAssignMenu}, {"ModeRefDensity", &M::GetRefDensityTypeMenu},
    {"ZeroPointAdjust", &M::GetZeroPointAdjustMenu}, {"CommProtocol", &M::GetProtocolMenu},
    {"BaudIndex", &M::GetBaudRateMenu}, {"Parity", &M::GetParityMenu},
    {"FloatByteOrder", &M::GetFloatByteOrderMenu}, {"ModbusMapMode", &M::GetModbusMapModeMenu},
    {"UnitPressure", &M::GetPressureUnitsMenu}, {"FixPressureUnit", &M::GetPressureUnitsMenu},
    {"PresSourceSelect", &M::GetPressureSourceMenu},
    {"TF_ApproximationMethod", &M::GetApproximationMethodMenu},
    {"CF_ApproximationMethod", &M::GetApproximationMethodMenu},
    {"CUR_Assign", &M::GetCurrentAssignMenu}, {"CUR_Measuring_Mode", &M::GetCurrentModeMenu},
    {"CUR_Failsafe_Mode", &M::GetCurrentFailsafeModeMenu},
    {"DI1_Assign", &M::GetDiscreteInputAssignMenu}, {"DI2_Assign", &M::GetDiscreteInputAssignMenu},
};

// The sensor marking's list is set with its choice.
constexpr MenuRow kLists[] = {
    {"Screensaver_Enabled", &M::GetOffOnMenu}, {"Screensaver_OnAlarm", &M::GetOnAlarmMenu},
    {"ZpAdjustStatus", &M::GetZeroAdjustStatusList}, {"RestoreFactoryZeroPoint", &M::GetRestoreFactoryZeroPointList},
    {"AssignParamFixed", &M::GetAssignParamFixedList}, {kCertification, &M::GetCertificationList},
    {"ProcessorModuleExMarking", &M::GetModuleExMarkingList}, {"MeasureModuleExMarking", &M::GetModuleExMarkingList},
};

// Unit parameters and the assignment whose adaptable menu gives their items.
constexpr FormatRow kAdaptable[] = {
    {"SumUnit1", "SumAssign1"}, {"SumUnit2", "SumAssign2"}, {"SumUnit3", "SumAssign3"}, {"SumUnit4", "SumAssign4"},
    {"AssLowFlow_Unit", "AssLowFlow_CutOff"}, {"F1_Unit", "F1_Assign"}, {"F2_Unit", "F2_Assign"},
    {"F1Mix_Unit", "F1Mix_Assign"}, {"F2Mix_Unit", "F2Mix_Assign"}, {"PFSs_Unit", "PFSs_Assign"},
    {"FSs_Unit", "FSs_Assign"}, {"DOs_Unit", "DOs_Assign"}, {"PFSf_Unit", "PFSf_Assign"},
    {"FSf_Unit", "FSf_Assign"}, {"CUR_Unit", "CUR_Assign"},
};
// clang-format on

const TAdaptableMenu* AdaptableMenuFor(std::string_view assignParam)
{
    // AdaptableMenuParams and AdaptableMenus run in parallel: the index where the name matches is
    // the index of its menu. Reordering one array without the other would give units the wrong
    // menu.
    for (int i = 0; i < kAdaptableMenuCount; ++i)
        if (AdaptableMenuParams[i] == assignParam)
            return &AdaptableMenus[i];
    // A string literal is a non-null pointer, so its negation is false and the assertion fails
    // whenever this line is reached, with the sentence as its text. It is reached when kAdaptable
    // names an assignment that AdaptableMenuParams lacks.
    KANTRELO_ASSERT(!"every unit parameter's assignment has an adaptable menu");
    return nullptr;
}

// The table serves every description set, and some sets type a parameter as
// an integer that others keep as a float: a float pattern is no format for an
// integer, whose plain number then shows (and no refusal is journalled for
// what the program itself chose).
bool FormatFits(const TParametersDescription& description, const FormatRow& row)
{
    // A name the description does not know counts as fitting, as does a parameter of a type other
    // than the two integer ones, so the trial below runs for integers only.
    const tParam* param = description.GetParamByName(row.param);
    if (param == nullptr || (param->type != PM_TYPE_UINT16 && param->type != PM_TYPE_INT32))
        return true;
    // A trial run with the value 0: the text it gives is dropped, and only whether the pattern was
    // accepted counts. "%04d" is an integer pattern, while "0.00" is meant for floats, so an
    // integer parameter given the latter gets no SetFormat call.
    return FormatIntegerPattern(row.format, 0).has_value();
}

// Turns a name from a data row into the name to bind. The three placeholders, such as "<switch
// state>", become the name chosen for this device; other names come back unchanged. The result is
// a new string, so it depends on neither the row nor `chosen` afterwards.
std::string Resolve(const char* param, const PmDeviceChoices& chosen)
{
    // The placeholders are char arrays; comparing them through a string_view compares their
    // characters and not their addresses.
    const std::string_view name = param;
    if (name == kCertification)
        return chosen.certification;
    if (name == kSensorMarking)
        return chosen.sensorMarking;
    if (name == kSwitchState)
        return chosen.switchState;
    return std::string(name);
}
} // namespace

// Combines two sources: the board and firmware versions, and the parameters that the description
// defines. BindPmControlsTo uses the result for the placeholder rows, the certification and
// marking lists and the switch hook.
PmDeviceChoices ChoosePmNames(const tFunctionsVersions& versions, const TParametersDescription& description)
{
    PmDeviceChoices chosen;
    chosen.commProtocolEnabled = IsDspBoard7131(versions);
    // The description decides between the two spellings. "Sertification" is also the answer when
    // the description defines neither, so the name returned is not proof that the parameter
    // exists.
    chosen.certification = description.IsParamDefined("Certification") ? "Certification" : "Sertification";
    // The order matters: a description that defines SwitchesState wins whatever the versions say.
    // Only without it do the versions count, and Bf_SwitchesState needs both conditions. For
    // example, when HasPmSwitchesState is true but the description lacks SwitchesState, the result
    // is CodeInternalAdc.
    if (description.IsParamDefined("SwitchesState"))
        chosen.switchState = "SwitchesState";
    else if (!HasPmSwitchesState(versions) && IsMmBoard6230(versions))
        chosen.switchState = "Bf_SwitchesState";
    else
        chosen.switchState = "CodeInternalAdc";
    // This choice follows the version alone; the description is not asked. The list set for the
    // marking in BindPmControlsTo depends on which of the two names is picked here.
    chosen.sensorMarking = IsPmKeyAtLeast10(versions) ? "SensorExMarking" : "SensorType";
    return chosen;
}

// Works in stages: controls first, then formats, menus, lists and adaptable menus, then the hooks,
// and the section marking at the end. Everything goes through IBindingTable, so the same calls and
// order reach whatever table is passed in.
void BindPmControlsTo(IBindingTable& table, const PmBindingInputs& in)
{
    // Chosen once and used throughout, so that controls, lists and the hook for one placeholder
    // land on the same parameter name.
    const PmDeviceChoices chosen = ChoosePmNames(in.versions, in.description);
    // The protocol's bindings are the same either way; only the editor is closed.
    in.controls.Require("CommProtocolCombo")->SetEnabled(chosen.commProtocolEnabled);

    // The three parts are bound one after another in this order, and the rows of each in the order
    // they are written.
    for (auto rows : {MeasuredPmRows(), OutputPmRows(), DevicePmRows()})
        for (const PmControlRow& row : rows) {
            // Resolved once per row, so all controls of a placeholder row go to one parameter.
            const std::string name = Resolve(row.param, chosen);
            // Visits all four slots and passes over the null ones, which is what unfilled slots
            // default to. A row with two controls thus makes two AddControl calls. Require runs
            // only for a named control.
            for (const PmBound& bound : row.controls)
                if (bound.control)
                    table.AddControl(name, in.controls.Require(bound.control), bound.type);
        }

    // A row that does not fit is left out without a message, and its parameter gets no format from
    // this table.
    for (const FormatRow& row : kFormats)
        if (FormatFits(in.description, row))
            table.SetFormat(row.param, row.format);
    // to_string yields a std::string, so + joins text here and does not move the stem pointer. The
    // stem "GFM_FluidDensPoly" with count 4 gives the names ending in 0, 1, 2 and 3.
    for (const FormatLoop& loop : kFormatLoops)
        for (int i = 0; i < loop.count; ++i)
            table.SetFormat(loop.stem + std::to_string(i), kLoopFormat);

    // The parentheses around in.menus.*row.menu are required, because a call binds tighter than
    // .*. The accessor returns a reference, and its address is what the table gets, so no menu is
    // copied here.
    for (const MenuRow& row : kMenus)
        table.SetMenu(row.param, &(in.menus.*row.menu)());
    // These names pass through Resolve because the certification row holds a placeholder; the
    // names in kMenus are all literal parameter names.
    for (const MenuRow& row : kLists)
        table.SetList(Resolve(row.param, chosen), &(in.menus.*row.menu)());
    // Kept out of kLists because not only the name but also the list changes: SensorExMarking
    // takes the Ex marking list, SensorType the sensor type list. Both follow from the one choice,
    // so name and list cannot disagree.
    table.SetList(chosen.sensorMarking, chosen.sensorMarking == "SensorExMarking" ? &in.menus.GetSensorExMarkingList()
                                                                                  : &in.menus.GetSensorTypeList());
    // row.format holds the assignment parameter here. For AssLowFlow_Unit it is AssLowFlow_CutOff,
    // so the low-flow unit offers the items of the menu that belongs to that assignment.
    for (const FormatRow& row : kAdaptable)
        table.SetAdaptableMenu(row.param, AdaptableMenuFor(row.format));

    // Hooks only after the bindings: the setter creates no record.
    table.SetOnUpdateValue("PFSp_CountDown", in.countDownHook);
    table.SetOnUpdateValue("FloatByteOrder", in.floatByteOrderHook);
    table.SetOnUpdateValue("Err", in.errHook);
    // Uses the same chosen name that Resolve gives for kSwitchState, so the hook goes to the
    // parameter whose controls the placeholder rows bound.
    table.SetOnUpdateValue(chosen.switchState, in.switchesHook);

    table.MarkListedSections();
}
