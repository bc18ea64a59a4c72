#pragma once
// The binding table of one module: parameter names tied to the main window's
// controls, with the value-to-text and value-to-control conversions. The
// window has two, PmDataControl over the processor-module map and
// MmDataControl over the measuring-module map; the MMI wizard makes a third
// processor-module table of its own. GUI thread only: the worker never reads
// a binding table (its baud rates come from a fixed table), so rebuilding a
// table needs no lock.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "window/FillingControls.h"
#include "window/binding/ParamValueTexts.h"
#include "window/binding/ValueService.h"

class CommunicationPlan;
class RequestComposers;
class TComboBox;
class TControl;
class TParametersDescription;
class TParametersStorage;


class TDataControl {
public:
    // The description is not owned and must outlive the table.
    explicit TDataControl(const TParametersDescription* description);
    virtual ~TDataControl();
    TDataControl(const TDataControl&) = delete;
    TDataControl& operator=(const TDataControl&) = delete;

    // The text for the stored value of `name` (flags: kText* of ParamValueTexts.h);
    // "" for a name the description lacks; a null store reads as zeros.
    virtual std::string ParamValueToText(const TParametersStorage* store, const std::string& name,
                                         unsigned flags) const = 0;
    // PutValueToControls, then the name's hook (also when nothing was written).
    // An empty name throws Exception.
    virtual void ParamValueToGui(const TParametersStorage* store, const std::string& name, bool editControls);

    // --- building the table (each finds or inserts the name's record) ---
    // A control already bound to the name keeps its first kind. Returns whether
    // the description defines the name; undefined names are bound all the same.
    bool AddControl(const std::string& name, TControl* control, tControlType type);
    // The name must be bound, else Exception; the record stays.
    void RemoveControl(const std::string& name, TControl* control);
    void SetMenu(const std::string& name, const TMenuStrings* menu);             // clears the adaptable menu
    void SetList(const std::string& name, const TMenuStrings* list);             // clears the adaptable menu
    void SetAdaptableMenu(const std::string& name, const TAdaptableMenu* menu);  // clears menu and list
    void SetFormat(const std::string& name, const std::string& format);
    void SetProtected(const std::string& name, bool isProtected);
    // Only on a bound name; creates no record.
    void SetOnUpdateValue(const std::string& name, tUpdateValueHook hook);
    // Marks every parameter of every listed section protected; the last step of
    // the processor-module binding table. Both names are in use.
    void MarkProtectedParams();
    void MarkListedSections() { MarkProtectedParams(); }
    // Erases every binding.
    void Clear();

    // --- lookups ---
    std::string GetFormat(const std::string& name) const; // "" when unbound
    ValueService* GetValueService(const std::string& name);
    const ValueService* GetValueService(const std::string& name) const; // null when unbound
    // The items in `language` of the name's menu; an empty list when the name
    // is unbound, has no menu, or the language is past the menu's lists.
    const std::vector<std::string>& GetMenuItems(int language, const std::string& name) const;
    const TParametersDescription* GetDescription() const { return description_; }
    // The first name, in byte order, that holds the control; "" when none.
    std::string GetBoundParamName(const TControl* control) const;
    // Of the names the description defines and that hold the control, the one
    // at the highest register address; "" when none.
    std::string GetParamNameByControl(const TControl* control) const;
    // Appends the read of the control's parameter (and, for a unit parameter,
    // of its assignment); false and nothing appended when the control has none.
    // The first form uses the program's composers.
    bool ComposeRequestToReadControl(CommunicationPlan* plan, const TControl* control) const;
    bool ComposeRequestToReadControl(const RequestComposers& composers, CommunicationPlan* plan,
                                     const TControl* control) const;
    const std::map<std::string, ValueService>& Bindings() const { return bindings_; }

    // The texts of the widest values the name can show (flags kTextDisplay):
    // every item of its menus, list or unit lists in the language chosen, the
    // extremes of each number type through its format, "NaN". A label given
    // room for them shows any value without laying its page out again.
    std::vector<std::string> WidestValueTexts(const std::string& name) const;

    // --- controls ---
    // The text once, then by class: a label's caption always; a combo box's
    // item index, a scroll bar's position and an edit's text only with
    // `editControls`. Nothing for a null store, an undefined or unbound name.
    void PutValueToControls(const TParametersStorage* store, const std::string& name, bool editControls);
    void CallOnUpdateValue(const std::string& name);
    // Replaces a combo box's items (no selection afterwards); nothing for an
    // empty list or a control that is no combo box.
    static void FillComboItems(TControl* control, const std::vector<std::string>& items);
    // Every bound combo box, in register order, from its menu or else its list.
    void FillComboBoxes(int language);
    // Refills the unit combo box from the list its assignment's item index
    // selects, keeping the selection where it still fits; a changed selection
    // runs the dependent's OnChange. Nothing when no list is selected.
    static void FillAdaptableComboBox(TComboBox* master, TComboBox* dependent, const TAdaptableMenu* menu);
    // Hide or show the controls of names the description lacks, those whose
    // kind lets the table change their visibility.
    void HideUndefinedControls();
    void ShowUndefinedControls();
    // Runs after either of the two above: the window's access gate, which has
    // the last word on what is shown.
    void SetAfterVisibilityChange(std::function<void()> hook) { afterVisibilityChange_ = std::move(hook); }

private:
    ValueService& FindOrInsert(const std::string& name);
    void SetUndefinedVisible(bool visible);
    // The names bound to the control, in byte order; null when none.
    const std::set<std::string>* NamesHolding(const TControl* control) const;

    const TParametersDescription* description_;
    std::map<std::string, ValueService> bindings_;
    // The same bindings from the control's side: a page's controls are looked
    // up by control on every page switch, and a scan of all names for each
    // control cost more than the rest of showing the page.
    std::unordered_map<const TControl*, std::set<std::string>> namesByControl_;
    std::function<void()> afterVisibilityChange_;
};

// Value texts of the processor-module map (totals, unit menus, formats).
class TPmDataControl : public TDataControl {
public:
    using TDataControl::TDataControl;
    std::string ParamValueToText(const TParametersStorage* store, const std::string& name,
                                 unsigned flags) const override;
};

// Value texts of the measuring-module map (packed dates, DSP type codes).
class TMmDataControl : public TDataControl {
public:
    using TDataControl::TDataControl;
    std::string ParamValueToText(const TParametersStorage* store, const std::string& name,
                                 unsigned flags) const override;
};
