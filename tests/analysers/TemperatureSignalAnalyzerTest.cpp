/*
 * Checks an analyser that takes temperature readings and converter status words as two signals.
 * The readings are reduced to a mean and a sample deviation; the status words become a text naming
 * cleared flags and a state that is judged like a number. The fixture installs the three ranges
 * once, and the tests push signals through Run before reading tables and verdicts from the shared
 * analyser.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MeasureModuleWizard/AnalyserAssert.h"
#include "MeasureModuleWizard/TemperatureSignalAnalyzer.h"
#include "platform/FormatFloat.h"

namespace {

class TemperatureAnalyzerTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetDecimalSeparator(',');
        TCheckers checkers;
        checkers.AddChecker(0, TRangeChecker(15, 30));
        checkers.AddChecker(1, TRangeChecker(0, 0.5));
        // The state counts as 1 when no flag is cleared and as 0 otherwise, so a range of 1..1
        // passes the good state and reports the bad one as Below.
        checkers.AddChecker(2, TRangeChecker(1, 1));
        analyzer_.SetCheckers(checkers);
    }
    void TearDown() override { SetDecimalSeparator(saved_); }

    // The order matters: readings first, status words second.
    void Run(const std::vector<double>& temperatures, const std::vector<double>& status)
    {
        analyzer_.SetSignals({temperatures, status});
        analyzer_.Analyze();
    }
    std::string AdcCell()
    {
        TGridContainer t;
        analyzer_.GetResultsTable(t);
        return t.GetRecord(2)[1];
    }

    TemperatureSignalAnalyzer analyzer_;
    char saved_ = DecimalSeparator();
};

TEST_F(TemperatureAnalyzerTest, StatusWordsNameTheClearedFlagsInFlagOrder)
{
    struct Case {
        std::vector<double> status;
        const char* text;
        bool state;
    };
    // 0x3C has the four watched bits set, and a flag is named if at least one word clears it. In
    // the third row one word clears 0x20 and the other 0x04, and both names appear. The names do
    // not follow bit order: Ro, 0x08, comes before Ug, which leaves 0x10 for the latter.
    const Case cases[] = {
        {{0x3C, 0xFF, 0x3C | 0x40}, "Нет", true}, // other bits do not matter
        {{0x3C, 0x3C & ~0x08, 0x3C}, "Ro", false},
        {{0x3C & ~0x20, 0x3C & ~0x04}, "TC | Ts", false},
        {{}, "Нет", true},
        {{0}, "TC | Ro | Ug | Ts", false},
        // A word that is no number has no bit set.
        {{0x3C, std::numeric_limits<double>::quiet_NaN()}, "TC | Ro | Ug | Ts", false},
    };
    for (const Case& c : cases) {
        // One analyser serves the whole table, so a good row after a bad one also shows that
        // cleared flags are not carried into the next run.
        Run({20, 20}, c.status);
        EXPECT_EQ(AdcCell(), c.text);
        EXPECT_EQ(analyzer_.AdcState(), c.state);
        EXPECT_EQ(analyzer_.GetCheckers().GetResult(2), c.state ? kCheckOk : kCheckBelow);
    }
}

TEST_F(TemperatureAnalyzerTest, MeanAndSampleDeviationOfTheReadings)
{
    // The mean is 401 / 20 = 20.05. The squared deviations are 19 * 0.0025 + 0.9025 = 0.95, and
    // dividing by 19 gives 0.05, whose root is 0.2236.
    std::vector<double> t(19, 20.0);
    t.push_back(21.0);
    Run(t, {0x3C});
    TGridContainer results;
    analyzer_.GetResultsTable(results);
    ASSERT_EQ(results.GetRecordsCount(), 3u);
    EXPECT_EQ(results.GetRecord(0), MakeRow({"Среднее, °C", "20,05"}));
    EXPECT_EQ(results.GetRecord(1), MakeRow({"СКО, °C", "0,2236"}));
    EXPECT_EQ(results.GetRecord(2), MakeRow({"Ошибки АЦП", "Нет"}));
    EXPECT_EQ(analyzer_.GetChecksResults(), (VirualTableChecksResults{{true, true, true}}));

    TGridContainer report;
    analyzer_.GetReport(report);
    ASSERT_EQ(report.GetRecordsCount(), 4u);
    EXPECT_EQ(report.GetRecord(1), MakeRow({"", "Среднее, °C", "20,05", "[15,00..30,00]", "Ок"}));
    EXPECT_EQ(report.GetRecord(2), MakeRow({"", "СКО, °C", "0,2236", "[0,00..0,50]", "Ок"}));
    EXPECT_EQ(report.GetRecord(3), MakeRow({"", "Ошибки АЦП", "Нет", "[1,00..1,00]", "Ок"}));
}

TEST_F(TemperatureAnalyzerTest, EmptyAndNotANumberTemperatures)
{
    Run({}, {});
    TGridContainer results;
    analyzer_.GetResultsTable(results);
    EXPECT_EQ(results.GetRecord(0)[1], "0,00");
    EXPECT_EQ(results.GetRecord(1)[1], "0,0000");
    // Without readings the mean is 0 and is judged as such, so it falls below 15.
    EXPECT_EQ(analyzer_.GetCheckers().GetResult(0), kCheckBelow);

    Run({20, std::numeric_limits<double>::quiet_NaN()}, {0x3C});
    EXPECT_EQ(analyzer_.GetCheckers().GetResult(0), kCheckNotANumber);
    EXPECT_TRUE(analyzer_.HasFailedChecks());
}

TEST_F(TemperatureAnalyzerTest, NeedsExactlyTwoSignals)
{
    // One signal, three signals and none are refused with the same assertion, the empty list
    // included.
    for (const TSignalsList& wrong : {TSignalsList{{20}}, TSignalsList{{20}, {0x3C}, {1}}, TSignalsList{}}) {
        try {
            analyzer_.SetSignals(wrong);
            FAIL();
        } catch (const AnalyserAssertion& e) {
            EXPECT_EQ(e.File(), "MeasureModuleWizard\\TemperatureSignalAnalyzer");
            EXPECT_EQ(e.Line(), 23);
        }
    }
}

} // namespace
