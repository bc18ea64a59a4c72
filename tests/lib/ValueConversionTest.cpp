/*
 * Tests the conversion of typed text into int, unsigned short, short or float values, chosen by a
 * kind letter and checked against bounds. StrToValueChecked reports a refusal in a box and by a
 * result code, StrToValueOrThrow by an exception, and the tests pin down what each leaves in the
 * value and in the caller's text. Both depend on the process-wide decimal separators, which the
 * fixture sets to a comma before each test. The last two tests check the separator functions
 * directly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "lib/DecimalSeparators.h"
#include "lib/Exception.h"
#include "lib/ValueConversion.h"
#include "platform/DialogService.h"
#include "platform/FormatFloat.h"
#include "support/ScriptedDialogs.h"

namespace {
const std::string kNotNumber = "Недопустимое значение: ";
const std::string kOutOfRange = " выходит за пределы допустимых значений: ";

// Every case starts from the previous value 7 (7.0 for floats) in a comma locale.
struct CheckedCase {
    // 'i' is int, 'w' unsigned short, 's' short and 'f' float; 'x' stands for a kind the function
    // does not know.
    char kind;
    const char* typed;
    // Bounds are floats for the integer kinds too. 1e10f is exact in a float, which is why a
    // message can show 10000000000.
    float min, max;
    // 0 is accepted, 1 is not a number, 2 is out of range.
    int result;
    double stored;       // the value afterwards
    const char* textAfter;
    const char* message; // empty: no box
};

// The top value of each integer type is refused as no number, before the bounds are looked at:
// 32767 gives 1 although -10..10 would give 2. For 'w' the number is first cut to 16 bits: 65536
// becomes 0, which passes 0..70000 but fails 1..70000, and -1 becomes 65535. A refused integer
// puts the previous value into the text; a refused float leaves the text as typed.
const CheckedCase kCheckedCases[] = {
    {'i', "12", 0, 8, 2, 7, "7", "12 выходит за пределы допустимых значений: 0..8"},
    {'i', "2147483647", 0, 1e10f, 1, 7, "7", "Недопустимое значение: 2147483647"},
    {'i', "abc", 0, 8, 1, 7, "7", "Недопустимое значение: abc"},
    {'i', "-3", -5, 5, 0, -3, "-3", ""},
    {'w', "65535", 0, 70000, 1, 7, "7", "Недопустимое значение: 65535"},
    {'w', "-1", 0, 70000, 1, 7, "7", "Недопустимое значение: -1"},
    {'w', "65536", 0, 70000, 0, 0, "65536", ""},
    {'w', "65536", 1, 70000, 2, 7, "7", "65536 выходит за пределы допустимых значений: 1..70000"},
    {'s', "-5", -10, 10, 0, -5, "-5", ""},
    {'s', "32767", -10, 10, 1, 7, "7", "Недопустимое значение: 32767"},
    {'s', "11", -10, 10, 2, 7, "7", "11 выходит за пределы допустимых значений: -10..10"},
    {'f', "1.5", 0, 2, 0, 1.5, "1.5", ""},
    {'f', "1,5", 0, 2, 0, 1.5, "1,5", ""},
    {'f', "1.5.3", 0, 2, 1, 7, "1.5.3", "Недопустимое значение: 1,5,3"},
    {'f', "abc", 0, 2, 1, 7, "abc", "Недопустимое значение: abc"},
    {'f', "2.5", 0, 0.5f, 2, 7, "2.5", "2,5 выходит за пределы допустимых значений: 0..0,5"},
    {'f', "1e39", 0, 1e10f, 2, 7, "1e39", "1e39 выходит за пределы допустимых значений: 0..10000000000"},
    // Beyond the float range is never a value, whatever the bounds; beyond the
    // double range is no number at all, however long the exponent.
    {'f', "1e39", -INFINITY, INFINITY, 2, 7, "1e39", "1e39 выходит за пределы допустимых значений: -INF..INF"},
    {'f', "1e2147483647", -INFINITY, INFINITY, 1, 7, "1e2147483647", "Недопустимое значение: 1e2147483647"},
    {'f', "1e99999999999", -INFINITY, INFINITY, 1, 7, "1e99999999999", "Недопустимое значение: 1e99999999999"},
    {'f', "1e-99999999999", -1, 1, 0, 0, "1e-99999999999", ""},
    {'x', "abc", 0, 1, 0, 7, "abc", ""},
};

// Reads through the kind's own type, because a wider read would take in filler bytes that the
// conversion never wrote.
double StoredValue(char kind, const void* value)
{
    switch (kind) {
    case 'w': return *static_cast<const unsigned short*>(value);
    case 's': return *static_cast<const short*>(value);
    case 'f': return *static_cast<const float*>(value);
    default: return *static_cast<const int*>(value);
    }
}

void SetValue(char kind, void* value, double number)
{
    switch (kind) {
    case 'w': *static_cast<unsigned short*>(value) = static_cast<unsigned short>(number); break;
    case 's': *static_cast<short*>(value) = static_cast<short>(number); break;
    case 'f': *static_cast<float*>(value) = static_cast<float>(number); break;
    default: *static_cast<int*>(value) = static_cast<int>(number); break;
    }
}

class CommaLocaleTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: InitDecimalSeparators derives the locale and alternate separators
        // from the one set just before.
        SetDecimalSeparator(',');
        InitDecimalSeparators();
        ScriptedDialogs().Reset();
    }
};
} // namespace

TEST_F(CommaLocaleTest, StrToValueCheckedCases)
{
    for (const auto& c : kCheckedCases) {
        SCOPED_TRACE(std::string(1, c.kind) + " \"" + c.typed + "\"");
        alignas(8) unsigned char value[8];
        alignas(8) unsigned char previous[8];
        // The filler makes sure that a 7 found after a refusal was copied from previous by the
        // call.
        std::memset(value, 0xAB, sizeof value);
        SetValue(c.kind, previous, 7);
        // An unknown kind writes nothing, so the 7 has to be there beforehand.
        if (c.kind == 'x')
            SetValue('i', value, 7);
        std::string text = c.typed;
        EXPECT_EQ(StrToValueChecked(text, c.kind, c.min, c.max, value, previous), c.result);
        EXPECT_EQ(StoredValue(c.kind, value), c.stored);
        EXPECT_EQ(text, c.textAfter);
        const auto shown = ScriptedDialogs().TakeShown();
        if (*c.message == '\0') {
            EXPECT_TRUE(shown.empty());
        } else {
            // Stops the test before shown[0] is read from an empty list.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, c.message);
            EXPECT_EQ(shown[0].flags, MB_OK);
        }
    }
}

TEST_F(CommaLocaleTest, StrToValueOrThrowForIntegers)
{
    int value = 7;
    std::string text = "-100000000";
    // The value equals the lower bound, so the bounds are inclusive.
    StrToValueOrThrow(text, 'i', -100000000, 100000000, &value);
    EXPECT_EQ(value, -100000000);

    const std::pair<const char*, std::string> refused[] = {
        {"2147483647", kNotNumber + "2147483647"},
        {"1x", kNotNumber + "1x"},
        {"100000001", "100000001" + kOutOfRange + "-100000000..100000000"},
    };
    for (const auto& [typed, message] : refused) {
        value = 7;
        text = typed;
        try {
            StrToValueOrThrow(text, 'i', -100000000, 100000000, &value);
            ADD_FAILURE() << typed << " was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.what(), message);
        }
        // There is no previous value to fall back on here: a refusal leaves both the value and the
        // integer text untouched.
        EXPECT_EQ(value, 7);
        EXPECT_EQ(text, typed);
    }
}

TEST_F(CommaLocaleTest, StrToValueOrThrowForFloatsNormalisesTheCallersText)
{
    float value = 7;
    std::string text = "2.5";
    try {
        StrToValueOrThrow(text, 'f', 0, 2, &value);
        ADD_FAILURE() << "2.5 was accepted within 0..2";
    } catch (const Exception& e) {
        EXPECT_EQ(e.what(), "2,5" + kOutOfRange + "0..2");
    }
    // Unlike the checked variant, this one changes the caller's string, and the change stays
    // although the call threw.
    EXPECT_EQ(text, "2,5");
    EXPECT_EQ(value, 7.0f);

    // A sign without digits is no number.
    text = "-";
    EXPECT_THROW(StrToValueOrThrow(text, 'f', 0, 2, &value), Exception);
    text = "1.25";
    StrToValueOrThrow(text, 'f', 0, 2, &value);
    EXPECT_EQ(value, 1.25f);
    text = "junk";
    // An unknown kind neither throws nor writes, so 1.25 from the call before remains.
    StrToValueOrThrow(text, 'q', 0, 2, &value);
    EXPECT_EQ(value, 1.25f);
}

TEST(DecimalSeparators, NothingIsReplacedBeforeInitialisation)
{
    // Both are globals that an earlier test may have set, hence the explicit zeros.
    LocaleDecimalSeparator = AlternateDecimalSeparator = 0; // as at start-up
    std::string text = "1.5";
    NormalizeDecimalSeparator(text);
    EXPECT_EQ(text, "1.5");
}

TEST(DecimalSeparators, EveryAlternateSeparatorIsReplaced)
{
    SetDecimalSeparator('.');
    InitDecimalSeparators();
    EXPECT_EQ(LocaleDecimalSeparator, '.');
    EXPECT_EQ(AlternateDecimalSeparator, ',');
    // Replacement is blind to meaning: both commas change although the text is no number.
    std::string text = "1,5,3";
    NormalizeDecimalSeparator(text);
    EXPECT_EQ(text, "1.5.3");
    // The separator is process-wide, so the comma is put back for tests that run later.
    SetDecimalSeparator(',');
}
