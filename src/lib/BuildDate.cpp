/*
 * Turns the compiler's date text into a DateTime and formats it as a full date or a year. The
 * parser checks the fixed layout piece by piece, and both formatters turn its nullopt into an
 * empty string.
 */
#include "lib/BuildDate.h"

#include "lib/Utilities.h"

namespace {
// Month numbers by their English abbreviation, as the compiler writes them.
constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
} // namespace

std::optional<DateTime> ParseCompilerDate(std::string_view text)
{
    // The length is tested first because it guards the fixed indexes; with 11 characters,
    // positions 7 to 10 are the year.
    if (text.size() != 11 || text[3] != ' ' || text[6] != ' ')
        return std::nullopt;
    DateTime date;
    // Zero marks a month that matched no abbreviation, which the check after the loop relies on.
    date.month = 0;
    for (int m = 0; m < 12; ++m) {
        if (text.substr(0, 3) == kMonths[m])
            date.month = m + 1;
    }
    // The blank before a one-digit day counts as zero, so "Mar  5 2024" gives 0 * 10 + 5 = 5.
    const char tens = text[4] == ' ' ? '0' : text[4];
    if (date.month == 0 || !IsDigitChar(tens) || !IsDigitChar(text[5]))
        return std::nullopt;
    date.day = (tens - '0') * 10 + (text[5] - '0');
    date.year = 0;
    for (char c : text.substr(7)) {
        if (!IsDigitChar(c))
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
