/*
 * Pins down how closed ranges judge a value, how verdicts and ranges are written as text, and how
 * a list of checkers keeps a verdict for each id. The list tests follow one path: add a range
 * under an id, check a value against that id, then read the verdict back by the same id. The range
 * texts depend on a shared decimal separator, so they run in a fixture that puts it back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MeasureModuleWizard/Checkers.h"
#include "platform/FormatFloat.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RangeChecker, JudgesAgainstTheClosedRange)
{
    struct Case {
        double lower, upper, value;
        TCheckResult result;
    };
    // The reversed rows also fix the order of the comparisons. With limits 5 and 1, the value 3 is
    // both under the lower and over the upper limit, and Below is expected, so the lower limit
    // decides first. The value 5 is not under 5, so it goes on to Above.
    const Case cases[] = {
        {1, 5, 1, kCheckOk},       {1, 5, 5, kCheckOk},       {1, 5, 3, kCheckOk},
        {1, 5, 0.999, kCheckBelow}, {1, 5, 5.001, kCheckAbove}, {1, 5, kInf, kCheckAbove},
        {1, 5, -kInf, kCheckBelow}, {1, 5, kNaN, kCheckNotANumber},
        // Limits the wrong way round: nothing passes.
        {5, 1, 3, kCheckBelow},    {5, 1, 5, kCheckAbove},    {5, 1, 0, kCheckBelow},
    };
    for (const Case& c : cases) {
        const TRangeChecker range(c.lower, c.upper);
        const IChecker& checker = range;
        EXPECT_EQ(checker.Check(c.value), c.result) << c.lower << ".." << c.upper << " " << c.value;
        EXPECT_EQ(checker.IsInRange(c.value), c.result == kCheckOk) << c.value;
    }
}

TEST(CheckResultToText, NamesEveryVerdict)
{
    EXPECT_EQ(CheckResultToText(0), "Неопределено");
    EXPECT_EQ(CheckResultToText(1), "Ок");
    // Spelled as bytes, the same text is held to UTF-8 even if the compiler reads the literals of
    // this source in another encoding.
    EXPECT_EQ(CheckResultToText(1), "\xD0\x9E\xD0\xBA"); // Cyrillic О and к
    EXPECT_EQ(CheckResultToText(2), "Мало");
    EXPECT_EQ(CheckResultToText(3), "Велико");
    EXPECT_EQ(CheckResultToText(4), "NAN");
    // A code outside the known verdicts reads like code 0, so callers get a printable text for it
    // too.
    EXPECT_EQ(CheckResultToText(77), "Неопределено");
}

class RangeToTextTest : public testing::Test {
protected:
    void TearDown() override { SetDecimalSeparator(saved_); }
    // Read while the fixture is constructed, before the test body changes the separator; gtest
    // builds a new fixture for each test.
    char saved_ = DecimalSeparator();
};

TEST_F(RangeToTextTest, TwoDecimalsWithTheLocaleSeparatorAndNoGrouping)
{
    SetDecimalSeparator(',');
    EXPECT_EQ(RangeToText(TRangeChecker(0.5, 12)), "[0,50..12,00]");
    EXPECT_EQ(RangeToText(TRangeChecker(-1.5, 1000000)), "[-1,50..1000000,00]");
    SetDecimalSeparator('.');
    EXPECT_EQ(RangeToText(TRangeChecker(0.5, 12)), "[0.50..12.00]");
    EXPECT_EQ(RangeToText(TRangeChecker(-1.5, 1000000)), "[-1.50..1000000.00]");
}

TEST(Checkers, EmptyListAnswersUndefined)
{
    TCheckers checkers;
    // Checking an id without a record is ignored and adds none, as the null record below shows.
    // GetChecker still answers, with a 0..0 range.
    checkers.CheckValue(3, 1.0);
    EXPECT_EQ(checkers.GetResult(3), kCheckUndefined);
    EXPECT_EQ(checkers.FindRecord(3), nullptr);
    EXPECT_EQ(checkers.GetChecker(3).LowerLimit(), 0.0);
    EXPECT_EQ(checkers.GetChecker(3).UpperLimit(), 0.0);
}

TEST(Checkers, VerdictsAreKeptPerIdUntilTheNextCheck)
{
    TCheckers checkers;
    checkers.AddChecker(0, TRangeChecker(0, 10));
    checkers.AddChecker(1, TRangeChecker(0, 1));
    checkers.CheckValue(0, 5);
    checkers.CheckValue(1, 2);
    EXPECT_EQ(checkers.GetResult(0), kCheckOk);
    EXPECT_EQ(checkers.GetResult(1), kCheckAbove);
    checkers.CheckValue(0, -1);
    EXPECT_EQ(checkers.GetResult(0), kCheckBelow);
    EXPECT_EQ(checkers.GetResult(1), kCheckAbove); // not checked again, kept

    TCheckers copy = checkers; // a value type: the analyser keeps its own
    checkers.Clear();
    EXPECT_EQ(checkers.GetResult(0), kCheckUndefined);
    EXPECT_EQ(copy.GetResult(0), kCheckBelow);
}

TEST(Checkers, DuplicateIdsActOnTheFirstRecordOnly)
{
    TCheckers checkers;
    checkers.AddChecker(4, TRangeChecker(0, 1));
    checkers.AddChecker(4, TRangeChecker(10, 20));
    // 15 would pass the second range, 10..20, but the first record, 0..1, judges it, hence Above.
    // The second record stays unchecked.
    checkers.CheckValue(4, 15);
    EXPECT_EQ(checkers.GetResult(4), kCheckAbove);
    EXPECT_EQ(checkers.GetChecker(4).UpperLimit(), 1.0);
    EXPECT_EQ(checkers.Records()[1].second.result, kCheckUndefined);
}

} // namespace
