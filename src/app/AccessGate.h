#pragma once
// Controls of the bound pages that the build's access level may hide: the
// fixed-value settings, the measuring-module wizard and the delay tool, with
// the boxes that hold nothing else (level 1 only), and the factory
// zero-point button (not at level 3). The gate has the
// last word: it runs after every rule that shows or hides controls.
#include <array>

inline constexpr std::array<const char*, 10> kLevelOneControls = {
    "GroupBox129", "GroupBoxMmTools", "Label59", "ComboAssignParamFixed", "LabelAssignParamFixed", "Label61",
    "EditParamFixedH", "LabelParamFixedH", "btnMmWizard", "DelayOnAmpDepGetterBtn"};
inline constexpr char kNotAtLevelThree[] = "SaveFactoryZeroPointBtn";
