/*
 * Checks the conversions between numbers and text, with a comma as the decimal separator wherever
 * a test does not set another. One table pairs a pattern and a value with the text of FormatFloat,
 * another pairs a value with the text of FloatToStr and is run a second time while a NumericLocale
 * object is alive. The way back is checked through TryStrToFloat and StrToIntDef, where refused
 * input must leave the output alone or give the default. The separator is state shared by these
 * tests, so the one that changes it puts the comma back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/FormatFloat.h"
#include "support/NumericLocale.h"

namespace {
// One row of the pattern table. The expected text is written with a comma, so the rows hold only
// while that is the separator in force.
struct PatternCase {
    const char* pattern;
    double value;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PatternCase. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const PatternCase& c, std::ostream* out)
{
    *out << "\"" << c.pattern << "\" with " << testing::PrintToString(c.value);
}

// The sections of a pattern are positive, negative and zero. The rounded value decides on zero:
// 0.001 at two places is 0,00 and takes the third section. An empty second section falls back to
// the first with a minus, so -1.5 gives -1,50. In 00.0e+00 two digits stand before the separator:
// 1234.5 is 12,345 times ten to the 2, shown as 12,3e+02.
const PatternCase kPatternCases[] = {
    // Required digits, rounding half away from zero on the decimal value.
    {"0.00", 3.14159, "3,14"},
    {"0.00", 0.125, "0,13"},
    {"0.00", -0.125, "-0,13"},
    {"0.00", 2.675, "2,67"}, // 2.67499999999999982 in binary
    {"0.00", 1.005, "1,00"}, // 1.00499999999999989
    {"0.00", 1.375, "1,38"}, // exact in binary
    {"0.00", 25364725579.764973, "25364725579,76"}, // rounded once, not via ...765
    {"0.0000000", 12345678.123456789, "12345678,1234568"}, // 15 significant digits at most
    {"0.00", 9.996, "10,00"},
    {"0.00", 0, "0,00"},
    {"0.00", -0.004, "0,00"}, // rounds to zero: no sign
    {"0.00", 1234567.891, "1234567,89"},
    {"0", 0.5, "1"},
    {"0", -0.5, "-1"},
    {"0", 0.49, "0"},
    {"0", -0.4, "0"},
    {"0", 123456789012.0, "123456789012"},
    {"0", 12345678901234567.0, "12345678901234600"}, // 17 digits: still fixed, 15 significant
    {"0.000", 3.4028235e38, "3,4028235E38"},          // 18 and more: the general form
    {"0.00", -1e20, "-1E20"},
    {"0.000", 1.0, "1,000"},
    {"0.000", -273.15, "-273,150"},
    {"0.0000000", 0.00000005, "0,0000000"}, // 4.99999999999999998e-08 in binary
    {"0.0000000", -0.000000075, "-0,0000001"},
    {"0.0000000", 1.0 / 3.0, "0,3333333"},
    {"0.00000", 12.345678, "12,34568"},
    // Optional digits.
    {"0.##", 1.5, "1,5"},
    {"0.##", 2.0, "2"},
    {"0.##", 2.004, "2"},
    {"0.##", 0.999, "1"},
    {"0.00##", 1.5, "1,50"},
    {"0.00##", 1.23456, "1,2346"},
    {"0.00##", 1.2340001, "1,234"},
    {"#.##", 0.5, ",5"},
    {"#.##", 0, ""}, // optional places only: zero shows nothing, as in the framework
    {"#0.0", 0.25, "0,3"},
    {"000", 7, "007"},
    // Exponent sections and their minimum widths.
    {"0.000e+00", 1234.5, "1,235e+03"},
    {"0.000e+00", 0.00012346, "1,235e-04"},
    {"0.000e+00", 0, "0,000e+00"},
    {"0.000e+00", -9.9996, "-1,000e+01"},
    {"0.0000000e+00", 299792458, "2,9979246e+08"},
    {"0.0000000E+00", 1e-300, "1,0000000E-300"},
    {"0.0000e+00", 1e100, "1,0000e+100"},
    {"0.000##E+00", 1.5, "1,500E+00"},
    {"0.000##E+00", 12345.678, "1,23457E+04"},
    {"0.000E-00", 1500, "1,500E03"},
    {"0.000E-00", 0.0015, "1,500E-03"},
    {"0.0E+0", 5e-5, "5,0E-5"},
    {"00.0e+00", 1234.5, "12,3e+02"},
    // Sections.
    {"0.00;(0.00)", -1.5, "(1,50)"},
    {"0.00;(0.00)", 1.5, "1,50"},
    {"0.00;;'zero'", -1.5, "-1,50"},
    {"0.00;(0.00);'zero'", 0, "zero"},
    {"0.00;(0.00);'zero'", -0.001, "zero"},
    {"0.00;(0.00);'zero'", 0.001, "zero"},
    // Literals, quoted or not, and thousands.
    {"'x=';0.0", 1, "x="},
    {"0.0 'kg/h'", 12.34, "12,3 kg/h"},
    {"\"a;b\"0", 3, "a;b3"},
    {"Q=0.0", -2, "-Q=2,0"},
    {"#,##0.00", 1234567.5, "1\u00A0234\u00A0567,50"},
    {"#,##0", 999, "999"},
    {"#,##0", -1000, "-1\u00A0000"},
};

class FormatFloatPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(FormatFloatPattern, GivesTheFrameworksText)
{
    const PatternCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected) << c.pattern << " with " << c.value;
}

// Test names may hold only letters, digits and underscores, which patterns do not keep to, so a
// row is named by its index. A row put in the middle renames the ones after it.
INSTANTIATE_TEST_SUITE_P(Table, FormatFloatPattern, ::testing::ValuesIn(kPatternCases),
                         [](const auto& info) { return "Pattern" + std::to_string(info.index); });

// The pattern has no say here: neither its decimals nor its exponent section leave a trace in the
// text, and only infinity carries a sign.
TEST(FormatFloat, NonFiniteValuesAreNamed)
{
    EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(FormatFloat("0.000e+00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(FormatFloat("0", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatFloat, EmptyPatternIsTheGeneralForm)
{
    EXPECT_EQ(FormatFloat("", 1.25), "1,25");
    // The first section is empty and 1.25 is positive, so it gets the general form and not the 0
    // of the second section.
    EXPECT_EQ(FormatFloat(";0", 1.25), "1,25");
}

TEST(FormatFloat, FollowsTheDecimalSeparator)
{
    SetDecimalSeparator('.');
    EXPECT_EQ(FormatFloat("0.00", 3.14159), "3.14");
    EXPECT_EQ(FloatToStr(0.5), "0.5");
    double value = 0;
    // Reading follows the same setting as writing, and the comma is refused while the point is
    // set.
    EXPECT_TRUE(TryStrToFloat("2.5", value));
    EXPECT_FALSE(TryStrToFloat("2,5", value));
    // Later tests in the same process expect the comma. The checks above are EXPECTs, which do not
    // end the test on failure, so this line is still reached.
    SetDecimalSeparator(',');
    EXPECT_EQ(FormatFloat("0.00", 3.14159), "3,14");
}

struct ToStrCase {
    double value;
    const char* expected;
};

// At most 15 significant digits are shown, which turns 0.1 + 0.2 into 0,3. The fixed form ends
// where the whole part needs more: 999999999999999 has 15 digits and stays, 1e15 has 16 and
// becomes 1E15. On the small side 0.0001 is still fixed and 0.00001 is 1E-5.
const ToStrCase kToStrCases[] = {
    {8, "8"},
    {0.5, "0,5"},
    {-0.5, "-0,5"},
    {0, "0"},
    {0.1 + 0.2, "0,3"},
    {1.0 / 3.0, "0,333333333333333"},
    {2.0 / 3.0, "0,666666666666667"},
    {123456.789, "123456,789"},
    {999999999999999.0, "999999999999999"},
    {1e15, "1E15"},
    {1.5e20, "1,5E20"},
    {-1.5e20, "-1,5E20"},
    {0.0001, "0,0001"},
    {0.00001, "1E-5"},
    {1.25e-7, "1,25E-7"},
    {3.4028235e38, "3,4028235E38"},
};

TEST(FloatToStr, ShortestWithFifteenDigits)
{
    for (const auto& c : kToStrCases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

// The toolkit sets the user's locale at start; the texts stay the program's own.
TEST(FloatToStr, IgnoresTheProcessLocale)
{
    NumericLocale locale;
    if (!locale.Available())
        GTEST_SKIP() << "localedef could not make the test locale";
    // The same rows as above must give the same texts, which a conversion that took its separator
    // from the C locale could fail.
    for (const auto& c : kToStrCases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
    EXPECT_EQ(FormatFloat("0.00", 3.14159), "3,14");
}

TEST(TryStrToFloat, AcceptsCompleteNumbersInTheLocaleForm)
{
    // Blanks around the number are allowed, and digits may be absent on one side of the comma. A
    // value too small for a double, such as 1e-400, counts as read and gives 0.
    const struct {
        const char* text;
        double value;
    } good[] = {
        {"1,5", 1.5},   {" -2,25 ", -2.25}, {"+3", 3},      {",5", 0.5},     {"7,", 7},
        {"1,5E20", 1.5e20}, {"1e-5", 1e-5}, {"2E+3", 2000}, {"0", 0},       {"1e-400", 0},
        {"3,4028235E38", 3.4028235e38},
        // Exponents of any length follow the C library: below the smallest
        // double is 0, and no exponent wraps around.
        {"1e-2147483648", 0}, {"1e-99999999999", 0}, {"0e99999999999", 0},
        {"100000e-2147483650", 0},
    };
    for (const auto& c : good) {
        // No row expects -99, so a call that returned true without storing a result would be
        // noticed.
        double value = -99;
        EXPECT_TRUE(TryStrToFloat(c.text, value)) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    // Overflow is refused, unlike underflow. The long exponents lie around the limits of 32-bit
    // integers: 4294967296 is 2 to the 32, so an exponent that wrapped would turn -1e4294967296
    // into -1e0 and accept it.
    const char* bad[] = {"", " ", "1.5", "1,5,0", "abc", "1,5x", "1e", "1e+", "--1", "INF", "NAN",
                         "inf", "0x10", "1e400", "-", ",", "1 5",
                         "1e2147483647", "1e2147483648", "1e99999999999", "-1e4294967296", "0,001e2147483650"};
    for (const char* text : bad) {
        double value = -99;
        EXPECT_FALSE(TryStrToFloat(text, value)) << text;
        // A refused text must leave the caller's variable as it was.
        EXPECT_EQ(value, -99) << text;
    }
}

TEST(StrToIntDef, DecimalHexSignAndRange)
{
    // Hex digits may fill all 32 bits, so $FFFFFFFF is -1, while $100000000 needs a 33rd bit and
    // gives the default. Decimal numbers must fit the signed range. Leading blanks are skipped but
    // a trailing one is refused. The default -5 is not the value of any valid row, so it marks
    // refusal.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},           {"-42", -42},           {"+7", 7},          {"  12", 12},
        {"0x1F", 31},         {"$ff", 255},           {"-$10", -16},      {"0X7fffffff", 2147483647},
        {"$FFFFFFFF", -1},    {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", -5},   {"-2147483649", -5},    {"$100000000", -5}, {"", -5},
        {"12 ", -5},          {"1.5", -5},            {"abc", -5},        {"0x", -5},
        {"$", -5},            {"-", -5},              {"99999999999999999999", -5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToIntDef(c.text, -5), c.expected) << c.text;
}
} // namespace
