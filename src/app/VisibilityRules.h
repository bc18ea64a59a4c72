#pragma once
// Dependent controls that follow a master combo box: the rules as data (one
// per master, window/VisibilityRuleTable.h) and the engine that applies them to the
// main window's bound controls. A rule runs when the user picks an item of its
// master, when a page fill re-runs the masters of the page, and when another
// rule chains to it. The engine never shows a control of a parameter the
// connected device lacks, and a master hidden by an outer rule leaves its own
// dependents alone.
#include <functional>
#include <set>
#include <string>

#include "window/VisibilityRuleTable.h"

class SheetControls;
class TComboBox;
class TControl;
class TObject;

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
