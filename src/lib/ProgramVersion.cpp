/*
 * Reads the build's version text into four numbers and writes them into the pattern from the
 * string table. GetProgramVersion joins both steps and falls back to zeros when the text cannot be
 * parsed.
 */
#include "lib/ProgramVersion.h"

#include <charconv>

#include "platform/StringTable.h"

#ifndef KANTRELO_VERSION_TEXT
#define KANTRELO_VERSION_TEXT ""
#endif

namespace {
constexpr int kVersionPatternText = 42;
} // namespace

std::optional<VersionNumbers> ParseVersionText(std::string_view text)
{
    VersionNumbers version{0, 0, 0, 0};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t part = 0; part < version.size(); ++part) {
        auto [next, ec] = std::from_chars(p, end, version[part]);
        if (ec != std::errc() || next == p)
            return std::nullopt;
        p = next;
        // "2.5" ends here with {2, 5, 0, 0}; "2." is refused, since the next from_chars finds no
        // digit.
        if (p == end)
            return version;
        if (*p != '.' || part + 1 == version.size())
            return std::nullopt;
        ++p;
    }
    return std::nullopt;
}

std::string FormatVersion(const std::string& pattern, const VersionNumbers& version)
{
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Numbers are used up in order; a fifth "%u" is copied as it stands.
        if (pattern.compare(i, 2, "%u") == 0 && next < version.size()) {
            text += std::to_string(version[next++]);
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string GetProgramVersion()
{
    const VersionNumbers version = ParseVersionText(KANTRELO_VERSION_TEXT).value_or(VersionNumbers{0, 0, 0, 0});
    return FormatVersion(LoadStr(kVersionPatternText), version);
}
