// The binding tables on the window's own data controls.
#include "app/BindPmControls.h"
#include "app/BindingTables.h"
#include "app/MainForm.h"
#include "comm/ProgramObjects.h"
#include "platform/vcl/Edit.h"

namespace {
// Passes each IBindingTable call on to a TDataControl, so that the functions that walk the data
// rows need to know only the interface.
class DataControlTable final : public IBindingTable {
public:
    explicit DataControlTable(TDataControl& table) : table_(table) {}
    bool AddControl(const std::string& name, TControl* control, tControlType type) override
    {
        return table_.AddControl(name, control, type);
    }
    void SetFormat(const std::string& name, const std::string& format) override { table_.SetFormat(name, format); }
    void SetMenu(const std::string& name, const TMenuStrings* menu) override { table_.SetMenu(name, menu); }
    void SetList(const std::string& name, const TMenuStrings* list) override { table_.SetList(name, list); }
    void SetAdaptableMenu(const std::string& name, const TAdaptableMenu* menu) override
    {
        table_.SetAdaptableMenu(name, menu);
    }
    void SetOnUpdateValue(const std::string& name, tUpdateValueHook hook) override
    {
        // The hook arrives by value, so it is moved on instead of being copied a second time.
        table_.SetOnUpdateValue(name, std::move(hook));
    }
    void MarkListedSections() override { table_.MarkListedSections(); }

private:
    // Not owned. The adapter is a local of the two functions below and ends with them, while the
    // table and its bindings remain.
    TDataControl& table_;
};
} // namespace

void BindPmControls(TForm1& form, TDataControl* table)
{
    DataControlTable target(*table);
    ProgramObjects& program = Program();
    // The braces fill PmBindingInputs by position. The four hooks share one type, so two of them
    // swapped would still compile: the order must stay count-down, float byte order, error,
    // switches. Each hook captures `form` by reference and runs later, so the form has to outlive
    // the bindings.
    BindPmControlsTo(target, {form.Sheets, program.MenuTexts, program.FunctionsVersions, program.PmParamsDescription,
                              [&form](TObject*) {
                                  // The editor is looked up on each run of the hook and not kept.
                                  // dynamic_cast gives null for a component that is not a TEdit,
                                  // which the called function accepts.
                                  PFSp_CountDownOnUpdateValue(
                                      dynamic_cast<TEdit*>(FindComponent(&form, "EditPFSp_CountDownH")));
                              },
                              [&form](TObject*) { FloatByteOrderOnUpdateValue(form.Master()); },
                              [&form](TObject* sender) { form.HighlightLabelErr(sender); },
                              [&form](TObject*) { form.UpdateMicroSwitchesStates(); }});
}

void BindMmControls(TForm1& form, TDataControl* table)
{
    DataControlTable target(*table);
    BindMmControlsTo(target, form.Sheets, Program().MenuTexts);
}
