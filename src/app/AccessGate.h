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

class TControl;
class TDataControl;

inline constexpr std::array<const char*, 10> kLevelOneControls = {
    "GroupBox129", "GroupBoxMmTools", "Label59", "ComboAssignParamFixed", "LabelAssignParamFixed", "Label61",
    "EditParamFixedH", "LabelParamFixedH", "btnMmWizard", "DelayOnAmpDepGetterBtn"};
inline constexpr char kNotAtLevelThree[] = "SaveFactoryZeroPointBtn";
inline constexpr std::array<const char*, 1> kReadOnlyAtLevelThree = {"FactoryZpEd"};

// Shows whether the running level may write the control's parameter: an edit
// is read-only on its box's background (never marked, never saved), a combo
// box, scroll bar or command button disabled. Only what this disabled is enabled again, so a
// control another rule disabled stays so; other controls are left alone.
void ShowWriteRight(TControl* control, bool writable);
// ShowWriteRight for every bound editor of the table by the description's
// right at `level` (IsParamWritable): the bindings change with the
// description, so whatever rebinds a table runs it after.
void ShowWriteRights(const TDataControl& table, int level);
