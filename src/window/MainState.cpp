/*
 * Defines the shared window state; MessageCaption is empty until LoadLocalizedTexts runs.
 */
#include "window/MainState.h"

#include "platform/IniFile.h"
#include "platform/StringTable.h"

int AccessLevel = 3;
int SelectedLanguage = 0;

std::string MessageCaption;

std::unique_ptr<IniFile> SettingsIni;

void LoadLocalizedTexts()
{
    MessageCaption = LoadStr(50);
}
