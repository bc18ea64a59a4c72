/*
 * Checks that dates and times become text and come back unchanged, mostly through tables of inputs
 * with one fixed moment as the sample. Formatting follows a pattern in which the meaning of "m"
 * depends on its neighbours, while parsing accepts a few day-first forms and yields no value for
 * anything else. The last tests read the real clock and tick counter, so they check ranges and
 * differences, not exact values.
 */
#include <gtest/gtest.h>

#include "platform/DateTime.h"

namespace {
// All fields differ, so a mix-up shows, and those from month to second have one digit, so padding
// shows too.
const DateTime kMoment{2022, 1, 3, 9, 5, 7, 42};

TEST(FormatDateTime, PatternTable)
{
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"hh:nn:ss", "09:05:07"},
        {"yyyy_mm_dd", "2022_01_03"},
        {"dd/mm/yyyy", "03.01.2022"},
        {"yyyy", "2022"},
        {"yy", "22"},
        {"d.m.yy", "3.1.22"},
        {"h:n:s", "9:5:7"},
        {"hh:mm", "09:05"},       // minutes after an hour
        {"h mm", "9 05"},
        {"mm:ss", "05:07"},       // minutes before seconds
        {"dd.mm hh:mm", "03.01 09:05"},
        {"hh:nn dd.mm", "09:05 03.01"}, // the hour's pull ends at the next letter
        {"hh:nn:ss.zzz", "09:05:07.042"},
        {"z", "42"},
        {"hhh:nnn", "09:05"},     // a run is one field
        {"HH:NN:SS", "09:05:07"},
        {"'mm' hh\"h\"", "mm 09h"},
        {"[dd-mm] ", "[03-01] "},
        {"", ""},
    };
    // In "dd.mm hh:mm" the first "mm" follows a day and gives month 01, the second follows an hour
    // and gives minute 05.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.pattern, kMoment), c.expected) << c.pattern;
}

TEST(DateTimeToStr, RussianLocaleFormRoundTrips)
{
    EXPECT_EQ(DateTimeToStr(kMoment), "03.01.2022 09:05:07");
    DateTime whole = kMoment;
    // The text carries no milliseconds, so the 42 would be lost and the comparison would fail.
    whole.millisecond = 0;
    EXPECT_EQ(StrToDateTime(DateTimeToStr(whole)), whole);
    DateTime midnight{2024, 2, 29, 0, 0, 0, 0};
    EXPECT_EQ(DateTimeToStr(midnight), "29.02.2024 00:00:00");
    EXPECT_EQ(StrToDateTime(DateTimeToStr(midnight)), midnight);
}

// Parts left out become zero, except that a time without a date gets the day 30.12.1899. The year
// 2000 has a 29 February because it divides by 400; 1900, refused further down, does not.
TEST(StrToDateTime, AcceptedForms)
{
    const struct {
        const char* text;
        DateTime expected;
    } cases[] = {
        {"03.01.2022 09:05:07", {2022, 1, 3, 9, 5, 7, 0}},
        {"3.1.2022 9:05:07", {2022, 1, 3, 9, 5, 7, 0}},
        {"03.01.2022", {2022, 1, 3, 0, 0, 0, 0}},
        {"03.01.2022 9:05", {2022, 1, 3, 9, 5, 0, 0}},
        {"  31.12.1999 23:59:59  ", {1999, 12, 31, 23, 59, 59, 0}},
        {"29.02.2000", {2000, 2, 29, 0, 0, 0, 0}},
        {"12:30", {1899, 12, 30, 12, 30, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToDateTime(c.text), c.expected) << c.text;
}

TEST(StrToDateTime, TwoDigitYearsFallNearThisCentury)
{
    auto parsed = StrToDateTime("01.02.03");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->year % 100, 3);
    // Measured from the current year, so the test does not age: in 2022, "03" must mean 2003, 19
    // years away, and not 1903 or 2103.
    EXPECT_LE(std::abs(parsed->year - DateTime::Now().year), 50);
}

TEST(StrToDateTime, RejectsImpossibleOrIncompleteText)
{
    // Besides impossible dates and times, this covers an hour without minutes, a trailing colon,
    // text after a valid value, other separators, and years of three or five digits.
    const char* bad[] = {"",           "31.02.2023",          "29.02.2023",         "29.02.1900",
                         "32.01.2022", "01.13.2022",          "00.01.2022",         "01.01.2022 24:00",
                         "01.01.2022 12:60", "01.01.2022 12:00:60", "01.01.2022 12", "01.01.2022x",
                         "01.01.2022 12:00:00 x", "2022-01-01",  "01/01/2022",         "1.1.202",
                         "01.01.2022 12:00:",    "abc",          "01.01.20222"};
    for (const char* text : bad)
        EXPECT_FALSE(StrToDateTime(text)) << text;
}

TEST(DateTime, NowIsAPlausibleLocalTime)
{
    DateTime now = DateTime::Now();
    EXPECT_GE(now.year, 2020);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
    // Second 60 is allowed for a leap second.
    EXPECT_TRUE(now.hour <= 23 && now.minute <= 59 && now.second <= 60 && now.millisecond <= 999);
}

TEST(GetTickCount, NeverGoesBackAcrossASleep)
{
    // If this reads 4294967295 and the later call 1, the 32-bit difference is still 2.
    std::uint32_t before = GetTickCount();
    Sleep(2);
    // Unsigned difference, so that a wrap of the 32-bit counter is harmless.
    EXPECT_GE(static_cast<std::uint32_t>(GetTickCount() - before), 2u);
}
} // namespace
