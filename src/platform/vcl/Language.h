#pragma once
// The language switch of the forms: selects the resource module (the English
// one is "Kantrelo.ENU" in the program folder) and re-applies the captions of
// every form from it.
#include <filesystem>

#include "platform/StringTable.h"

std::filesystem::path LanguageModulePath();

// False when the English module is missing: the texts then stay as they were,
// and so do the captions.
bool SwitchLanguage(Language language);
