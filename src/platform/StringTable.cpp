/*
 * Looks a text up in the active English module first, then in the Russian tables, and gives an
 * empty string when neither has it. SelectResourceModule reads a module completely before it swaps
 * the shared pointer under activeMutex. Lookups hold their own reference, so a module replaced
 * meanwhile lives until they finish. The active language is not stored separately: it follows from
 * whether that pointer is set.
 */
#include "platform/StringTable.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/FormatFloat.h"
#include "platform/IniFile.h"
#include "platform/ResourceTables.h"

namespace {
constexpr const char* kStringsSection = "Strings";

// The worker may load a text while the GUI switches language: readers take a
// reference to the module under the lock and look up outside it.
std::mutex activeMutex;
std::shared_ptr<const ResourceTables> activeEnglish; // null: Russian

// An INI line cannot hold a line break: the module writes "\n" for one and "\\"
// for a backslash; any other backslash stands for itself.
std::string Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
            out += text[i + 1] == 'n' ? '\n' : '\\';
            // Steps over the second character of the pair. Otherwise two backslashes and an n
            // would give a backslash and a line break instead of a backslash and an n.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool SameName(std::string_view a, std::string_view b)
{
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // This form of std::equal compares the lengths too, so a mere prefix does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}

// "key=value" lines as IniFile gives them; the key holds no '='.
template <typename Add>
void ForEachValue(const IniFile& file, const std::string& section, Add add)
{
    for (const std::string& line : file.ReadSectionValues(section)) {
        // Splits at the first '=', so "12=a=b" gives key "12" and value "a=b". Both views point
        // into the line, and the callback must copy what it keeps.
        size_t equals = line.find('=');
        if (equals != std::string::npos)
            add(std::string_view(line).substr(0, equals), std::string_view(line).substr(equals + 1));
    }
}

std::shared_ptr<const ResourceTables> ReadLanguageModule(const std::filesystem::path& file)
{
    IniFile ini(file);
    auto tables = std::make_shared<ResourceTables>();
    for (const std::string& section : ini.ReadSections()) {
        bool isStrings = SameName(section, kStringsSection);
        if (isStrings) {
            ForEachValue(ini, section, [&](std::string_view key, std::string_view value) {
                // INT_MIN marks a key that gives no id, and such lines are skipped.
                int id = StrToIntDef(key, INT_MIN);
                if (id != INT_MIN)
                    tables->strings.emplace(id, Unescape(value)); // the first of an id counts, as in the file
            });
        } else {
            ForEachValue(ini, section, [&](std::string_view control, std::string_view caption) {
                tables->captions.Add(section, control, Unescape(caption));
            });
        }
    }
    return tables;
}

std::shared_ptr<const ResourceTables> ActiveEnglish()
{
    std::lock_guard lock(activeMutex);
    return activeEnglish;
}
} // namespace

bool SelectResourceModule(Language language, const std::filesystem::path& enuFile)
{
    if (language == Language::Russian) {
        std::lock_guard lock(activeMutex);
        activeEnglish.reset();
        return true;
    }
    std::error_code ec;
    // IniFile takes a missing file as empty, so without this check English would become active
    // with no texts of its own.
    if (!std::filesystem::is_regular_file(enuFile, ec))
        return false;
    std::shared_ptr<const ResourceTables> english;
    try {
        english = ReadLanguageModule(enuFile);
    } catch (const std::exception&) {
        // The pointer has not been touched yet, so a failed read leaves the previous language
        // active.
        return false;
    }
    std::lock_guard lock(activeMutex);
    activeEnglish = std::move(english);
    return true;
}

Language ActiveLanguage() { return ActiveEnglish() ? Language::English : Language::Russian; }

std::string LoadStr(int id)
{
    // The reference held here keeps the found entry alive until its text is copied into the
    // result.
    if (auto english = ActiveEnglish()) {
        auto it = english->strings.find(id);
        if (it != english->strings.end())
            return it->second;
    }
    const auto& russian = RussianTables().strings;
    auto it = russian.find(id);
    return it == russian.end() ? std::string() : it->second;
}

std::string LoadCaption(std::string_view form, std::string_view control)
{
    // The fallback works per caption: a control the module lacks shows its Russian text while the
    // others stay English.
    if (auto english = ActiveEnglish())
        if (const std::string* caption = english->captions.Find(form, control))
            return *caption;
    const std::string* caption = RussianTables().captions.Find(form, control);
    return caption ? *caption : std::string();
}
