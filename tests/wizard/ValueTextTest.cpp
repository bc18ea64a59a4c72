/*
 * Checks the conversions between numbers and text in both directions, with the comma as decimal
 * sign. ToString gives a short text, ToExactString one that reads back as the same float, and
 * ToMaskedString a fixed number of decimals. FromString takes a text only as a whole and throws
 * ValueTextError otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MeasureModuleWizard/ValueText.h"
#include "platform/FormatFloat.h"

TEST(ValueText, StreamTextsUseTheComma)
{
    EXPECT_EQ(ToString<double>(600), "600");
    EXPECT_EQ(ToString<double>(0.5), "0,5");
    EXPECT_EQ(ToString<double>(0.05), "0,05");
    // Six significant digits are kept, so 1234.5678 becomes 1234,57 and cannot be read back
    // exactly.
    EXPECT_EQ(ToString<double>(1234.5678), "1234,57");
    EXPECT_EQ(ToString<float>(0.00001f), "1e-05");
    EXPECT_EQ(ToString<unsigned int>(4000000000u), "4000000000");
    EXPECT_EQ(ToString<unsigned short>(65535), "65535");
}

TEST(ValueText, ExactTextReadsBackAsTheSameFloat)
{
    for (float value : {1234.5678f, 0.05f, 600.0f, 0.00001f, -60.0f, 3.4e38f, 1.0f / 3.0f}) {
        const std::string text = ToExactString(value);
        EXPECT_EQ(text.find('.'), std::string::npos) << text;
        // Compared without a tolerance on purpose: values such as 1/3 have to return as the
        // identical float.
        EXPECT_EQ(FromString<float>(text), value) << text;
    }
    EXPECT_EQ(ToExactString(0.05f), "0,05");
    EXPECT_EQ(ToExactString(600.0f), "600");
}

TEST(ValueText, MaskedTextRoundsAndAlwaysWritesTheComma)
{
    // The zeros after the mask's point set the number of decimals. With none, 24.6 rounds to 25
    // and no comma is written; with seven, 0.1234567891 rounds up to 0,1234568.
    struct Case {
        const char* mask;
        double value;
        const char* text;
    } cases[] = {
        {"0.", 25, "25"},          {"0.", 24.6, "25"},           {"0.0", 4, "4,0"},
        {"0.0", -60, "-60,0"},     {"0.000", 12.5, "12,500"},   {"0.00000", 0, "0,00000"},
        {"0.0000000", 0.1234567891, "0,1234568"},
    };
    // The separator setting must not reach masked text, so both settings expect the same results.
    for (char separator : {',', '.'}) {
        SetDecimalSeparator(separator);
        for (const Case& c : cases)
            EXPECT_EQ(ToMaskedString(c.mask, c.value), c.text) << c.mask << " " << c.value << " with " << separator;
    }
    // Puts the comma back for the tests that run later.
    SetDecimalSeparator(',');
}

TEST(ValueText, FloatsReadOnlyWhenCompleteAndFinite)
{
    struct Accepted {
        const char* text;
        float value;
    } accepted[] = {
        {"12,5", 12.5f}, {"  3,5  ", 3.5f}, {"-60", -60.0f}, {"+7", 7.0f}, {",5", 0.5f},
        {"5,", 5.0f},    {"1e-05", 1e-05f}, {"1,5E3", 1500.0f}, {"0", 0.0f},
    };
    for (const Accepted& a : accepted)
        EXPECT_EQ(FromString<float>(a.text), a.value) << a.text;

    // Blanks are allowed around a number but not inside it. 1e39 lies above the largest float,
    // about 3.4e38, and is refused instead of becoming infinity.
    for (const char* refused : {"12.5", "", "  ", "3,5x", "x", "1e", "1,2,3", "nan", "inf", "1e39", "-1e39",
                                "1 000", ",", "--1", "0x10"}) {
        EXPECT_THROW(FromString<float>(refused), ValueTextError) << refused;
        EXPECT_FALSE(TryFromString<float>(refused)) << refused;
    }
}

TEST(ValueText, WholeNumbersReadOnlyInTheirRange)
{
    EXPECT_EQ(FromString<unsigned short>("65535"), 65535);
    EXPECT_EQ(FromString<unsigned short>(" 25 "), 25);
    EXPECT_EQ(FromString<unsigned int>("4294967295"), 4294967295u);
    EXPECT_EQ(FromString<int>("-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(FromString<int>("-12"), -12);

    // "-1" must be refused, not wrapped round to 65535, and "25,0" is not a whole number even
    // though its fraction is zero.
    for (const char* refused : {"65536", "-1", "25,0", "2.5", "1e3", "", "abc", "99999999999999999999999"})
        EXPECT_THROW(FromString<unsigned short>(refused), ValueTextError) << refused;
    // Each of these three lies exactly one step outside its type's range.
    EXPECT_THROW(FromString<unsigned int>("4294967296"), ValueTextError);
    EXPECT_THROW(FromString<int>("2147483648"), ValueTextError);
    EXPECT_THROW(FromString<int>("-2147483649"), ValueTextError);
}

TEST(ValueText, RefusalSaysWhatWasExpected)
{
    try {
        FromString<unsigned short>("65536");
        FAIL();
    } catch (const ValueTextError& e) {
        // Looks for the upper limit 65535, which differs from the refused input 65536, so a
        // message that merely repeats the input does not pass.
        EXPECT_NE(std::string(e.what()).find("65535"), std::string::npos) << e.what();
    }
    try {
        FromString<float>("12.5");
        FAIL();
    } catch (const ValueTextError& e) {
        // Searches for the stem of the Russian word for comma, so its grammatical ending does not
        // matter.
        EXPECT_NE(std::string(e.what()).find("запят"), std::string::npos) << e.what();
    }
}
