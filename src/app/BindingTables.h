#pragma once
// The main window's two binding tables and what builds them: the tables of
// both modules, the adaptable unit menus, and the one sequence that (re)binds
// everything at the first show, the language switch and the device
// configuration.
#include "app/DataControl.h"

class TForm1;
class TObject;
class TParametersStorage;
class TMenuTexts;

// Made by the main window's constructor over the program's two maps, deleted
// with it; null before and after.
extern TPmDataControl* PmDataControl;
extern TMmDataControl* MmDataControl;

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

// Clear both tables, BindPmControls, BindMmControls, InitAdaptableMenu, in
// that order; with `fillCombos` also FillComboBoxes (SelectedLanguage) on the
// processor-module table, then the measuring-module one.
void RebindTables(TForm1& form, bool fillCombos);

// The value-update hooks of the binding table (sender unused).
// "PFSp_CountDown": its edit follows the device unless the user is typing in it.
void PFSp_CountDownOnUpdateValue(TObject* sender);
// "FloatByteOrder": the link decodes floats in the order the device reports
// (0 to 3; other values change nothing). Throws Exception when the map lacks it.
void FloatByteOrderOnUpdateValue(TObject* sender);
