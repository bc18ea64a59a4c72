#pragma once
// The main window's program-wide state, read by every part of the window.
#include <memory>
#include <string>

class IniFile;

// The user level compiled into this build: 3 for service engineers, 1 for the
// factory build (cmake -DKANTRELO_ACCESS_LEVEL=1).
inline constexpr int kBuildAccessLevel = KANTRELO_ACCESS_LEVEL;
static_assert(kBuildAccessLevel >= 1 && kBuildAccessLevel <= 3, "access level is 1 to 3");

extern int AccessLevel;           // 1 to 3, lower is more privileged
extern int SelectedLanguage;      // 0 Russian, 1 English

extern std::string MessageCaption; // caption of every message box, text 50

// "Kantrelo.ini" in the program folder; null until the main window opens it.
extern std::unique_ptr<IniFile> SettingsIni;

// Copies the language-dependent text above from the active string table.
void LoadLocalizedTexts();
