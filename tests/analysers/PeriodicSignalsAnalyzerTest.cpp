/*
 * Feeds pairs of synthetic sines, level signals and damaged signals to the three periodic
 * analysers and checks their tables, verdicts and raw parameters. The variants differ in sampling
 * period, which scales frequency and phase, and the old-module one also removes the offset before
 * it cuts half waves. Signals go in as X and then Y, followed by Analyze, and results are read
 * only after that. Numbers are compared as text, so the fixture keeps the decimal comma in force.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MeasureModuleWizard/AnalyserAssert.h"
#include "MeasureModuleWizard/PeriodicSignalsAnalyzer.h"
#include "SyntheticSignals.h"
#include "platform/FormatFloat.h"

namespace {

class PeriodicSignalsAnalyzerTest : public testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(','); }
    void TearDown() override { SetDecimalSeparator(saved_); }

    // Takes the base class, so one helper serves all the variants.
    static TGridContainer Results(const TAnalyzer& analyzer)
    {
        TGridContainer table;
        analyzer.GetResultsTable(table);
        return table;
    }

    char saved_ = DecimalSeparator();
};

TEST_F(PeriodicSignalsAnalyzerTest, IdenticalSinesWithTheSourceVariant)
{
    TSourceSignalsNewMmAnalyzer analyzer;
    const auto x = synthetic::Sine(1000, 40, 20000);
    analyzer.SetSignals({x, x});
    analyzer.Analyze();

    const TGridContainer table = Results(analyzer);
    EXPECT_EQ(table.GetHeader(), MakeRow({"Параметр", "Значение", "СКО"}));
    ASSERT_EQ(table.GetRecordsCount(), 5u);
    EXPECT_EQ(table.GetRecord(0)[0], "Амплитуда X, ед.АЦП");
    EXPECT_EQ(table.GetRecord(0)[1], table.GetRecord(1)[1]);
    // 40 samples per period at 2.1333e-5 s give 1 / 8.5333e-4, which is 1171.875 Hz.
    EXPECT_EQ(table.GetRecord(2), MakeRow({"Частота X, Гц", "1171,87500", "0,00000"}));
    EXPECT_EQ(table.GetRecord(3), MakeRow({"Частота Y, Гц", "1171,87500", "0,00000"}));
    EXPECT_EQ(table.GetRecord(4), MakeRow({"Разность фаз XY, мкс", "0,00000", "0,00000"}));
    EXPECT_DOUBLE_EQ(analyzer.XParams().frequency.mean, 1 / (40 * 2.1333333333333324e-05));
}

TEST_F(PeriodicSignalsAnalyzerTest, LagOfThreeSamplesScalesWithTheVariantsSamplingPeriod)
{
    const auto x = synthetic::Sine(1000, 40, 20000);
    // Starting three samples earlier in the wave makes Y lag X. The phase is X minus Y and so
    // negative: 3 * 21.333 is 64 microseconds for the source variant and 3 * 170.667 is 512 for
    // the filtered one.
    const auto y = synthetic::Sine(1000, 40, 20000, 0.25 - 3);
    TSourceSignalsNewMmAnalyzer source;
    source.SetSignals({x, y});
    source.Analyze();
    EXPECT_EQ(Results(source).GetRecord(4)[1], "-64,00000");
    TFilteredSignalsNewMmAnalyzer filtered;
    filtered.SetSignals({x, y});
    filtered.Analyze();
    EXPECT_EQ(Results(filtered).GetRecord(4)[1], "-512,00000");
}

TEST_F(PeriodicSignalsAnalyzerTest, OldModuleRemovesTheOffsetBeforeCuttingHalfWaves)
{
    // A third of the amplitude as offset makes the half waves unequal unless removed.
    const auto x = synthetic::Sine(1000, 40, 30000, 0.25, 10000);
    TPeriodicSignalsOldMmAnalyzer old;
    old.SetSignals({x, x});
    old.Analyze();
    // This variant cuts at the raw zero. With an offset of a third of the amplitude the half waves
    // last about 24.3 and 15.7 samples instead of 20 each, which spreads the frequency.
    TSourceSignalsNewMmAnalyzer raw;
    raw.SetSignals({x, x});
    raw.Analyze();

    EXPECT_TRUE(old.RemovesDc());
    // The expected value is 781.25 Hz.
    EXPECT_NEAR(old.XParams().frequency.mean, 1 / (40 * 3.2e-05), 0.5);
    EXPECT_LT(old.XParams().frequency.standardDeviation, 1.0);
    EXPECT_NEAR(old.XParams().amplitude.mean, 30000, 30);
    // Cut at the raw zero, the half waves alternate in length.
    EXPECT_GT(raw.XParams().frequency.standardDeviation, 100.0);
}

TEST_F(PeriodicSignalsAnalyzerTest, FlatSignalsGiveZerosJudgedByTheirRanges)
{
    TSourceSignalsNewMmAnalyzer analyzer;
    TCheckers checkers;
    // Even ids are means and odd ids are spreads. A mean of 0 falls below 1, while a spread of 0
    // lies on the lower bound of its range, which counts as inside.
    for (std::uint32_t id = 0; id < 10; ++id)
        checkers.AddChecker(id, id % 2 ? TRangeChecker(0, 1) : TRangeChecker(1, 1e9));
    analyzer.SetCheckers(checkers);
    analyzer.SetSignals({std::vector<double>(1000, 0.0), std::vector<double>(1000, 0.0)});
    analyzer.Analyze();
    // Means below their ranges, spreads of 0 inside theirs.
    EXPECT_EQ(analyzer.GetChecksResults(),
              (VirualTableChecksResults{{false, false, false, false, false}, {true, true, true, true, true}}));
    TGridContainer report;
    analyzer.GetReport(report);
    ASSERT_EQ(report.GetRecordsCount(), 11u);
    // The value and its range are formatted separately: the amplitude has one decimal and the
    // phase five, but the bounds have two in both rows.
    EXPECT_EQ(report.GetRecord(1), MakeRow({"", "Амплитуда X, среднее, единиц АЦП", "0,0", "[1,00..1000000000,00]", "Мало"}));
    EXPECT_EQ(report.GetRecord(10), MakeRow({"", "Разность фаз XY, СКО, мкс", "0,00000", "[0,00..1,00]", "Ок"}));
}

TEST_F(PeriodicSignalsAnalyzerTest, NotANumberInOneSignalGivesNanVerdictsForItAndThePhase)
{
    TSourceSignalsNewMmAnalyzer analyzer;
    TCheckers checkers;
    for (std::uint32_t id = 0; id < 10; ++id)
        checkers.AddChecker(id, TRangeChecker(-1e9, 1e9));
    analyzer.SetCheckers(checkers);
    auto x = synthetic::Sine(1000, 40, 20000);
    // A single bad sample in X spoils all of X's values and the phase, which needs both signals. Y
    // keeps its normal verdicts.
    x[500] = std::numeric_limits<double>::quiet_NaN();
    analyzer.SetSignals({x, synthetic::Sine(1000, 40, 20000)});
    analyzer.Analyze();
    // Ids run in pairs of mean and spread: amplitude X, amplitude Y, frequency X, frequency Y,
    // phase.
    for (std::uint32_t id : {0, 1, 4, 5, 8, 9})
        EXPECT_EQ(analyzer.GetCheckers().GetResult(id), kCheckNotANumber) << id;
    for (std::uint32_t id : {2, 3, 6, 7})
        EXPECT_EQ(analyzer.GetCheckers().GetResult(id), kCheckOk) << id;
    EXPECT_EQ(Results(analyzer).GetRecord(0)[1], "NAN");
}

TEST_F(PeriodicSignalsAnalyzerTest, SignalCountIsChecked)
{
    TFilteredSignalsNewMmAnalyzer analyzer;
    try {
        analyzer.SetSignals({{1}, {2}, {3}});
        FAIL();
    } catch (const AnalyserAssertion& e) {
        EXPECT_EQ(e.Expression(), "false");
        EXPECT_EQ(e.File(), "MeasureModuleWizard\\PeriodicSignalsAnalyzer");
        // The path and number are fixed values that the count check has to go on reporting. Too
        // few signals, below, raise std::out_of_range instead.
        EXPECT_EQ(e.Line(), 31);
    }
    EXPECT_THROW(analyzer.SetSignals({{1}}), std::out_of_range);
}

TEST_F(PeriodicSignalsAnalyzerTest, AnalysingAgainGivesTheSameTables)
{
    TPeriodicSignalsOldMmAnalyzer analyzer;
    const auto x = synthetic::Sine(1000, 37, 20000);
    analyzer.SetSignals({x, synthetic::Sine(1000, 37, 15000, 1.0)});
    analyzer.Analyze();
    const TGridContainer first = Results(analyzer);
    // The second run must start from the same signals and rebuild its results. Values carried over
    // from the first run, or rows added to it, would show up as a difference.
    analyzer.Analyze();
    EXPECT_EQ(Results(analyzer), first);
    // Five quantities with a mean and a spread each make ten entries, and a repeated analysis does
    // not add more.
    EXPECT_EQ(analyzer.GetChecksDictionary().Size(), 10u);
}

} // namespace
