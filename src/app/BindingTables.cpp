/*
 * Owns the two binding tables, publishes them through two global pointers and rebuilds their
 * contents on request. CreateBindingTables has to run before RebindTables or the count-down hook,
 * which use the pointers without a null check. A rebuild empties both tables, binds the controls
 * and menus, derives the unit collections from the menus just bound, and then applies the access
 * level; each step reads what the earlier ones left.
 */
#include "app/BindingTables.h"

#include <memory>

#include "app/AccessGate.h"
#include "app/AdaptableMenus.h"
#include "window/MainState.h"
#include "comm/ModbusMaster.h"
#include "comm/ProgramObjects.h"
#include "lib/Exception.h"
#include "platform/MainThreadQueue.h"
#include "platform/vcl/Edit.h"

TPmDataControl* PmDataControl = nullptr;
TMmDataControl* MmDataControl = nullptr;

namespace {
// These own the tables; the global pointers above only refer to them and are cleared before the
// tables are deleted.
std::unique_ptr<TPmDataControl> pmTable;
std::unique_ptr<TMmDataControl> mmTable;
} // namespace

std::string AdaptableSelectorOf(const TDataControl& table, const std::string& name)
{
    // Both an unknown name and a binding without an adaptable menu give an empty string.
    const ValueService* binding = table.GetValueService(name);
    return binding && binding->adaptableMenu ? binding->adaptableMenu->GetParamName() : std::string();
}

void CreateBindingTables(const std::function<void()>& afterVisibilityChange)
{
    ProgramObjects& program = Program();
    pmTable = std::make_unique<TPmDataControl>(&program.PmParamsDescription);
    mmTable = std::make_unique<TMmDataControl>(&program.DspParamsDescription);
    PmDataControl = pmTable.get();
    MmDataControl = mmTable.get();
    // Whatever the tables show, the access level hides what it does not allow.
    for (TDataControl* table : {static_cast<TDataControl*>(PmDataControl), static_cast<TDataControl*>(MmDataControl)})
        table->SetAfterVisibilityChange(afterVisibilityChange);
    // The table is rebuilt on the GUI thread without a lock, so a composer
    // running anywhere else asks the GUI thread instead of reading it.
    program.ComposerSetup.adaptableSelectorOf = [](const std::string& name) {
        std::string selector;
        // `selector` is captured by reference and returned on the next line, so this relies on the
        // call having finished when SynchronizeCall returns. The pointer is tested inside the
        // call, on the GUI thread, because the tables may be gone by the time it runs.
        SynchronizeCall([&] { selector = PmDataControl ? AdaptableSelectorOf(*PmDataControl, name) : std::string(); });
        return selector;
    };
}

void DestroyBindingTables()
{
    // The lookup is removed first and the pointers are cleared next, so neither leads to a table
    // that the resets below delete.
    Program().ComposerSetup.adaptableSelectorOf = {};
    PmDataControl = nullptr;
    MmDataControl = nullptr;
    pmTable.reset();
    mmTable.reset();
}

void InitAdaptableMenu(const TDataControl& table, const TMenuTexts& texts)
{
    FillUnitCollections(
        UnitTables, [&table](const std::string& name) { return table.GetValueService(name); },
        texts.GetDriveGainUnitsMenu());
    // Each menu gets the address of an entry in UnitTables, picked by index, so menus with the
    // same index share one collection.
    for (const AdaptableMenuCollection& entry : AdaptableMenuCollections)
        AdaptableMenuOf(entry.assignParam)->SetCollection(&UnitTables[entry.collection]);
}

void InitAdaptableMenu()
{
    InitAdaptableMenu(*PmDataControl, Program().MenuTexts);
}

void RebindTables(TForm1& form, bool fillCombos)
{
    PmDataControl->Clear();
    MmDataControl->Clear();
    BindPmControls(form, PmDataControl);
    BindMmControls(form, MmDataControl);
    InitAdaptableMenu();
    // What the description keeps from the level shows the device's value only.
    ShowWriteRights(*PmDataControl, AccessLevel);
    ShowWriteRights(*MmDataControl, AccessLevel);
    if (fillCombos) {
        PmDataControl->FillComboBoxes(SelectedLanguage);
        MmDataControl->FillComboBoxes(SelectedLanguage);
    }
}

void PFSp_CountDownOnUpdateValue(const TEdit* edit)
{
    if (edit != nullptr && edit->hasFocus())
        return;
    // Also reached with a null edit, which counts as not being typed in.
    PmDataControl->PutValueToControls(&Program().PmParamsStorage, "PFSp_CountDown", true);
}

void FloatByteOrderOnUpdateValue(ModbusMaster* master)
{
    const ProgramObjects& program = Program();
    // Tested before the storage is read, so a map without the parameter ends in the exception and
    // the link's byte order stays untouched.
    if (!program.PmParamsDescription.IsParamDefined("FloatByteOrder"))
        throw Exception("Parameter is not determined! Function FloatByteOrderOnUpdateValue;");
    const unsigned mode = program.PmParamsStorage.GetValue("FloatByteOrder").AsUShort();
    // The master ignores values past 3, so the link keeps its order.
    if (master != nullptr)
        master->SetFloatByteOrder(mode);
}
