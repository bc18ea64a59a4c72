/*
 * Tests small helpers without a shared fixture: float and character checks, build date and version
 * texts, and the two parameter file exceptions. Most tests run a table of inputs against expected
 * results, including malformed texts, which must give an empty result and not throw.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "lib/BuildDate.h"
#include "lib/ParamFileExceptions.h"
#include "lib/ProgramVersion.h"
#include "lib/Utilities.h"

namespace {
float FloatOfBits(std::uint32_t bits)
{
    // Copies the bit pattern; a numeric conversion would turn 0x7F800000 into an ordinary large
    // number.
    return std::bit_cast<float>(bits);
}
} // namespace

TEST(Utilities, IsNanOrInfLooksAtTheExponentBitsOnly)
{
    // The answer is true when all eight exponent bits are set. 0x7F800001 qualifies as a NaN,
    // while 0x7F7FFFFF, the largest finite float, has the lowest exponent bit clear.
    const std::pair<std::uint32_t, bool> cases[] = {
        {0x7F800000u, true},  {0xFF800000u, true},  {0x7FC00000u, true}, {0x7F800001u, true},
        {0xFFFFFFFFu, true},  {0x7F7FFFFFu, false}, {0x00000000u, false}, {0x80000000u, false},
        {0x00000001u, false}, {0x3F800000u, false},
    };
    for (const auto& [bits, expected] : cases)
        EXPECT_EQ(IsNanOrInf(FloatOfBits(bits)), expected) << std::hex << bits;
    EXPECT_EQ(GetFloatEpsilon(), 1.1920929e-7f);
}

TEST(Utilities, CharacterTests)
{
    for (int c = 0; c < 256; ++c) {
        // Bytes from 128 up turn negative where char is signed, so the loop also covers negative
        // arguments.
        const char ch = static_cast<char>(c);
        EXPECT_EQ(IsDigitChar(ch), c >= '0' && c <= '9') << c;
        EXPECT_EQ(IsPointChar(ch), c == '.') << c;
        EXPECT_EQ(IsUnderscoreChar(ch), c == '_') << c;
    }
}

TEST(BuildDate, CompilerDatesBecomeTheLocaleDate)
{
    // Compilers pad a one-digit day with a space, as in "Feb  1 2023", and the result pads it with
    // a zero. The last three are no valid dates and give an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"Jan 13 2022", "13.01.2022"}, {"Feb  1 2023", "01.02.2023"}, {"Mar 31 2024", "31.03.2024"},
        {"Apr  9 2021", "09.04.2021"}, {"May 20 2020", "20.05.2020"}, {"Jun 30 2019", "30.06.2019"},
        {"Jul  4 2018", "04.07.2018"}, {"Aug 15 2017", "15.08.2017"}, {"Sep  2 2016", "02.09.2016"},
        {"Oct 10 2015", "10.10.2015"}, {"Nov 11 2014", "11.11.2014"}, {"Dec 25 2026", "25.12.2026"},
        {"??? ?? ????", ""},           {"Jan 13 22", ""},           {"Foo 13 2022", ""},
    };
    for (const auto& [compiler, expected] : cases)
        EXPECT_EQ(FormatBuildDate(compiler), expected) << compiler;
    EXPECT_EQ(FormatBuildYear("Jan 13 2022"), "2022");
    EXPECT_EQ(GetBuildDate().size(), 10u);
    EXPECT_EQ(GetBuildYear().size(), 4u);
}

TEST(ProgramVersion, ComesFromTheBuildInThePatternOfText42)
{
    EXPECT_EQ(GetProgramVersion(), "1.0.0.0");
    EXPECT_EQ(ParseVersionText("2.13.0.7"), (VersionNumbers{2, 13, 0, 7}));
    // Parts left out at the end count as zero.
    EXPECT_EQ(ParseVersionText("3.1"), (VersionNumbers{3, 1, 0, 0}));
    for (const char* bad : {"", "1.", "1..2", "a.b", "1.2.3.4.5", "-1"})
        EXPECT_FALSE(ParseVersionText(bad)) << bad;
}

TEST(ProgramVersion, OnlyUnsignedConversionsOfThePatternAreFilled)
{
    EXPECT_EQ(FormatVersion("%u.%u.%u.%u", {1, 2, 3, 4}), "1.2.3.4");
    // Other conversions are copied as they stand; even the doubled percent sign is not reduced to
    // one.
    EXPECT_EQ(FormatVersion("v%u.%u (%s %n %%)", {1, 2, 3, 4}), "v1.2 (%s %n %%)");
    // Four numbers fill four places, so the fifth conversion stays as text.
    EXPECT_EQ(FormatVersion("%u%u%u%u%u", {1, 2, 3, 4}), "1234%u");
}

TEST(ParamFileExceptions, CopiesCarryTheirTextsAndClasses)
{
    try {
        // Throwing a named object throws a copy. The handler sees it through the base class, so
        // the cast below proves that the copy kept its own class.
        throw ParamNotFoundException;
    } catch (const exception_incorrect_param_value&) {
        ADD_FAILURE() << "caught by the other class";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Parameter not found in the file!");
        EXPECT_NE(dynamic_cast<const exception_param_not_found*>(&e), nullptr);
    }
    try {
        throw IncorrectParamValueException;
    } catch (const exception_param_not_found&) {
        ADD_FAILURE() << "caught by the other class";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Incorrected parameter value in the file!");
    }
}
