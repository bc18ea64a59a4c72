#pragma once
// The main window's program-wide state, read by every part of the window.
#include <array>
#include <memory>
#include <string>

#include "device/TreeViewDescription.h"

class IniFile;

// The user level compiled into this build: 3 for service engineers, 1 for the
// factory build (cmake -DKANTRELO_ACCESS_LEVEL=1).
inline constexpr int kBuildAccessLevel = KANTRELO_ACCESS_LEVEL;
static_assert(kBuildAccessLevel >= 1 && kBuildAccessLevel <= 3, "access level is 1 to 3");

extern int AccessLevel;           // 1 to 3, lower is more privileged
extern int SelectedLanguage;      // 0 Russian, 1 English
extern bool FormReady;            // set by the main window's first show
extern bool LanguageSwitching;    // a show then only re-applies its texts
extern int LogLevel;              // journal list: 2 all, 1 errors, 0 none

extern std::string MessageCaption;             // caption of every message box, text 50
extern std::array<std::string, 4> EventTypeNames; // texts 1, 3, 2, 4
extern std::string TimeColumnTitle;            // text 343 and a tab

// "Kantrelo.ini" in the program folder; null until the main window opens it.
extern std::unique_ptr<IniFile> SettingsIni;

// The page tree that follows the identified device (the device texts are
// among the program's objects).
extern TTreeViewDescription PageTreeDescription;

// Copies the language-dependent texts above from the active string table.
void LoadLocalizedTexts();
