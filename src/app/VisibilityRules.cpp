/*
 * Shows and hides the controls that depend on a combo box's chosen item. Run or RunFor enters a
 * rule; RunRule then applies its stages to the controls in the master's parent box, refills the
 * unit list, sets the unbound controls and descends into the chained rule. Controls and parameter
 * names are matched through PmDataControl and MmDataControl. depth_ counts nested Run calls, and
 * afterRules_ runs once it is back at zero.
 */
#include "app/VisibilityRules.h"

#include "app/AdaptableMenus.h"
#include "app/BindingTables.h"
#include "app/DataControl.h"
#include "app/SheetBuilder.h"
#include "comm/ProgramObjects.h"
#include "device/ParametersDescription.h"
#include "lib/Exception.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/PageControl.h"

namespace {
// The first table wins when both bind the name; null when neither does.
const ValueService* BindingOf(const std::string& name)
{
    const ValueService* binding = PmDataControl->GetValueService(name);
    return binding ? binding : MmDataControl->GetValueService(name);
}

bool DefinedAnywhere(const std::string& name)
{
    const ProgramObjects& program = Program();
    return program.PmParamsDescription.IsParamDefined(name) || program.DspParamsDescription.IsParamDefined(name);
}

// The hiding set of a status output: its first six items never show the
// dependents, nor "totalizer k" while the device's totalizer k is not used.
IndexSet StatusHidingSet()
{
    IndexSet set = Indexes({0, 1, 2, 3, 4, 5});
    // Totalizer k is item 11 + k: with SumAssign2 at 0, bit 13 joins the set.
    for (int k = 1; k <= 4; ++k)
        if (Program().PmParamsStorage.GetValue("SumAssign" + std::to_string(k)).AsUShort() == 0)
            set |= IndexSet{1} << (11 + k);
    return set;
}
} // namespace

VisibilityRules::VisibilityRules(const SheetControls& controls, std::function<void(TObject*)> markModified,
                                 std::function<void()> afterRules)
    : controls_(controls), markModified_(std::move(markModified)), afterRules_(std::move(afterRules))
{
}

// Empty when neither table binds the control, which callers take to mean unbound.
std::string VisibilityRules::ParamNameOfControl(const TControl* control)
{
    std::string name = PmDataControl->GetBoundParamName(control);
    return name.empty() ? MmDataControl->GetBoundParamName(control) : name;
}

void VisibilityRules::CollectSiblingParams(TControl* master, std::set<std::string>& names)
{
    // The first table that binds the master also names the siblings; controls bound only in the
    // other table are left out.
    for (const TDataControl* table : {static_cast<const TDataControl*>(PmDataControl),
                                      static_cast<const TDataControl*>(MmDataControl)}) {
        const std::string primary = table->GetParamNameByControl(master);
        if (primary.empty())
            continue;
        TControl* box = master->Parent();
        for (int i = 0; i < box->ControlCount(); ++i)
            if (std::string name = table->GetParamNameByControl(box->Controls(i)); !name.empty() && name != primary)
                names.insert(std::move(name));
        return;
    }
    throw Exception("Primary parameter is unknown!");
}

void VisibilityRules::ApplyDependentVisibility(TControl* box, const std::string& primary,
                                               const std::set<std::string>& names, bool visible)
{
    const ValueService* master = BindingOf(primary);
    if (master == nullptr)
        return;
    // A master hidden by an outer rule leaves its dependents as that rule set them.
    for (const auto& [control, type] : master->controls)
        if (control->Parent() == box && !control->Visible())
            return;
    for (const std::string& name : names) {
        // A parameter that neither description defines is skipped, not hidden: its controls keep
        // the visibility they had, even when visible is true.
        const ValueService* binding = DefinedAnywhere(name) ? BindingOf(name) : nullptr;
        if (binding == nullptr)
            continue;
        for (const auto& [control, type] : binding->controls)
            if (control->Parent() == box && FollowsVisibility(type))
                control->SetVisible(visible);
    }
}

void VisibilityRules::SetUnboundControlsVisible(TControl* box, bool visible)
{
    // A feature page's controls in the box are built first, to take the rule.
    for (QWidget* widget = box->AsWidget(); widget; widget = widget->parentWidget())
        if (auto* sheet = dynamic_cast<TTabSheet*>(widget)) {
            sheet->BuildNow();
            break;
        }
    for (int i = 0; i < box->ControlCount(); ++i)
        if (TControl* child = box->Controls(i); ParamNameOfControl(child).empty())
            child->SetVisible(visible);
}

// Returns false when the master is missing, unbound or, for a stage over all siblings, not defined
// on the device. The units, the unbound controls and the chained rule are then left as they were.
bool VisibilityRules::RunRule(const VisibilityRule& rule)
{
    auto* master = controls_.As<TComboBox>(rule.master);
    const std::string primary = master ? ParamNameOfControl(master) : std::string();
    if (primary.empty())
        return false;
    TControl* box = master->Parent();
    const int index = master->ItemIndex();
    bool visible = false;
    // Stages run in order, so a name covered by two of them ends as the later one sets it, and
    // visible leaves the loop with the last stage's result.
    for (int s = 0; s < rule.stageCount; ++s) {
        const RuleStage& stage = rule.stages[static_cast<std::size_t>(s)];
        std::set<std::string> names;
        if (stage.names[0] == nullptr) {
            // A master whose parameter the device lacks is hidden and rules nothing.
            if (!DefinedAnywhere(primary))
                return false;
            CollectSiblingParams(master, names);
            for (const char* exception : rule.exceptions)
                if (exception != nullptr)
                    names.erase(exception);
        } else {
            for (const char* name : stage.names)
                if (name != nullptr)
                    names.insert(name);
        }
        const IndexSet set = rule.statusOutput ? StatusHidingSet() : stage.indexes;
        // With the set {0, 1} and shownWhenIn false, index 1 gives true == false, so hidden; index
        // 4 gives false == false, so shown.
        visible = IsIndexInSet(index, set) == stage.shownWhenIn;
        ApplyDependentVisibility(box, primary, names, visible);
    }
    RefillUnits(rule, master, primary);
    if (rule.unbound != UnboundMode::Untouched)
        SetUnboundControlsVisible(box, rule.unbound == UnboundMode::Same ? visible : !visible);
    // Calls RunRule, not Run, so the chained master is not reported as modified. Chained rules
    // must form no loop, as the recursion ends only where a rule has no chain or gives up early.
    if (const VisibilityRule* chained = *rule.chained ? VisibilityRuleOf(rule.chained) : nullptr)
        RunRule(*chained);
    return true;
}

void VisibilityRules::RefillUnits(const VisibilityRule& rule, TComboBox* master, const std::string& primary)
{
    auto* units = *rule.unitCombo ? controls_.As<TComboBox>(rule.unitCombo) : nullptr;
    if (units == nullptr)
        return;
    // The refill is the program's: a unit it moves is no edit of the user's.
    FillingControlsScope filling;
    if (rule.statusOutput) {
        // "Totalizer k" counts in the units of the quantity totalizer k counts.
        const int k = master->ItemIndex() - 11;
        // Item 13 gives k = 2, so the units follow ComboSumAssign2 if SumAssign2 is not 0. Item 5
        // gives k = -6 and falls through to the master's own fill below.
        const std::string total = "SumAssign" + std::to_string(k);
        if (k >= 1 && k <= 4 && Program().PmParamsStorage.GetValue(total).AsUShort() != 0) {
            TDataControl::FillAdaptableComboBox(controls_.As<TComboBox>("ComboSumAssign" + std::to_string(k)), units,
                                                AdaptableMenuOf(total));
            return;
        }
    }
    TDataControl::FillAdaptableComboBox(master, units, AdaptableMenuOf(primary));
}

void VisibilityRules::Run(const VisibilityRule& rule)
{
    // The guard's destructor lowers depth_ on every way out, also when a rule throws, and only
    // after markModified_ has run. A Run entered from within another leaves afterRules_ to the
    // outer one.
    ++depth_;
    struct Leave {
        VisibilityRules& self;
        ~Leave()
        {
            if (--self.depth_ == 0 && self.afterRules_)
                self.afterRules_();
        }
    } leave{*this};
    // Only the master the user picked is an edit; a chained rule's master and
    // a refilled unit list follow it but are not written unless touched.
    if (RunRule(rule))
        markModified_(controls_.As<TComboBox>(rule.master));
}

// True means the combo box has a rule, not that it took effect: RunRule may still have given up
// early.
bool VisibilityRules::RunFor(const TComboBox* combo)
{
    const VisibilityRule* rule = combo ? VisibilityRuleOf(combo->Name()) : nullptr;
    if (rule == nullptr)
        return false;
    Run(*rule);
    return true;
}
