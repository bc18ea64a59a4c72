// The dependent-control rules, one per master combo box. Index meanings are
// those of the device menu bound to the master.
// clang-format off

#include "window/VisibilityRuleTable.h"

namespace {
// A set holding index 0, the "not used" entry of many menus. It is not the same as the bare 0 that
// the status output rows pass as their set.
constexpr IndexSet kNotUsed = Indexes({0});
// Readable values for a stage's shownWhenIn: kIn shows the controls while the master's index is in
// the set, kNotIn while it is outside.
constexpr bool kIn = true;
constexpr bool kNotIn = false;

// Builds a stage with no control names of its own, for choices that govern the siblings as a
// whole. With kNotUsed and kNotIn, index 0 hides them and index 1 or above shows them; with {14,
// 15, 16} and kIn, index 15 shows them and index 3 does not.
constexpr RuleStage AllSiblings(IndexSet set, bool shownWhenIn) { return {set, shownWhenIn, {}}; }

// In each row the first string is the master's name plus "Change", and the number after the stages
// equals how many there are, so adding a stage means raising it. Stages combine: for
// ComboPFSp_Assign, index 4 lies outside {0}, so the siblings show, and inside {1, 4, 5}, so
// UnitMass is the unit shown; the three unit sets share no index. A combo named after
// UnboundMode::Untouched has a row of its own: ComboPFS1_Mode names ComboPFSp_SimMode, whose row
// narrows PFSp_Counter and PFSp_CountDown to index 2.
constexpr VisibilityRule kRules[] = {
    // Display fields: the unit and the 100 % value only for the flows in percent.
    {"ComboF1_AssignChange", "ComboF1_Assign", {AllSiblings(Indexes({14, 15, 16}), kIn)}, 1,
     {"F1_Format"}, "ComboF1_Unit"},
    {"ComboF1Mix_AssignChange", "ComboF1Mix_Assign", {AllSiblings(Indexes({15, 16, 17}), kIn)}, 1,
     {"F1Mix_Format"}, "ComboF1Mix_Unit"},
    {"ComboF2_AssignChange", "ComboF2_Assign", {AllSiblings(Indexes({14, 15, 16}), kIn)}, 1,
     {"F2_Format"}, "ComboF2_Unit"},
    {"ComboF2Mix_AssignChange", "ComboF2Mix_Assign", {AllSiblings(Indexes({15, 16, 17}), kIn)}, 1,
     {"F2Mix_Format"}, "ComboF2Mix_Unit"},
    // Totalizers: 0 is not used.
    {"ComboSumAssign1Change", "ComboSumAssign1", {AllSiblings(kNotUsed, kNotIn)}, 1, {}, "ComboSumUnit1"},
    {"ComboSumAssign2Change", "ComboSumAssign2", {AllSiblings(kNotUsed, kNotIn)}, 1, {}, "ComboSumUnit2"},
    {"ComboSumAssign3Change", "ComboSumAssign3", {AllSiblings(kNotUsed, kNotIn)}, 1, {}, "ComboSumUnit3"},
    {"ComboSumAssign4Change", "ComboSumAssign4", {AllSiblings(kNotUsed, kNotIn)}, 1, {}, "ComboSumUnit4"},
    // Pulse output: the volume unit of the counted quantity.
    {"ComboPFSp_AssignChange", "ComboPFSp_Assign",
     {AllSiblings(kNotUsed, kNotIn),
      RuleStage{Indexes({1, 4, 5}), kIn, {"UnitMass"}},
      RuleStage{Indexes({2, 6, 7}), kIn, {"UnitVolume"}},
      RuleStage{Indexes({3}), kIn, {"UnitCorrVolume"}}}, 4},
    {"ComboPFSf_AssignChange", "ComboPFSf_Assign", {AllSiblings(kNotUsed, kNotIn)}, 1, {}, "ComboPFSf_Unit",
     UnboundMode::Untouched, "ComboPFSf_FailsafeMode"},
    {"ComboPFSs_AssignChange", "ComboPFSs_Assign", {AllSiblings(0, kNotIn)}, 1,
     {"SumAssign1", "SumAssign2", "SumAssign3", "SumAssign4"}, "ComboPFSs_Unit", UnboundMode::Untouched, "", true},
    // Output types: pulse, frequency, status.
    {"ComboPFS1_ModeChange", "ComboPFS1_Mode",
     {RuleStage{Indexes({1}), kIn, {"PFSp_Frequency", "PFSp_SimMode", "PFSp_CountDown", "PFSp_Counter"}},
      RuleStage{Indexes({2}), kIn, {"PFSf_Frequency", "PFSf_SimMode", "PFSf_SimFreq"}},
      RuleStage{Indexes({3}), kIn, {"PFSs_Status", "PFSs_SimMode", "PFSs_SimVal"}}}, 3,
     {}, "", UnboundMode::Untouched, "ComboPFSp_SimMode"},
    {"ComboPFSp_SimModeChange", "ComboPFSp_SimMode",
     {RuleStage{Indexes({2}), kIn, {"PFSp_Counter", "PFSp_CountDown"}}}, 1},
    {"ComboFS2_ModeChange", "ComboFS2_Mode",
     {RuleStage{Indexes({1}), kIn, {"FSf_Frequency", "FSf_SimMode", "FSf_SimFreq"}},
      RuleStage{Indexes({2}), kIn, {"FSs_Status", "FSs_SimMode", "FSs_SimVal"}}}, 2},
    {"ComboFSf_AssignChange", "ComboFSf_Assign", {AllSiblings(kNotUsed, kNotIn)}, 1, {}, "ComboFSf_Unit",
     UnboundMode::Untouched, "ComboFSf_FailsafeMode"},
    // Failsafe modes: 3 is the special value.
    {"ComboPFSf_FailsafeModeChange", "ComboPFSf_FailsafeMode",
     {RuleStage{Indexes({3}), kIn, {"PFSf_FailValue"}}}, 1},
    {"ComboFSf_FailsafeModeChange", "ComboFSf_FailsafeMode", {RuleStage{Indexes({3}), kIn, {"FSf_FailValue"}}}, 1},
    {"ComboFSs_AssignChange", "ComboFSs_Assign", {AllSiblings(0, kNotIn)}, 1,
     {"SumAssign1", "SumAssign2", "SumAssign3", "SumAssign4"}, "ComboFSs_Unit", UnboundMode::Untouched, "", true},
    {"ComboDOs_AssignChange", "ComboDOs_Assign", {AllSiblings(0, kNotIn)}, 1,
     {"SumAssign1", "SumAssign2", "SumAssign3", "SumAssign4"}, "ComboDOs_Unit", UnboundMode::Untouched, "", true},
    // Current output: 0 is off.
    {"ComboCUR_AssignChange", "ComboCUR_Assign", {AllSiblings(kNotUsed, kNotIn)}, 1, {}, "ComboCUR_Unit"},
    {"ComboAssLowFlow_CutOffChange", "ComboAssLowFlow_CutOff", {AllSiblings(kNotUsed, kNotIn)}, 1,
     {"DensityCutoff"}, "ComboAssLowFlow_Unit"},
    // Reference density: 0 calculated, 1 fixed.
    {"ComboModeRefDensityChange", "ComboModeRefDensity",
     {RuleStage{Indexes({0}), kIn, {"RefTemperature", "Alfa", "Betta"}},
      RuleStage{Indexes({1}), kIn, {"FixUnitRefDensity", "FixRefDensity"}}}, 2},
    {"ComboConcentrationEnableChange", "ComboConcentrationEnable", {AllSiblings(kNotUsed, kNotIn)}, 1},
    // Fluid tables: 1 is piecewise-linear, shown by the point table instead of the coefficients.
    {"ComboTargetApproxMethodChange", "ComboTargetApproxMethod", {AllSiblings(Indexes({1}), kNotIn)}, 1,
     {}, "", UnboundMode::Opposite},
    {"ComboCarrierApproxMethodChange", "ComboCarrierApproxMethod", {AllSiblings(Indexes({1}), kNotIn)}, 1,
     {}, "", UnboundMode::Opposite},
    {"SlugFlowEnableBoxChange", "SlugFlowEnableBox", {AllSiblings(kNotUsed, kNotIn)}, 1, {}, "", UnboundMode::Same},
    // Drive mode of the measuring module: 0 through channel, 1 sine, 2 sine simulation.
    {"DriveModeCmbChange", "DriveModeCmb",
     {RuleStage{Indexes({0, 1}), kIn, {"FeedbackErrorDeltaMax", "FeedbackErrorKi", "FeedbackErrorMax"}},
      RuleStage{Indexes({2}), kIn, {"FixedDriveFrequency"}}}, 2},
    // Link: the Modbus settings only for Modbus RTU.
    {"CommProtocolComboChange", "CommProtocolCombo", {AllSiblings(Indexes({0}), kIn)}, 1},
};
} // namespace

// Gives a view of the table without copying it. The rules are constants with static storage, so
// the span stays valid for the whole run of the program.
std::span<const VisibilityRule> VisibilityRuleTable()
{
    return kRules;
}

// Finds a rule by the combo's name, not by the handler name in the row's first field:
// "ComboCUR_Assign" is found, "ComboCUR_AssignChange" is not.
const VisibilityRule* VisibilityRuleOf(const std::string& master)
{
    // Taken by reference because the address of `rule` is returned; a copy would leave the caller
    // with a dangling pointer. The first match wins, so a second row for the same master would
    // never be returned; at present each master has one row.
    for (const VisibilityRule& rule : kRules)
        if (master == rule.master)
            return &rule;
    // A combo without dependent controls is an ordinary case, so callers must test for null before
    // using the rule.
    return nullptr;
}
