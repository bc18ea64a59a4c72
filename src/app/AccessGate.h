#pragma once
// Controls of the bound pages that the build's access level may hide: the
// fixed-value settings, the measuring-module wizard and the delay tool, with
// the boxes that hold nothing else (level 1 only), and the factory
// zero-point button (not at level 3). The gate has the
// last word: it runs after every rule that shows or hides controls.
// An editor of a register that a gated control also writes is gated with it:
// at level 3 it shows the device's value but takes no input and is never
// saved, so the right the button is kept from is not open through the page.
#include <array>

inline constexpr std::array<const char*, 10> kLevelOneControls = {
    "GroupBox129", "GroupBoxMmTools", "Label59", "ComboAssignParamFixed", "LabelAssignParamFixed", "Label61",
    "EditParamFixedH", "LabelParamFixedH", "btnMmWizard", "DelayOnAmpDepGetterBtn"};
inline constexpr char kNotAtLevelThree[] = "SaveFactoryZeroPointBtn";
inline constexpr std::array<const char*, 1> kReadOnlyAtLevelThree = {"FactoryZpEd"};
