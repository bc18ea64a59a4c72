#include "lib/ProgramVersion.h"

#include <charconv>

#include "platform/StringTable.h"

namespace {
constexpr int kVersionPatternText = 42;

#ifndef KANTRELO_VERSION_TEXT
#define KANTRELO_VERSION_TEXT ""
#endif

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Month numbers by their English abbreviation, as the compiler writes them.
constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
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

std::optional<DateTime> ParseCompilerDate(std::string_view text)
{
    if (text.size() != 11 || text[3] != ' ' || text[6] != ' ')
        return std::nullopt;
    DateTime date;
    date.month = 0;
    for (int m = 0; m < 12; ++m) {
        if (text.substr(0, 3) == kMonths[m])
            date.month = m + 1;
    }
    const char tens = text[4] == ' ' ? '0' : text[4];
    if (date.month == 0 || !IsDigit(tens) || !IsDigit(text[5]))
        return std::nullopt;
    date.day = (tens - '0') * 10 + (text[5] - '0');
    date.year = 0;
    for (char c : text.substr(7)) {
        if (!IsDigit(c))
            return std::nullopt;
        date.year = date.year * 10 + (c - '0');
    }
    if (date.day < 1 || date.day > 31)
        return std::nullopt;
    return date;
}

std::string FormatBuildDate(std::string_view compilerDate)
{
    const auto date = ParseCompilerDate(compilerDate);
    if (!date)
        return {};
    return FormatDateTime("dd/mm/yyyy", *date); // '/' is the locale's date separator
}

std::string FormatBuildYear(std::string_view compilerDate)
{
    const auto date = ParseCompilerDate(compilerDate);
    return date ? FormatDateTime("yyyy", *date) : std::string();
}

std::string GetBuildDate()
{
    return FormatBuildDate(__DATE__);
}

std::string GetBuildYear()
{
    return FormatBuildYear(__DATE__);
}
