// The main window's editing: the modified marks, the save panel, the change
// handlers of the bound editors and the access gate.
#include "app/AccessGate.h"
#include "app/DataControl.h"
#include "app/MainForm.h"
#include "window/MainState.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ScrollBar.h"

void TForm1::AnyEditChange(TObject* sender)
{
    // Filling controls fires the same change handlers as typing, so without this test a page fill
    // would mark its own values as modified.
    if (FillingControls)
        return;
    // A read-only editor's text changes only from the program.
    if (auto* edit = dynamic_cast<TEdit*>(sender); edit != nullptr && edit->ReadOnly())
        return;
    SetSaveButtonsEnabled(true, false);
    if (auto* component = dynamic_cast<TComponent*>(sender))
        component->Tag = 1;
}

void TForm1::SetSaveButtonsEnabled(bool enable, bool force)
{
    // Disabling takes force: (false, false) changes nothing, (false, true) greys the panel. While
    // controls are being filled even a forced call is ignored.
    if (FillingControls || (!enable && !force))
        return;
    for (TControl* control : std::initializer_list<TControl*>{ButtonSave, ButtonCancel, Label128})
        control->SetEnabled(enable);
}

void TForm1::ScrollContrastChange(TObject*)
{
    auto* bar = Sheets.As<TScrollBar>("ScrollContrast");
    // The caption is set before AnyEditChange tests FillingControls, so it follows the bar even
    // when the program moves it.
    Sheets.As<TLabel>("LabelContrastPosition")->SetCaption(std::to_string(bar->Position()));
    AnyEditChange(bar);
}

bool TForm1::RunOwnChangeHandler(TComboBox* combo)
{
    return visibilityRules_->RunFor(combo);
}

void TForm1::HideAccessGatedControls()
{
    // Visibility is only taken away here, never given back, so a rule that shows one of these
    // controls must run before this.
    if (AccessLevel == 3)
        Sheets.Require(kNotAtLevelThree)->SetVisible(false);
    // Read-only is set both ways, unlike visibility. At level 3 AnyEditChange then ignores these
    // edits.
    for (const char* name : kReadOnlyAtLevelThree)
        Sheets.As<TEdit>(name)->SetReadOnly(AccessLevel == 3);
    if (AccessLevel != 1)
        for (const char* name : kLevelOneControls)
            Sheets.Require(name)->SetVisible(false);
}

void TForm1::WireEditorHandlers()
{
    // RunOwnChangeHandler dereferences this object unchecked, so wiring must come before any call
    // to it.
    visibilityRules_ = std::make_unique<VisibilityRules>(
        Sheets, [this](TObject* sender) { AnyEditChange(sender); }, [this] { HideAccessGatedControls(); });
    const auto anyEdit = [this](TObject* sender) { AnyEditChange(sender); };
    for (const auto& [name, control] : Sheets.All()) {
        if (auto* edit = dynamic_cast<TEdit*>(control)) {
            edit->OnChange = anyEdit;
        } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            // A master combo box gets its rule instead of anyEdit; the handler keeps the rule's
            // pointer, so the rule must outlive it.
            if (const VisibilityRule* rule = VisibilityRuleOf(name))
                combo->OnChange = [this, rule](TObject*) { visibilityRules_->Run(*rule); };
            else
                combo->OnChange = anyEdit;
        }
    }
    auto* contrast = Sheets.As<TScrollBar>("ScrollContrast");
    contrast->OnChange = [this](TObject* sender) { ScrollContrastChange(sender); };
    // The position shows before any change moves it.
    Sheets.As<TLabel>("LabelContrastPosition")->SetCaption(std::to_string(contrast->Position()));
    Sheets.As<TButton>("ButtonMMI")->OnClick = [this](TObject* sender) { ButtonMMIClick(sender); };
}
