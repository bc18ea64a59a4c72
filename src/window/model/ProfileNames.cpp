/*
 * Decides whether a profile name may be used and finds a free one by raising its number. Reserved
 * names and taken names go through the same case-folding comparison, so "settings" is refused just
 * like "Settings".
 */
#include "window/model/ProfileNames.h"

#include <algorithm>
#include <cctype>

#include "platform/IniDocument.h"
#include "platform/StringTable.h"
#include "resources/PageTextIds.h"

const std::vector<std::string> kProgramSections = {"ComPort", "Settings", "Languages", "ValueFormat", "Profiles"};

bool SameProfileName(const std::string& a, const std::string& b) { return FoldCase(a) == FoldCase(b); }

bool ProfileExists(const std::vector<std::string>& profiles, const std::string& name)
{
    return std::any_of(profiles.begin(), profiles.end(),
                       [&](const std::string& p) { return SameProfileName(p, name); });
}

std::optional<std::string> ProfileNameRefusal(const std::string& name)
{
    if (ProfileExists(kProgramSections, name))
        return LoadStr(kTextProfileNameReserved) + name;
    // The cast keeps bytes of 128 and above, as in UTF-8 letters, from turning negative where char
    // is signed and counting as control characters.
    const bool badCharacter = std::any_of(name.begin(), name.end(), [](char c) {
        return c == '[' || c == ']' || c == '=' || static_cast<unsigned char>(c) < 32 || c == 127;
    });
    // The emptiness test comes first because front() and back() need at least one character.
    const bool outerBlank = !name.empty() && (name.front() == ' ' || name.back() == ' ');
    if (badCharacter || outerBlank)
        return LoadStr(kTextProfileNameCharacters) + name;
    return std::nullopt;
}

std::string IncrementNameSuffix(const std::string& name)
{
    // An "_" in the first or the last place does not start a suffix.
    const std::size_t bar = name.size() > 2 ? name.find_last_of('_', name.size() - 2) : std::string::npos;
    if (bar != std::string::npos && bar > 0) {
        const std::string digits = name.substr(bar + 1);
        const bool allDigits = std::all_of(digits.begin(), digits.end(),
                                           [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
        // Leading zeros do not count towards the length: "_0000000012" has two significant digits
        // and becomes "_13", while an all-zero suffix counts as one. Ten significant digits are
        // too many, so "_0" is appended to the whole name.
        const std::size_t significant = digits.find_first_not_of('0');
        const std::size_t length = significant == std::string::npos ? 1 : digits.size() - significant;
        if (allDigits && length <= 9) // fits a 32-bit number, plus one
            return name.substr(0, bar + 1) + std::to_string(std::stol(digits) + 1);
    }
    return name + "_0";
}

std::string MakeUniqueProfileName(const std::vector<std::string>& profiles, std::string name)
{
    // With "Profile_0" and "PROFILE_1" taken, "Profile_0" becomes "Profile_2".
    while (ProfileExists(profiles, name))
        name = IncrementNameSuffix(name);
    return name;
}
