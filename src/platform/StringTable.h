#pragma once
// Texts by id and form captions by control name, from the active resource
// module: the Russian tables compiled into the program, or the English language
// module "Kantrelo.ENU" beside the program (an INI file: section "Strings" with
// "id=text", and one section per form with "ControlName=caption"). An INI line
// holds no line break: in the module "\n" stands for one and "\\" for a
// backslash. Form and control names are compared without regard to ASCII case.
// Every function here may be called from any thread: the worker may load a
// text while the GUI switches language.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "resources/TextEntries.h"

enum class Language { Russian = 0, English = 1 };

// Selects the module whose texts LoadStr and LoadCaption give. English reads
// the language module from `enuFile`; false when that file does not exist or
// cannot be read, and the module active before (Russian at start) stays.
bool SelectResourceModule(Language language, const std::filesystem::path& enuFile);
Language ActiveLanguage();

// The text of `id` in the active module. An id the module lacks gives the
// Russian text; an id nobody knows gives an empty text, as LoadString does.
std::string LoadStr(int id);

// Caption of a control of a form in the active module; empty when unknown.
std::string LoadCaption(std::string_view form, std::string_view control);

// The compiled-in Russian tables (src/resources/), all subsystems joined. An id
// or a form's control defined twice is a mistake that the tables' test reports
// and debug builds stop on.
std::span<const StringEntry> RussianStrings();
std::span<const CaptionEntry> RussianCaptions();
