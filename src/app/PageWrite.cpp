/*
 * Turns the edits marked on one page into write requests and keeps the converted values apart
 * until they are committed. SavePage checks that a write may start, resets the operation plan,
 * lets ComposePageWrite fill it and starts it. For each marked control the composer finds the
 * bound parameter, checks the access level, converts the value into a scratch store and composes
 * the request from that store. CommitPageWrite later copies the composed names' values from the
 * scratch stores into the value stores, so the PageWrite has to be kept until then.
 */
#include "app/PageWrite.h"

#include <optional>

#include "app/BindingTables.h"
#include "window/MainState.h"
#include "window/binding/TextToValue.h"
#include "comm/PlanRequestMask.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "device/ParametersDescription.h"
#include "lib/Exception.h"
#include "services/WriteRights.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/ScrollBar.h"

namespace {
// The marked control's value: nullopt when the name has no marked control of
// a class that holds a value.
template <typename ConvertText>
std::optional<tRawValue> MarkedValue(const TDataControl& table, const std::string& name, ConvertText convert)
{
    const ValueService* binding = table.GetValueService(name);
    if (binding == nullptr)
        return std::nullopt;
    for (const auto& [control, type] : binding->controls) {
        if (control->Tag == 0)
            continue;
        if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            // No selection is no value: nothing is written rather than 65535.
            if (combo->ItemIndex() < 0)
                return std::nullopt;
            return tRawValue(static_cast<std::uint32_t>(combo->ItemIndex()));
        }
        if (auto* scroll = dynamic_cast<TScrollBar*>(control))
            return tRawValue(static_cast<std::uint32_t>(scroll->Position()));
        if (auto* edit = dynamic_cast<TEdit*>(control)) {
            // It shows the device's value at a level that may not change it.
            if (edit->ReadOnly())
                return std::nullopt;
            std::string text = edit->Text();
            // If the conversion throws, SetText is not reached and the edit still shows what the
            // user typed.
            const tRawValue raw = convert(text);
            // Shows what goes to the device; a program's change marks nothing.
            FillingControlsScope filling;
            edit->SetText(text);
            return raw;
        }
    }
    // Reached when no bound control is marked, or when the marked ones belong to none of the three
    // classes.
    return std::nullopt;
}

// The scratch store lives on the heap, so the address handed to the composers stays the same when
// the PageWrite that owns it is returned and assigned.
std::unique_ptr<TParametersStorage> ScratchOver(const TDataControl& table)
{
    return std::make_unique<TParametersStorage>(table.GetDescription());
}
} // namespace

bool PmTextToValue(const TDataControl& table, const std::string& name, TParametersStorage& scratch)
{
    const tParam* param = table.GetDescription()->GetParamByName(name);
    if (param == nullptr)
        return false;
    const std::string format = table.GetFormat(name);
    // The lambda carries the parameter and its format, which lets MarkedValue serve both kinds of
    // module. It is called for an edit only: a combo box or scroll bar gives its number without
    // conversion.
    const auto raw = MarkedValue(table, name, [&](std::string& text) { return PmTextToRaw(*param, format, text); });
    if (!raw)
        return false;
    // Float and 32-bit parameters take the whole word; any other type is stored as a 16-bit value.
    if (param->type == PM_TYPE_FLOAT || param->type == PM_TYPE_INT32)
        scratch.SetUIntValue(name, raw->word);
    else
        scratch.SetUShortValue(name, raw->AsUShort());
    return true;
}

bool MmTextToValue(const TDataControl& table, const std::string& name, TParametersStorage& scratch)
{
    const tParam* param = table.GetDescription()->GetParamByName(name);
    if (param == nullptr)
        return false;
    const auto raw = MarkedValue(table, name, [&](std::string& text) { return MmTextToRaw(*param, text); });
    if (!raw)
        return false;
    // No choice by type here: a measuring-module value is stored as the full word whatever its
    // type code.
    scratch.SetUIntValue(name, raw->word);
    return true;
}

PageWrite ComposePageWrite(TTabSheet& sheet, const TDataControl& pm, const TDataControl& mm,
                           const RequestComposers& composers, CommunicationPlan* plan, int accessLevel)
{
    PageWrite write{ScratchOver(pm), ScratchOver(mm), {}, {}, false, {}, {}};
    // Decided by the page alone, before any control is looked at, so the bit is set even when the
    // page has no marked control.
    if (sheet.Name() == "PageRS485")
        plan->requestMask |= LinkSettingsWritten;
    // What the level may not write is refused before its text is even read.
    const auto refused = [&](const TDataControl& table, const std::string& name) {
        if (MayWriteParam(*table.GetDescription(), name, accessLevel))
            return false;
        write.refused.push_back(name);
        return true;
    };
    // False when the control's parameter was refused: its mark is not given back.
    const auto addWrites = [&](TControl* control) {
        // The processor-module table is asked first; the measuring-module table is consulted only
        // when the first knows no name for the control.
        if (std::string name = pm.GetParamNameByControl(control); !name.empty()) {
            if (refused(pm, name))
                return false;
            // Without a value, as with an empty combo box selection or a read-only edit, nothing
            // is composed. The result is still true, so the control is listed among those whose
            // marks were taken.
            if (!PmTextToValue(pm, name, *write.pmScratch))
                return true;
            // Not null here: PmTextToValue has just returned true, which needs a marked control in
            // this same binding.
            const ValueService* binding = pm.GetValueService(name);
            // The flag lets the closing write in once, however many protected parameters the page
            // holds.
            if (binding->isProtected && !write.protectedOpened) {
                composers.CloseAccessToProtectedParameters(plan);
                write.protectedOpened = true;
            }
            composers.ComposeRequestToWriteParam(plan, write.pmScratch.get(), name);
            write.pmNames.push_back(name);
        } else if (name = mm.GetParamNameByControl(control); !name.empty()) {
            if (refused(mm, name))
                return false;
            if (!MmTextToValue(mm, name, *write.mmScratch))
                return true;
            composers.ComposeRequestToWriteParam(plan, write.mmScratch.get(), name);
            write.mmNames.push_back(name);
        }
        return true;
    };
    for (int i = 0; i < sheet.ControlCount(); ++i) {
        auto* box = dynamic_cast<TGroupBox*>(sheet.Controls(i));
        if (box == nullptr)
            continue;
        for (int k = 0; k < box->ControlCount(); ++k) {
            TControl* control = box->Controls(k);
            if (control->Tag == 0 || !control->Visible())
                continue;
            bool taken = false;
            try {
                taken = addWrites(control);
            } catch (const std::exception& e) {
                control->Tag = 0;
                throw Exception(e.what());
            }
            control->Tag = 0;
            if (taken)
                write.unmarked.push_back(control);
        }
    }
    // For an unprotected U followed by protected A and B, the plan now holds U, close, A, B, open.
    // Performed from its end, that is open, B, A, close, U, so both protected writes fall between
    // the key and the closing write.
    if (write.protectedOpened)
        composers.GetAccessToProtectedParameters(plan);
    return write;
}

void CommitPageWrite(const PageWrite& write, TParametersStorage& pmStore, TParametersStorage& mmStore)
{
    // Goes by the composed names and not by the whole description: the scratch store was filled
    // for converted parameters only, and its other entries must not overwrite the device's values.
    for (const std::string& name : write.pmNames)
        pmStore.SetValue(name, write.pmScratch->GetValue(name));
    for (const std::string& name : write.mmNames)
        mmStore.SetValue(name, write.mmScratch->GetValue(name));
}

int SavePage(TTabSheet& sheet, bool windowReady, const ThreadCom* worker, PageWrite& write)
{
    ProgramObjects& program = Program();
    CommunicationPlan* plan = &program.OperationPlan;
    if (!windowReady)
        return 1;
    if (worker == nullptr || worker->GetWorkMode() == WorkMode::Offline)
        return 2;
    // This test has to precede the reset, which would otherwise clear a plan the worker is still
    // performing.
    if (!IsPlanIdle(plan) || plan->busy.load())
        return 3;
    ResetPlan(plan);
    // A text that does not convert throws out of this line: the plan is not started, and `write`
    // keeps its former contents because the assignment does not take place.
    write = ComposePageWrite(sheet, *PmDataControl, *MmDataControl, program.Composers, plan, AccessLevel);
    JournalRefusedWrites(write.refused);
    StartPlan(plan);
    return 0;
}
