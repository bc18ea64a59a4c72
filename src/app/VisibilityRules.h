#pragma once
// Dependent controls that follow a master combo box: the rules as data (one
// per master, VisibilityRuleTable.cpp) and the engine that applies them to the
// main window's bound controls. A rule runs when the user picks an item of its
// master, when a page fill re-runs the masters of the page, and when another
// rule chains to it. The engine never shows a control of a parameter the
// connected device lacks, and a master hidden by an outer rule leaves its own
// dependents alone.
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>

class SheetControls;
class TComboBox;
class TControl;
class TObject;

// Item indexes as bits; an index is compared by its low 8 bits, so no
// selection (-1) is in no set.
using IndexSet = std::uint32_t;
constexpr IndexSet Indexes(std::initializer_list<int> indexes)
{
    IndexSet set = 0;
    for (int index : indexes)
        set |= IndexSet{1} << index;
    return set;
}
constexpr bool IsIndexInSet(int itemIndex, IndexSet set)
{
    const unsigned low = static_cast<unsigned>(itemIndex) & 0xFFu;
    return low < 32 && (set >> low & 1u) != 0;
}

struct RuleStage {
    IndexSet indexes = 0;
    bool shownWhenIn = true;               // else shown when the index is not in the set
    std::array<const char*, 7> names = {}; // parameters; none: every sibling of the master
};

enum class UnboundMode : std::uint8_t { Untouched, Same, Opposite };

struct VisibilityRule {
    const char* handler; // the master's change handler, by its design name
    const char* master;  // the master combo box
    std::array<RuleStage, 4> stages;
    int stageCount;
    std::array<const char*, 4> exceptions = {}; // siblings left as they are
    const char* unitCombo = "";                 // refilled from the master's unit list
    UnboundMode unbound = UnboundMode::Untouched;
    const char* chained = ""; // the master whose rule runs after this one
    bool statusOutput = false; // the hiding set and unit list follow the stored totalizer assignments
};

// The 28 rules, by master.
std::span<const VisibilityRule> VisibilityRuleTable();
// The rule of a master combo box; null for any other control name.
const VisibilityRule* VisibilityRuleOf(const std::string& master);

// The engine over the window's two binding tables, value store and controls.
class VisibilityRules {
public:
    // `markModified` is the shared change handler, run for the master of the
    // outermost rule only (chained masters and refilled units are the
    // program's changes, not the user's); `afterRules` runs after every outermost rule (the access
    // gate, which must have the last word).
    VisibilityRules(const SheetControls& controls, std::function<void(TObject*)> markModified,
                    std::function<void()> afterRules);

    // The rule of `master`, its unit list, unbound controls and chained rule.
    void Run(const VisibilityRule& rule);
    // The rule of the combo box if it is a master; false for any other.
    bool RunFor(const TComboBox* combo);

    // The engine's operations, as the rules use them.
    static std::string ParamNameOfControl(const TControl* control);
    static void CollectSiblingParams(TControl* master, std::set<std::string>& names);
    static void ApplyDependentVisibility(TControl* box, const std::string& primary,
                                         const std::set<std::string>& names, bool visible);
    static void SetUnboundControlsVisible(TControl* box, bool visible);

private:
    bool RunRule(const VisibilityRule& rule);
    void RefillUnits(const VisibilityRule& rule, TComboBox* master, const std::string& primary);

    const SheetControls& controls_;
    std::function<void(TObject*)> markModified_;
    std::function<void()> afterRules_;
    int depth_ = 0;
};
