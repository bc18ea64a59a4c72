#include "window/MainState.h"

#include "platform/IniFile.h"
#include "platform/StringTable.h"

int AccessLevel = 3;
int SelectedLanguage = 0;
bool FormReady = false;
bool LanguageSwitching = false;
int LogLevel = 0;

std::string MessageCaption;
std::array<std::string, 4> EventTypeNames;
std::string TimeColumnTitle;

std::unique_ptr<IniFile> SettingsIni;

TTreeViewDescription PageTreeDescription;

void LoadLocalizedTexts()
{
    MessageCaption = LoadStr(50);
    EventTypeNames = {LoadStr(1), LoadStr(3), LoadStr(2), LoadStr(4)};
    TimeColumnTitle = LoadStr(343) + "\t";
}
