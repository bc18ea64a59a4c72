/*
 * Turns dates and times into text and back, reads the clock, and offers a tick counter and a
 * pause. Formatting walks the pattern one run of equal letters at a time and remembers whether an
 * hour came last, since that settles what an 'm' means. Parsing goes the other way: small readers
 * each cut what they recognise off the front of a shared view, and StrToDateTime tries a date
 * first, then a time. A failed reader may already have consumed text and filled in fields, so the
 * caller has to restart from its own copy.
 */
#include "platform/DateTime.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <thread>

namespace {
// The Russian locale's separators, which '/' and ':' in a pattern stand for.
constexpr char kDateSeparator = '.';
constexpr char kTimeSeparator = ':';

// Pads with zeros on the left and never cuts: a value wider than the width is printed whole.
std::string Padded(int value, int width)
{
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text;
}

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Case is ignored, so "Mm" is one run of two. `at` must lie inside the pattern.
size_t RunLength(std::string_view pattern, size_t at)
{
    size_t end = at;
    while (end < pattern.size() && Lower(pattern[end]) == Lower(pattern[at]))
        ++end;
    return end - at;
}

// Whether the 'm' at `at` stands for minutes: it follows an hour (other
// characters such as ':' between) or comes right before seconds.
bool MeansMinutes(std::string_view pattern, size_t at, size_t count, bool afterHour)
{
    if (afterHour)
        return true;
    // In "mm:ss" the scan steps over ':' and stops at 's', so the run is minutes. A quote stops
    // the scan too, so quoted text between the two leaves the run a month.
    size_t next = at + count;
    while (next < pattern.size() && !std::isalpha(static_cast<unsigned char>(pattern[next]))
           && pattern[next] != '\'' && pattern[next] != '"')
        ++next;
    return next < pattern.size() && Lower(pattern[next]) == 's';
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    // The month is used as an index here, so it must already be known to be 1 to 12.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// A run of 1 to `maxDigits` digits.
bool ReadNumber(std::string_view& text, int maxDigits, int& value, int* digitCount = nullptr)
{
    int count = 0;
    value = 0;
    while (!text.empty() && std::isdigit(static_cast<unsigned char>(text.front())) && count < maxDigits) {
        value = value * 10 + (text.front() - '0');
        text.remove_prefix(1);
        ++count;
    }
    if (digitCount)
        *digitCount = count;
    // A digit still waiting means the number was too long: with two digits allowed, "123" is
    // refused rather than split into 12 and 3. The digits read are gone from `text` even then.
    return count > 0 && (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())));
}

bool Expect(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A two-digit year lies within fifty years of this one, as the framework's century window puts it.
int ExpandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    int current = DateTime::Now().year;
    // The year is first put in the current century and then moved by a hundred if it falls outside
    // the window. In 2022, "72" stays 2072, while "73" becomes 2073, more than fifty years ahead,
    // and so 1973.
    int candidate = current / 100 * 100 + year;
    if (candidate > current + 50)
        candidate -= 100;
    else if (candidate <= current - 50)
        candidate += 100;
    return candidate;
}

bool ParseDate(std::string_view& text, DateTime& value)
{
    int yearDigits = 0;
    // Years of one, two or four digits pass; three are refused.
    if (!ReadNumber(text, 2, value.day) || !Expect(text, kDateSeparator) || !ReadNumber(text, 2, value.month)
        || !Expect(text, kDateSeparator) || !ReadNumber(text, 4, value.year, &yearDigits) || yearDigits == 3)
        return false;
    // The year must be complete before the day is checked, because the length of February depends
    // on it. The month test precedes DaysInMonth for the sake of its table index.
    value.year = ExpandYear(value.year, yearDigits);
    return value.month >= 1 && value.month <= 12 && value.day >= 1
        && value.day <= DaysInMonth(value.year, value.month);
}

bool ParseTime(std::string_view& text, DateTime& value)
{
    if (!ReadNumber(text, 2, value.hour) || !Expect(text, kTimeSeparator) || !ReadNumber(text, 2, value.minute))
        return false;
    // Seconds are optional and keep the value's zero when absent, but a second ':' must be
    // followed by a number.
    if (!text.empty() && text.front() == kTimeSeparator) {
        text.remove_prefix(1);
        if (!ReadNumber(text, 2, value.second))
            return false;
    }
    return value.hour <= 23 && value.minute <= 59 && value.second <= 59;
}
} // namespace

DateTime DateTime::Now()
{
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto sinceEpoch = now.time_since_epoch();
    // The part of the second left after whole seconds are taken away. It comes from the same clock
    // reading as the other fields, so they belong to one moment.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch)
        - std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    DateTime value;
    // std::tm counts years from 1900 and months from 0.
    value.year = local.tm_year + 1900;
    value.month = local.tm_mon + 1;
    value.day = local.tm_mday;
    value.hour = local.tm_hour;
    value.minute = local.tm_min;
    value.second = local.tm_sec;
    value.millisecond = static_cast<int>(ms.count());
    return value;
}

std::string FormatDateTime(std::string_view pattern, const DateTime& value)
{
    std::string out;
    bool afterHour = false;
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        char letter = Lower(c);
        // A run of one letter is one field, as the framework reads it: "hhh" is "hh".
        size_t count = RunLength(pattern, i);
        int width = count >= 2 ? 2 : 1;
        switch (letter) {
        case 'y': out += count <= 2 ? Padded(value.year % 100, 2) : Padded(value.year, 4); break;
        case 'm':
            out += Padded(MeansMinutes(pattern, i, count, afterHour) ? value.minute : value.month, width);
            break;
        case 'd': out += Padded(value.day, width); break;
        case 'h': out += Padded(value.hour, width); break;
        case 'n': out += Padded(value.minute, width); break;
        case 's': out += Padded(value.second, width); break;
        case 'z': out += Padded(value.millisecond, count >= 3 ? 3 : 1); break;
        case '\'':
        case '"': {
            // The text runs to the next quote of the same kind, so the other kind can appear
            // inside it. An unclosed quote takes the rest of the pattern.
            size_t end = pattern.find(c, i + 1);
            if (end == std::string_view::npos)
                end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            // Counts both quotes, so that the scan resumes after the closing one.
            count = end + 1 - i;
            break;
        }
        case '/': count = 1; out += kDateSeparator; break;
        case ':': count = 1; out += kTimeSeparator; break;
        // Back to one character, because RunLength takes "--" as a single run and the second dash
        // would be lost.
        default: count = 1; out += c; break;
        }
        // An 'm' after an hour means minutes until another date or time letter comes.
        if (letter == 'h')
            afterHour = true;
        else if (std::isalpha(static_cast<unsigned char>(c)))
            afterHour = false;
        i += count;
    }
    return out;
}

// Milliseconds are left out, so a value read back from this text has them at zero.
std::string DateTimeToStr(const DateTime& value) { return FormatDateTime("dd/mm/yyyy hh:nn:ss", value); }

std::optional<DateTime> StrToDateTime(std::string_view text)
{
    text = TrimBlanks(text);
    DateTime value;
    std::string_view rest = text;
    if (ParseDate(rest, value)) {
        if (rest.empty())
            return value;
        // Without this check "13.01.2022x" would go on to be read as a date followed by a time.
        if (rest.front() != ' ')
            return std::nullopt;
        rest = TrimBlanks(rest);
    } else {
        // The framework also takes a time alone, on its zero date.
        value = DateTime{};
        // For "12:30" the date reader has already taken 12 as the day and cut it off, so both the
        // value and the text start afresh.
        rest = text;
    }
    // Anything left after the time makes the whole text invalid.
    if (!ParseTime(rest, value) || !rest.empty())
        return std::nullopt;
    return value;
}

std::uint32_t GetTickCount()
{
    // The steady clock does not jump when the system time is set. Unsigned subtraction of two
    // readings gives the right interval across a single wrap, which comes about every 49.7 days.
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void Sleep(unsigned milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
