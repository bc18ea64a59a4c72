/*
 * Defines the program-wide settings and form state; LoadLocalizedTexts fills MessageCaption, which
 * is empty before it runs.
 */
#include "app/MainState.h"

#include "platform/IniFile.h"
#include "platform/StringTable.h"

int AccessLevel = 3;
int SelectedLanguage = 0;
bool FormReady = false;

std::string MessageCaption;

std::unique_ptr<IniFile> SettingsIni;

TTreeViewDescription PageTreeDescription;

void LoadLocalizedTexts()
{
    MessageCaption = LoadStr(50);
}
