// The measuring-module binding table: every parameter has an editor (a combo
// box for the drive mode), a label with the device's value and a caption.
#include "app/BindPmControls.h"
#include "app/SheetBuilder.h"
#include "device/MenuTexts.h"

namespace {
// One parameter with the names of its three controls. They are C strings matched at run time, so a
// misspelt control name still compiles and is caught only when Require looks it up.
struct MmRow {
    const char* param;
    const char* editor;
    const char* value;
    const char* caption;
};

// clang-format off
constexpr MmRow kMmRows[] = {
    {"R0", "EditR0", "LabelR0", "Label101"},
    {"MinCode_ADC1_TC", "EditMinCode_ADC1_TC", "LabelMinCode_ADC1_TC", "Label99"},
    {"MaxCode_ADC1_TC", "EditMaxCode_ADC1_TC", "LabelMaxCode_ADC1_TC", "Label121"},
    {"MinCode_ADC2_Robr", "EditMinCode_ADC2_Robr", "LabelMinCode_ADC2_Robr", "Label103"},
    {"MaxCode_ADC2_Robr", "EditMaxCode_ADC2_Robr", "LabelMaxCode_ADC2_Robr", "Label127"},
    {"MinCode_ADC3_3w", "EditMinCode_ADC3_3w", "LabelMinCode_ADC3_3w", "Label112"},
    {"MaxCode_ADC3_3w", "EditMaxCode_ADC3_3w", "LabelMaxCode_ADC3_3w", "Label129"},
    {"MinCode_ADC4_Diod", "EditMinCode_ADC4_Diod", "LabelMinCode_ADC4_Diod", "Label119"},
    {"MaxCode_ADC4_Diod", "EditMaxCode_ADC4_Diod", "LabelMaxCode_ADC4_Diod", "Label131"},
    {"MinCode_ADC5_Oru", "EditMinCode_ADC5_Oru", "LabelMinCode_ADC5_Oru", "Label139"},
    {"MaxCode_ADC5_Oru", "EditMaxCode_ADC5_Oru", "LabelMaxCode_ADC5_Oru", "Label143"},
    {"MinCode_ADC6_Diag", "EditMinCode_ADC6_Diag", "LabelMinCode_ADC6_Diag", "Label141"},
    {"MaxCode_ADC6_Diag", "EditMaxCode_ADC6_Diag", "LabelMaxCode_ADC6_Diag", "Label244"},
    {"SnBoard", "EditSnBoard", "LabelSnBoard", "Label136"},
    {"ManufactureData", "EditManufactureData", "LabelManufactureData", "Label137"},
    {"DriveMode", "DriveModeCmb", "DriveModeLbl", "Label435"},
    {"StartDriveFreq", "StartDriveFreqEd", "StartDriveFreqLbl", "Label442"},
    {"MinSensorFrequency", "MinSensorFrequencyEd", "MinSensorFrequencyLbl", "Label434"},
    {"MaxSensorFrequency", "MaxSensorFrequencyEd", "MaxSensorFrequencyLbl", "Label439"},
    {"AmplitudeSetPoint", "AmplitudeSetPointEd", "AmplitudeSetPointLbl", "Label431"},
    {"AGC_Kp", "KpEd", "KpLbl", "Label432"},
    {"AGC_A3", "A3Ed", "A3Lbl", "Label433"},
    {"FeedbackErrorDeltaMax", "FeedbackErrorDeltaMaxEd", "FeedbackErrorDeltaMaxLbl", "Label436"},
    {"FeedbackErrorKi", "FeedbackErrorKiEd", "FeedbackErrorKiLbl", "Label438"},
    {"FeedbackErrorMax", "FeedbackErrorMaxEd", "FeedbackErrorMaxLbl", "Label440"},
    {"FixedDriveFrequency", "FixedDriveFrequencyEd", "FixedDriveFrequencyLbl", "Label443"},
    {"FilterP1Base", "FilterP1BaseEd", "FilterP1BaseLbl", "Label455"},
    {"FilterP2Base", "FilterP2BaseEd", "FilterP2BaseLbl", "Label457"},
    {"FilterP3Base", "FilterP3BaseEd", "FilterP3BaseLbl", "Label459"},
    {"FilterP4Base", "FilterP4BaseEd", "FilterP4BaseLbl", "Label437"},
    {"FilterP5Base", "FilterP5BaseEd", "FilterP5BaseLbl", "Label441"},
    {"FilterP6Base", "FilterP6BaseEd", "FilterP6BaseLbl", "Label447"},
    {"MinStartupTime", "MinStartupTimeEd", "MinStartupTimeLbl", "Label449"},
    {"DelayXYOffset", "DelayXYOffsetEd", "DelayXYOffsetLbl", "Label451"},
    {"HardwareDelay", "EditHardwareDelay", "LabelHardwareDelay", "LabelHardwareDelayText"},
};
// clang-format on
} // namespace

// Makes three AddControl calls per row and one SetMenu call in all. No row depends on the
// connected device, so unlike the processor-module table this one needs neither versions nor a
// parameter description.
void BindMmControlsTo(IBindingTable& table, const SheetControls& controls, const TMenuTexts& menus)
{
    for (const MmRow& row : kMmRows) {
        // The editor and the value label are both bound as ctValue, the caption as ctCaption. For
        // the first row, R0, that ties EditR0 and LabelR0 to the value and Label101 to the
        // caption.
        table.AddControl(row.param, controls.Require(row.editor), ctValue);
        table.AddControl(row.param, controls.Require(row.value), ctValue);
        table.AddControl(row.param, controls.Require(row.caption), ctCaption);
        // row.param is a const char*, and == between it and a literal would compare addresses; the
        // string_view makes it compare characters. The match happens once, on the row whose editor
        // is DriveModeCmb. The table receives the address of the list inside `menus`, not a copy
        // made here, so that list has to stay in place while the table may use it.
        if (std::string_view(row.param) == "DriveMode")
            table.SetMenu(row.param, &menus.GetDriveModeList());
    }
}
