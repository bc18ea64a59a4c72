#pragma once
// The main window's two binding tables and what builds them: the tables of
// both modules, the adaptable unit menus, and the one sequence that (re)binds
// everything at the first show, the language switch and the device
// configuration.
#include <functional>

#include "app/DataControl.h"

class ModbusMaster;
class TEdit;
class TForm1;
class TParametersStorage;
class TMenuTexts;

// Made by the main window's constructor over the program's two maps, deleted
// with it; null before and after.
extern TPmDataControl* PmDataControl;
extern TMmDataControl* MmDataControl;

// Makes both tables over the program's maps and lets the composers read a unit
// parameter's assignment along with it; Destroy undoes both. Main window only:
// `afterVisibilityChange` is its access gate, which has the last word on what
// either table shows.
void CreateBindingTables(const std::function<void()>& afterVisibilityChange);
void DestroyBindingTables();
// The assignment parameter of a name bound to an adaptable menu; "" otherwise.
std::string AdaptableSelectorOf(const TDataControl& table, const std::string& name);

// The binding tables proper: every page's controls, found in `form` by name,
// tied to their parameters. Each runs on an emptied table; BindPmControls ends
// with MarkProtectedParams.
void BindPmControls(TForm1& form, TDataControl* table);
void BindMmControls(TForm1& form, TDataControl* table);

// Fills the six unit collections from the menus that `table` binds to the ten
// unit parameters (and the drive-gain units of `texts`) and ties them to the
// fifteen adaptable menus. A table without one of the ten throws Exception
// before anything changes. The first form works on PmDataControl and the
// program's menu texts.
void InitAdaptableMenu();
void InitAdaptableMenu(const TDataControl& table, const TMenuTexts& texts);

// Clear both tables, BindPmControls, BindMmControls, InitAdaptableMenu,
// ShowWriteRights of both at the program's access level, in that order; with
// `fillCombos` also FillComboBoxes (SelectedLanguage) on the
// processor-module table, then the measuring-module one.
void RebindTables(TForm1& form, bool fillCombos);

// The value-update hooks of the binding table, given what they act on by the
// window that binds them.
// "PFSp_CountDown": its hours `edit` (null: none) follows the device unless the
// user is typing in it.
void PFSp_CountDownOnUpdateValue(const TEdit* edit);
// "FloatByteOrder": the link's `master` (null: none) decodes floats in the
// order the device reports (0 to 3; other values change nothing). Throws
// Exception when the map lacks it.
void FloatByteOrderOnUpdateValue(ModbusMaster* master);
