#pragma once
// The dependent controls' rules as data, one per master combo box
// (VisibilityRuleTable.cpp); app/VisibilityRules.h applies them to the main
// window's bound controls.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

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
