#pragma once
// The binding tables of both modules, written against the operations that a
// binding table offers, so that they fill the window's tables (BindPmControls
// and BindMmControls of BindingTables.h) or a test's record of the calls.
#include <array>
#include <span>
#include <string>

#include "window/binding/ValueService.h"

class SheetControls;
class TControl;
class TMenuTexts;
class TParametersDescription;
struct tFunctionsVersions;

class IBindingTable {
public:
    virtual ~IBindingTable() = default;
    virtual bool AddControl(const std::string& name, TControl* control, tControlType type) = 0;
    virtual void SetFormat(const std::string& name, const std::string& format) = 0;
    virtual void SetMenu(const std::string& name, const TMenuStrings* menu) = 0;
    virtual void SetList(const std::string& name, const TMenuStrings* list) = 0;
    virtual void SetAdaptableMenu(const std::string& name, const TAdaptableMenu* menu) = 0;
    virtual void SetOnUpdateValue(const std::string& name, tUpdateValueHook hook) = 0;
    virtual void MarkListedSections() = 0;
};

// What the processor-module table reads: the window's controls, the current
// menu texts, the identified device and its map, and the window's four hooks.
struct PmBindingInputs {
    const SheetControls& controls;
    const TMenuTexts& menus;
    const tFunctionsVersions& versions;
    const TParametersDescription& description;
    tUpdateValueHook countDownHook;      // "PFSp_CountDown"
    tUpdateValueHook floatByteOrderHook; // "FloatByteOrder"
    tUpdateValueHook errHook;            // "Err"
    tUpdateValueHook switchesHook;       // the chosen switch-state name
};

// The four parts of the table that depend on the connected device.
struct PmDeviceChoices {
    std::string certification; // "Certification" or "Sertification"
    std::string sensorMarking; // "SensorExMarking" or "SensorType"
    std::string switchState;   // "SwitchesState", "Bf_SwitchesState" or "CodeInternalAdc"
    bool commProtocolEnabled = false;
};
PmDeviceChoices ChoosePmNames(const tFunctionsVersions& versions, const TParametersDescription& description);

// Fills an emptied table; the last step marks the protected sections. Enables
// or disables CommProtocolCombo by the interface board. A control that no sheet
// table made is a fault of the tables: AssertionFailure.
void BindPmControlsTo(IBindingTable& table, const PmBindingInputs& inputs);
// The measuring-module table: 35 parameters, each with an editor, a value label
// and a caption, and the drive-mode list.
void BindMmControlsTo(IBindingTable& table, const SheetControls& controls, const TMenuTexts& menus);

// --- the data rows of the processor-module table ---
// Stand-ins for the names that the device-dependent choices give.
inline constexpr char kCertification[] = "<certification>";
inline constexpr char kSensorMarking[] = "<sensor marking>";
inline constexpr char kSwitchState[] = "<switch state>";

struct PmBound {
    const char* control = nullptr; // null ends a row's list
    tControlType type = ctValue;
};
struct PmControlRow {
    const char* param;
    PmBound controls[4];
};
// By pages, in the table's order; one part per file.
std::span<const PmControlRow> MeasuredPmRows();
std::span<const PmControlRow> OutputPmRows();
std::span<const PmControlRow> DevicePmRows();
