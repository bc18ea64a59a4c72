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

// Qt's own texts (the file and folder dialogs, the standard buttons) in the
// program's language: Russian from Qt's translations ("qtbase_ru", Debian
// package qt6-translations-l10n), English as Qt has them built in. False when
// the Russian translation is not installed; Qt then speaks English.
bool ApplyQtLanguage(Language language);
