#pragma once
// Texts by id and form captions by control name, from the active resource
// module: the Russian tables compiled into the program, or the English language
// module "Kantrelo.ENU" beside the program (an INI file: section "Strings" with
// "id=text", and one section per form with "ControlName=caption").
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

struct StringEntry {
    int id;
    const char* text; // UTF-8
};

struct CaptionEntry {
    const char* form;
    const char* control;
    const char* caption; // UTF-8
};

enum class Language { Russian = 0, English = 1 };

// Selects the module whose texts LoadStr and LoadCaption give. English reads
// the language module from `enuFile`; false (and Russian stays active) when
// that file does not exist.
bool SelectResourceModule(Language language, const std::filesystem::path& enuFile);
Language ActiveLanguage();

// The text of `id` in the active module. An id the module lacks gives the
// Russian text; an id nobody knows gives an empty text, as LoadString does.
std::string LoadStr(int id);

// Caption of a control of a form in the active module; empty when unknown.
std::string LoadCaption(std::string_view form, std::string_view control);

// The compiled-in Russian tables (src/resources/).
std::span<const StringEntry> RussianStrings();
std::span<const CaptionEntry> RussianCaptions();
