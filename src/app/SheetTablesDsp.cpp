// Sheet tables of the measuring module: ADC code limits, the DSP board's
// identity, the drive and the filter configuration. Their captions are the
// form's own texts (caption table), not the parameters' short names: the
// measuring-module maps carry no English names.
// clang-format off
#include "app/SheetLayout.h"

namespace {
// The first group takes the serial number and manufacture data as edits, each with a caption label
// and a separate value label, and the buttons name only the control itself. A control name here is
// a plain string, so the compiler cannot tell whether the form has such a control.
constexpr SheetLine kPageDSP[] = {
    Group("GroupBox25", 0),
    Row("", "Label136", SheetCell::Edit, "EditSnBoard", "LabelSnBoard", ""),
    Row("", "Label137", SheetCell::Edit, "EditManufactureData", "LabelManufactureData", ""),
    Row("", "", SheetCell::Button, "ButtonResetDsp", "", ""),
    Group("GroupBoxMmTools", 1),
    Row("", "", SheetCell::Button, "btnMmWizard", "", ""),
    Row("", "", SheetCell::Button, "DelayOnAmpDepGetterBtn", "", ""),
};

// R0 comes first, then six ADC channels as min/max pairs, which makes thirteen rows. Caption
// numbers follow no order (channel 1 uses Label99 for its minimum and Label121 for its maximum),
// so copy them one by one when adding a channel. This is the one heading in these tables that
// passes a third argument to Group.
constexpr SheetLine kPageLimits[] = {
    Group("GroupBox27", 0, 7),
    Row("", "Label101", SheetCell::Edit, "EditR0", "LabelR0", ""),
    Row("", "Label99", SheetCell::Edit, "EditMinCode_ADC1_TC", "LabelMinCode_ADC1_TC", ""),
    Row("", "Label121", SheetCell::Edit, "EditMaxCode_ADC1_TC", "LabelMaxCode_ADC1_TC", ""),
    Row("", "Label103", SheetCell::Edit, "EditMinCode_ADC2_Robr", "LabelMinCode_ADC2_Robr", ""),
    Row("", "Label127", SheetCell::Edit, "EditMaxCode_ADC2_Robr", "LabelMaxCode_ADC2_Robr", ""),
    Row("", "Label112", SheetCell::Edit, "EditMinCode_ADC3_3w", "LabelMinCode_ADC3_3w", ""),
    Row("", "Label129", SheetCell::Edit, "EditMaxCode_ADC3_3w", "LabelMaxCode_ADC3_3w", ""),
    Row("", "Label119", SheetCell::Edit, "EditMinCode_ADC4_Diod", "LabelMinCode_ADC4_Diod", ""),
    Row("", "Label131", SheetCell::Edit, "EditMaxCode_ADC4_Diod", "LabelMaxCode_ADC4_Diod", ""),
    Row("", "Label139", SheetCell::Edit, "EditMinCode_ADC5_Oru", "LabelMinCode_ADC5_Oru", ""),
    Row("", "Label143", SheetCell::Edit, "EditMaxCode_ADC5_Oru", "LabelMaxCode_ADC5_Oru", ""),
    Row("", "Label141", SheetCell::Edit, "EditMinCode_ADC6_Diag", "LabelMinCode_ADC6_Diag", ""),
    Row("", "Label244", SheetCell::Edit, "EditMaxCode_ADC6_Diag", "LabelMaxCode_ADC6_Diag", ""),
};

// One combo for the drive mode is followed by ten edits. The control names end in Cmb, Ed and Lbl
// here, while the limits table puts Edit and Label in front, so a control's name cannot be built
// by one rule for all pages.
constexpr SheetLine kPageDspDriveConfig[] = {
    Group("GroupBox46", 0),
    Row("", "Label435", SheetCell::Combo, "DriveModeCmb", "DriveModeLbl", ""),
    Row("", "Label442", SheetCell::Edit, "StartDriveFreqEd", "StartDriveFreqLbl", ""),
    Row("", "Label434", SheetCell::Edit, "MinSensorFrequencyEd", "MinSensorFrequencyLbl", ""),
    Row("", "Label439", SheetCell::Edit, "MaxSensorFrequencyEd", "MaxSensorFrequencyLbl", ""),
    Row("", "Label431", SheetCell::Edit, "AmplitudeSetPointEd", "AmplitudeSetPointLbl", ""),
    Row("", "Label432", SheetCell::Edit, "KpEd", "KpLbl", ""),
    Row("", "Label433", SheetCell::Edit, "A3Ed", "A3Lbl", ""),
    Row("", "Label436", SheetCell::Edit, "FeedbackErrorDeltaMaxEd", "FeedbackErrorDeltaMaxLbl", ""),
    Row("", "Label438", SheetCell::Edit, "FeedbackErrorKiEd", "FeedbackErrorKiLbl", ""),
    Row("", "Label440", SheetCell::Edit, "FeedbackErrorMaxEd", "FeedbackErrorMaxLbl", ""),
    Row("", "Label443", SheetCell::Edit, "FixedDriveFrequencyEd", "FixedDriveFrequencyLbl", ""),
};

// Six filter bases, P1 to P6, come before the startup time and the two delays. In the last row
// LabelHardwareDelayText is the caption and LabelHardwareDelay the value label; the names differ
// only in the ending, and swapping them would still compile.
constexpr SheetLine kPageDspFilter[] = {
    Group("DspFilterBox", 0),
    Row("", "Label455", SheetCell::Edit, "FilterP1BaseEd", "FilterP1BaseLbl", ""),
    Row("", "Label457", SheetCell::Edit, "FilterP2BaseEd", "FilterP2BaseLbl", ""),
    Row("", "Label459", SheetCell::Edit, "FilterP3BaseEd", "FilterP3BaseLbl", ""),
    Row("", "Label437", SheetCell::Edit, "FilterP4BaseEd", "FilterP4BaseLbl", ""),
    Row("", "Label441", SheetCell::Edit, "FilterP5BaseEd", "FilterP5BaseLbl", ""),
    Row("", "Label447", SheetCell::Edit, "FilterP6BaseEd", "FilterP6BaseLbl", ""),
    Row("", "Label449", SheetCell::Edit, "MinStartupTimeEd", "MinStartupTimeLbl", ""),
    Row("", "Label451", SheetCell::Edit, "DelayXYOffsetEd", "DelayXYOffsetLbl", ""),
    Row("", "LabelHardwareDelayText", SheetCell::Edit, "EditHardwareDelay", "LabelHardwareDelay", ""),
};

// Pairs each page name with its array. The arrays sit in an unnamed namespace, so a page left out
// of this list cannot be reached from outside; a new array must be declared above this point and
// added here.
constexpr SheetTable kTables[] = {
    {"PageDSP", kPageDSP},
    {"PageLimits", kPageLimits},
    {"PageDspDriveConfig", kPageDspDriveConfig},
    {"PageDspFilter", kPageDspFilter},
};
} // namespace

// Returns a view of four entries, not a copy. kTables has static storage, so the span stays valid
// for the whole run, and its length follows the list without a separate count.
std::span<const SheetTable> MmSheetTables() { return kTables; }
