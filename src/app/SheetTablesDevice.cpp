// Sheet tables: device information, zero point, link, service, sensor, errors.
// clang-format off
#include "app/SheetLayout.h"

namespace {
// Device information without editors: each row is of kind None, so MakeEditor returns null and the
// caption follows the value label alone. The Ex markings use CodeRow because a plain Row of this
// kind wraps its value label at kItemValueWidth (120), which wholeValue prevents. Endings such as
// _1 keep the control names apart from those in kEditFmInfo, where many of the same parameters
// appear: a parameter may repeat, but Add stops on a control name used twice. No string of a row
// may be null, since Build reads its first character to decide whether to make the control.
constexpr SheetLine kFmInfo[] = {
    Group("GroupBox145", 0),
    Row("SerialNumberDevice", "Label745", SheetCell::None, "", "LabelSerialNumberDevice_1", ""),
    Row("Certification", "Label747", SheetCell::None, "", "LabelCertification_1", ""),
    Row("AccuracyDevice", "Label749", SheetCell::None, "", "LabelAccuracyDeviceH_1", "LabelAccuracyDeviceH_1Unit"),
    Row("DensityMeasurementAccuracy", "lblDensityAccuracyHead2", SheetCell::None, "", "lblDensityAccuracyValue", "lblDensityAccuracyUnits2"),
    Row("CalibrationDD", "Label751", SheetCell::None, "", "LabelCalibrationDD_1", ""),
    Row("CalibrationMM", "Label753", SheetCell::None, "", "LabelCalibrationMM_1", ""),
    Row("CalibrationYY", "Label755", SheetCell::None, "", "LabelCalibrationYY_1", ""),
    Row("SensorDiameter", "Label757", SheetCell::None, "", "LabelSensorDiameter_1", ""),
    Row("SensorMaxQm_t_h", "Label759", SheetCell::None, "", "LabelSensorMaxQm_t_h_1", ""),
    Row("SensorTmax", "Label761", SheetCell::None, "", "LabelSensorTmax_1", ""),
    Row("SensorTmin", "Label763", SheetCell::None, "", "LabelSensorTmin_1", ""),
    Row("MaxPressure", "Label765", SheetCell::None, "", "LabelMaxPressure_1", ""),
    Group("GroupBox146", 1),
    Row("HardWareVersion", "Label780", SheetCell::None, "", "LabelHardWareVersion_1", ""),
    Row("HardModification", "Label782", SheetCell::None, "", "LabelHardModification_1", ""),
    Row("SoftRevision", "Label784", SheetCell::None, "", "LabelSoftRevision_1", ""),
    Row("RevisionDay", "Label786", SheetCell::None, "", "LabelRevisionDay_1", ""),
    Row("RevisionMonth", "Label788", SheetCell::None, "", "LabelRevisionMonth_1", ""),
    Row("RevisionYear", "Label790", SheetCell::None, "", "LabelRevisionYear_1", ""),
    Row("ProgramMemoryCrc", "Label792", SheetCell::None, "", "LabelProgramMemoryCrc", ""),
    Row("SoftPlus", "Label793", SheetCell::None, "", "LabelSoftPlus", ""),
    Group("GroupBox147", 1),
    Row("CUR_SN", "Label335", SheetCell::None, "", "LabelCUR_Hidden_SN_2", ""),
    Row("CUR_DD", "Label796", SheetCell::None, "", "LabelCUR_Hidden_DD_2", ""),
    Row("CUR_MM", "Label797", SheetCell::None, "", "LabelCUR_Hidden_MM_2", ""),
    Row("CUR_YY", "Label798", SheetCell::None, "", "LabelCUR_Hidden_YY_2", ""),
    Group("GroupBox148", 2),
    Row("SN_MeasureModul", "Label766", SheetCell::None, "", "LabelBf_MainIdCode_1", ""),
    Row("Bf_HardRev", "Label768", SheetCell::None, "", "LabelBf_HardRev_1", ""),
    Row("Bf_Modification", "Label770", SheetCell::None, "", "LabelBf_Modification_1", ""),
    Row("Bf_SoftRev", "Label772", SheetCell::None, "", "LabelBf_SoftRev_1", ""),
    Row("Bf_DateRev_dd", "Label774", SheetCell::None, "", "LabelBf_DateRev_dd_1", ""),
    Row("Bf_DateRev_mm", "Label776", SheetCell::None, "", "LabelBf_DateRev_mm_1", ""),
    Row("Bf_DateRev_yy", "Label778", SheetCell::None, "", "LabelBf_DateRev_yy_1", ""),
    Row("Bf_Checksum", "Label794", SheetCell::None, "", "LabelBf_Checksum", ""),
    Group("GroupBox149", 2),
    CodeRow("SensorExMarking", "lblSensorExMarkingHead", "lblSensorExMarking"),
    CodeRow("ProcessorModuleExMarking", "lblProcessorModuleExMarkingHead", "lblProcessorModuleExMarking"),
    CodeRow("MeasureModuleExMarking", "lblMeasurementModuleExMarkingHead", "lblMeasureModuleExMarking"),
};

// Here an editor stands in grid column 1 and the device's value beside it in column 2. A value
// beside an Edit keeps one line, while one beside a Combo, or with no editor, wraps at 120.
// Label307 is a heading: it names no parameter, so it gets no CaptionFollower and stays shown with
// nothing beside it. Each marking's combo box is a line of its own, so the caption above follows
// only the value label on its own line; hiding that label hides the caption but leaves the combo
// box in view.
constexpr SheetLine kEditFmInfo[] = {
    Group("GroupBox150", 0),
    Row("SerialNumberDevice", "Label744", SheetCell::Edit, "EditSerialNumberDevice", "LabelSerialNumberDevice", ""),
    Row("Certification", "Label746", SheetCell::Combo, "ComboCertification", "LabelCertification", ""),
    Row("AccuracyDevice", "Label748", SheetCell::Edit, "EditAccuracyDeviceH", "LabelAccuracyDeviceH", "lblAccuracyDeviceUnits"),
    Row("DensityMeasurementAccuracy", "lblDensityAccuracy", SheetCell::Edit, "edtDensityAccuracy", "lblDensityAccuracyPrev", "lblDensityAccuracyUnits"),
    Row("CalibrationDD", "Label750", SheetCell::Edit, "EditCalibrationDD", "LabelCalibrationDD", ""),
    Row("CalibrationMM", "Label752", SheetCell::Edit, "EditCalibrationMM", "LabelCalibrationMM", ""),
    Row("CalibrationYY", "Label754", SheetCell::Edit, "EditCalibrationYY", "LabelCalibrationYY", ""),
    Row("SensorDiameter", "Label756", SheetCell::Edit, "EditSensorDiameter", "LabelSensorDiameter", ""),
    Row("SensorMaxQm_t_h", "Label758", SheetCell::Edit, "EditSensorMaxQm_t_h", "LabelSensorMaxQm_t_h", ""),
    Row("SensorTmax", "Label760", SheetCell::Edit, "EditSensorTmax", "LabelSensorTmax", ""),
    Row("SensorTmin", "Label762", SheetCell::Edit, "EditSensorTmin", "LabelSensorTmin", ""),
    Row("MaxPressure", "Label764", SheetCell::Edit, "EditMaxPressure", "LabelMaxPressure", ""),
    Group("GroupBox151", 1),
    Row("HardWareVersion", "Label781", SheetCell::Edit, "EditHardWareVersion", "LabelHardWareVersion", ""),
    Row("HardModification", "Label783", SheetCell::Edit, "EditHardModification", "LabelHardModification", ""),
    Row("SoftRevision", "Label785", SheetCell::Edit, "EditSoftRevision", "LabelSoftRevision", ""),
    Row("", "Label307", SheetCell::None, "", "", ""),
    Row("RevisionDay", "Label787", SheetCell::Edit, "EditRevisionDay", "LabelRevisionDay", "Label312"),
    Row("RevisionMonth", "Label789", SheetCell::Edit, "EditRevisionMonth", "LabelRevisionMonth", "Label311"),
    Row("RevisionYear", "Label791", SheetCell::Edit, "EditRevisionYear", "LabelRevisionYear", ""),
    Row("PmCalcCrc", "Label795", SheetCell::None, "", "PmCalcCrcLbl", ""),
    Group("GroupBox152", 1),
    Row("CUR_SN", "Label123", SheetCell::Edit, "EditCUR_Hidden_SN", "LabelCUR_Hidden_SN", ""),
    Row("CUR_DD", "Label799", SheetCell::Edit, "EditCUR_Hidden_DD", "LabelCUR_Hidden_DD", ""),
    Row("CUR_MM", "Label800", SheetCell::Edit, "EditCUR_Hidden_MM", "LabelCUR_Hidden_MM", ""),
    Row("CUR_YY", "Label801", SheetCell::Edit, "EditCUR_Hidden_YY", "LabelCUR_Hidden_YY", ""),
    Group("GroupBox153", 2),
    Row("SN_MeasureModul", "Label767", SheetCell::Edit, "EditBf_MainIdCode", "LabelBf_MainIdCode", ""),
    Row("Bf_HardRev", "Label769", SheetCell::Edit, "EditBf_HardRev", "LabelBf_HardRev", ""),
    Row("Bf_Modification", "Label771", SheetCell::Edit, "EditBf_Modification", "LabelBf_Modification", ""),
    Row("Bf_SoftRev", "Label773", SheetCell::Edit, "EditBf_SoftRev", "LabelBf_SoftRev", ""),
    Row("Bf_DateRev_dd", "Label775", SheetCell::Edit, "EditBf_DateRev_dd", "LabelBf_DateRev_dd", ""),
    Row("Bf_DateRev_mm", "Label777", SheetCell::Edit, "EditBf_DateRev_mm", "LabelBf_DateRev_mm", ""),
    Row("Bf_DateRev_yy", "Label779", SheetCell::Edit, "EditBf_DateRev_yy", "LabelBf_DateRev_yy", ""),
    // A marking is long: its combo box takes the caption's width on a row of its own.
    Group("GroupBox154", 2),
    Row("SensorExMarking", "lblSensorExMarkingHead2", SheetCell::None, "", "lblSensorExMarkingPrev2", ""),
    Row("", "", SheetCell::Combo, "cbbSensorExMarking", "", ""),
    Row("ProcessorModuleExMarking", "lblProcessorModuleExMarkingHead2", SheetCell::None, "", "lblProcessorModuleExMarkingPrev", ""),
    Row("", "", SheetCell::Combo, "cbbProcessorModuleExMarking", "", ""),
    Row("MeasureModuleExMarking", "lblMeasureModuleExMarkingHead2", SheetCell::None, "", "lblMeasureModulePrev", ""),
    Row("", "", SheetCell::Combo, "cbbMeasureModuleExMarking", "", ""),
};

// The order of the lines is the order on screen, as no group here wraps its rows into a second
// grid. In GroupBox127 FactoryZeroPoint lands in grid row 3 and the button in row 4, right below
// it. Having no caption, the button starts in column 0 and spans kValue - kCaption = 2 columns,
// the width of caption and editor together. CUR_SN is shown on several pages, and each needs a
// label name of its own, here the one ending in _5.
constexpr SheetLine kPageSetup0[] = {
    Group("GroupBox126", 0),
    Row("ZeroPointAdjust", "Label642", SheetCell::Combo, "ComboZeroPointAdjust", "LabelZeroPointAdjust", ""),
    Row("Progress", "Label643", SheetCell::None, "", "LabelProgress", ""),
    Row("ZpAdjustStatus", "Label644", SheetCell::None, "", "ZpAdjustStatusLbl", ""),
    Row("ZeroPoint", "Label645", SheetCell::None, "", "LabelZeroPointH", "LabelZeroPointHUnit"),
    Row("RestoreFactoryZeroPoint", "Label391", SheetCell::Combo, "RestoreZeroPointCombo", "RestoreZeroPointStateLbl", ""),
    Group("GroupBox127", 1),
    Row("ZpZeroingTime", "Label646", SheetCell::Edit, "ZpZeroingTimeEd", "ZpZeroingTimeLbl", ""),
    Row("ZpStdDevLimit", "Label647", SheetCell::Edit, "ZpStdDevLimitEd", "ZpStdDevLimitLbl", "LabelZpStdDevLimitLblUnit"),
    Row("ZpToFactoryOffsetLimit", "Label648", SheetCell::Edit, "ZpToFactoryOffsetLimitEd", "ZpToFactoryOffsetLimitLbl", "LabelZpToFactoryOffsetLimitLblUnit"),
    Row("FactoryZeroPoint", "Label649", SheetCell::Edit, "FactoryZpEd", "FactoryZpLbl", "LabelFactoryZpLblUnit"),
    Row("", "", SheetCell::Button, "SaveFactoryZeroPointBtn", "", ""),
    Row("CUR_SN", "Label650", SheetCell::None, "", "LabelCUR_Hidden_SN_5", ""),
};

// The combo boxes are made empty: their items come later from the device's menus, and the boxes
// widen with them from a least width of 80. ModbusMapMode pairs a button with a caption, so unlike
// a button without one it takes the editor column and spans only that. Its value label does not
// wrap, because Build limits the width only for rows of kind Combo or None. WriteProtection has a
// group box of its own in the second column, which flows below the first when the window is too
// narrow.
constexpr SheetLine kPageRS485[] = {
    Group("GroupBox131", 0),
    Row("CommProtocol", "Label662", SheetCell::Combo, "CommProtocolCombo", "CommProtocolLbl", ""),
    Row("DevAddr", "Label663", SheetCell::Edit, "EditDevAddr", "LabelDevAddr", ""),
    Row("BaudIndex", "Label664", SheetCell::Combo, "ComboBaudIndex", "LabelBaudIndex", ""),
    Row("Parity", "Label665", SheetCell::Combo, "ComboParity", "LabelParity", ""),
    Row("FloatByteOrder", "Label666", SheetCell::Combo, "FloatByteOrderCombo", "FloatByteOrderLbl", ""),
    Row("ModbusMapMode", "Label406", SheetCell::Button, "ButtonMMI", "ModbusMapModeLbl", ""),
    Group("GroupBox132", 1),
    Row("WriteProtection", "Label667", SheetCell::Combo, "ComboWriteProtection", "LabelWriteProtection", ""),
};

// Only ReadCdc can be edited; both registers and the serial number are value labels. The strings
// of a Row are positional and of one type, so the compiler does not notice a swapped editor and
// value: the editor name comes right after the kind, and the value label after that.
constexpr SheetLine kPageService[] = {
    Group("GroupBox137", 0),
    Row("ReadCdc", "Label694", SheetCell::Combo, "ComboReadCdc", "LabelReadCdc", ""),
    Row("CdcReg0", "Label695", SheetCell::None, "", "LabelCdcReg0", ""),
    Row("CdcReg1", "Label696", SheetCell::None, "", "LabelCdcReg1", ""),
    Row("CUR_SN", "Label697", SheetCell::None, "", "LabelCUR_Hidden_SN_6", ""),
};

// The first string of a row is the exact key by which FindPmText looks up the short name, so the
// blanks and signs in "f^2(t): q0" belong to it; a key that is not found gives an empty name. The
// q rows use WideEdit (112 instead of 80) to hold long scientific texts. GroupBox138 and
// GroupBox139 share column 0 and so stand one below the other in the order listed.
// FactoryZeroPoint is shown without an editor here; the one that edits it, FactoryZpEd, is on
// PageSetup0.
constexpr SheetLine kPageSensor[] = {
    Group("GroupBox138", 0),
    Row("f^2(t): q0", "Label698", SheetCell::WideEdit, "Editq0H", "Labelq0H", ""),
    Row("f^2(t): q1", "Label699", SheetCell::WideEdit, "Editq1H", "Labelq1H", ""),
    Row("f^2(t): q2", "Label700", SheetCell::WideEdit, "Editq2H", "Labelq2H", ""),
    Row("delay0(t): c0", "Label701", SheetCell::Edit, "Editc0H", "Labelc0H", ""),
    Row("delay0(t): c1", "Label702", SheetCell::Edit, "Editc1H", "Labelc1H", ""),
    Group("GroupBox139", 0),
    Row("Period_AIR (K1)", "Label703", SheetCell::Edit, "EditPeriod_AIRH", "LabelPeriod_AIRH", ""),
    Row("Ro_air (D1)", "Label704", SheetCell::Edit, "EditRo_airH", "LabelRo_airH", ""),
    Row("Period_H2O (K2)", "Label705", SheetCell::Edit, "EditPeriod_H2OH", "LabelPeriod_H2OH", ""),
    Row("Ro_H2O (D2)", "Label706", SheetCell::Edit, "EditRo_H2OH", "LabelRo_H2OH", ""),
    Row("Ratio", "Label707", SheetCell::Edit, "EditRatioH", "LabelRatioH", ""),
    Group("GroupBox140", 1),
    Row("PFlowFactor", "Label708", SheetCell::Edit, "EditPFlowFactorH", "LabelPFlowFactorH", ""),
    Row("PDensFactor", "Label709", SheetCell::Edit, "EditPDensFactorH", "LabelPDensFactorH", ""),
    Row("TubesLinExpFactor", "Label710", SheetCell::Edit, "LinExpFactorEd", "LinExpFactorLbl", ""),
    Row("FlowToDensityFactor", "Label711", SheetCell::Edit, "FlowToDensityFactorEd", "FlowToDensityFactorLbl", ""),
    Row("GasFluidBorder", "Label712", SheetCell::Edit, "GasFluidBorderEd", "GasFluidBorderLbl", ""),
    Row("FactoryZeroPoint", "Label713", SheetCell::None, "", "FactoryZeroPointValLbl", "LabelFactoryZeroPointValLblUnit"),
    Row("CUR_SN", "Label714", SheetCell::None, "", "LabelCUR_Hidden_SN_7", ""),
};

// The Err row is built with its caption and value label both hidden. Page logic needs to show only
// LabelErr: the CaptionFollower sees the change and brings Label293 back with it, whereas showing
// the caption alone would be undone at once. The check boxes have neither caption nor parameter,
// so they start in the caption column, span two columns and get no follower.
constexpr SheetLine kPageErrors[] = {
    Group("GroupBox159", 0),
    Hidden("Err", "Label293", SheetCell::None, "", "LabelErr", ""),
    Group("GroupBox160", 1),
    Row("", "", SheetCell::CheckBox, "CheckBoxMicroSwitch1", "", ""),
    Row("", "", SheetCell::CheckBox, "CheckBoxMicroSwitch2", "", ""),
    Row("", "", SheetCell::CheckBox, "CheckBoxMicroSwitch3", "", ""),
    Group("GroupBox161", 1),
    Row("AllErrLink", "Label808", SheetCell::None, "", "LabelAllErrLink", ""),
    Row("TimeOutErrLink", "Label809", SheetCell::None, "", "LabelTimeOutErrLink", ""),
};

// A single value row, yet the group line must still come first: Build asserts that a box exists
// before it places a row.
constexpr SheetLine kPagePwlCorr[] = {
    Group("GroupBox155", 0),
    Row("CUR_SN", "Label802", SheetCell::None, "", "LabelCUR_Hidden_SN_8", ""),
};

// Built like kPagePwlCorr; only the control names differ, as they must to be unique across the
// sheets.
constexpr SheetLine kPageCorio[] = {
    Group("GroupBox156", 0),
    Row("CUR_SN", "Label803", SheetCell::None, "", "LabelCUR_Hidden_SN_9", ""),
};

// Ties each list of lines to the name of its tab sheet. PmSheetTables passes that name to
// PageIndexOf and sorts by the result, so the order here decides nothing unless two indexes are
// equal. A new list is built only once it has an entry here. The span takes its length from the
// array, so adding a row to a list needs no count changed.
constexpr SheetTable kTables[] = {
    {"FmInfo", kFmInfo},
    {"EditFmInfo", kEditFmInfo},
    {"PageSetup0", kPageSetup0},
    {"PageRS485", kPageRS485},
    {"PageService", kPageService},
    {"PageSensor", kPageSensor},
    {"PageErrors", kPageErrors},
    {"PagePwlCorr", kPagePwlCorr},
    {"PageCorio", kPageCorio},
};
} // namespace

// The array converts to a span over static storage, so the result never dangles. PmSheetTables
// copies these entries into its own vector, but the copies still point at the line arrays above.
std::span<const SheetTable> DeviceSheetTables() { return kTables; }
