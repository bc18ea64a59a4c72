// What every analyser shares, seen through the simplest one.
#include <gtest/gtest.h>

#include "MeasureModuleWizard/SingleSignalElementaryAnalyzer.h"

namespace {

// Id 0 is the mean and id 1 the spread in the static regulator analyser used throughout these
// tests.
TCheckers MeanAndSpreadLimits(double meanLow, double meanHigh, double sdLow, double sdHigh)
{
    TCheckers checkers;
    checkers.AddChecker(0, TRangeChecker(meanLow, meanHigh));
    checkers.AddChecker(1, TRangeChecker(sdLow, sdHigh));
    return checkers;
}

TEST(AnalyzerFramework, NeverAnalysedHasNoFailedChecks)
{
    TAmplitudeRegulatorStaticAnalyzer analyzer;
    // Before the first analysis the matrix is empty and nothing counts as failed, so a false here
    // does not mean that the signal passed.
    EXPECT_FALSE(analyzer.HasFailedChecks());
    EXPECT_TRUE(analyzer.GetChecksResults().empty());
}

TEST(AnalyzerFramework, AnIdWithoutLimitsFailsItsCell)
{
    TAmplitudeRegulatorStaticAnalyzer analyzer;
    TCheckers onlyMean;
    onlyMean.AddChecker(0, TRangeChecker(0, 10));
    analyzer.SetCheckers(onlyMean);
    analyzer.SetSignals({{5, 5, 5}});
    analyzer.Analyze();
    // The spread of three equal samples is 0, but id 1 has no limits, so its cell is false and the
    // whole analysis counts as failed.
    EXPECT_EQ(analyzer.GetChecksResults(), (VirualTableChecksResults{{true, false}}));
    EXPECT_TRUE(analyzer.HasFailedChecks());
}

TEST(AnalyzerFramework, SetCheckersReplacesTheWholeList)
{
    TAmplitudeRegulatorStaticAnalyzer analyzer;
    analyzer.SetCheckers(MeanAndSpreadLimits(0, 1, 0, 1));
    // The first limits would reject a mean of 15. Passing with a size of 2 shows that the old
    // entries are gone rather than kept beside the new ones.
    analyzer.SetCheckers(MeanAndSpreadLimits(10, 20, 0, 1));
    analyzer.SetSignals({{15, 15}});
    analyzer.Analyze();
    EXPECT_FALSE(analyzer.HasFailedChecks());
    EXPECT_EQ(analyzer.GetCheckers().Size(), 2u);
}

TEST(AnalyzerFramework, ReportAppendsTheChecksTableEachTime)
{
    TAmplitudeRegulatorStaticAnalyzer analyzer;
    analyzer.SetCheckers(MeanAndSpreadLimits(0, 10, 0, 1));
    analyzer.SetSignals({{1, 3}});
    analyzer.Analyze();

    TGridContainer report;
    report.AddRecord(MakeRow({"earlier"}));
    analyzer.GetReport(report);
    ASSERT_EQ(report.GetRecordsCount(), 4u); // earlier row, header row, two checks
    EXPECT_EQ(report.GetRecord(0)[0], "earlier");
    EXPECT_EQ(report.GetRecord(1), MakeRow({"", "Параметр", "Значение", "Диапазон", "Проверка"}));
    analyzer.GetReport(report);
    // Each call adds three rows, a header and two checks: 1 + 3 + 3 = 7.
    EXPECT_EQ(report.GetRecordsCount(), 7u);
}

TEST(AnalyzerFramework, DefectsRowFollowsTheChecksWhenReported)
{
    TAmplitudeRegulatorStaticAnalyzer analyzer;
    EXPECT_FALSE(analyzer.SetUserEnteredEffects(true, ""));
    TGridContainer report;
    analyzer.GetReport(report);
    // The report works without an analysis: the header and both check rows are there, and the
    // defects row comes last.
    ASSERT_EQ(report.GetRecordsCount(), 4u);
    EXPECT_EQ(report.GetRecord(3), MakeRow({"", "Обнаруженные дефекты:", ""}));

    EXPECT_FALSE(analyzer.SetUserEnteredEffects(true, "трещина"));
    // No defect reported: the earlier explanation stays but is not printed.
    EXPECT_TRUE(analyzer.SetUserEnteredEffects(false, "ignored"));
    EXPECT_EQ(analyzer.GetUserEnteredEffects().explanation, "трещина");
    TGridContainer clean;
    analyzer.GetReport(clean);
    EXPECT_EQ(clean.GetRecordsCount(), 3u);
}

TEST(AnalyzerFramework, GetResultsTableReplacesTheTarget)
{
    TAmplitudeRegulatorStaticAnalyzer analyzer;
    analyzer.SetSignals({{1, 3}});
    analyzer.Analyze();
    TGridContainer target;
    target.SetHeader(MakeRow({"old"}));
    target.AddRecord(MakeRow({"old"}));
    // Header and rows are both replaced here, unlike GetReport, which keeps what the table already
    // holds.
    analyzer.GetResultsTable(target);
    EXPECT_EQ(target.GetHeader(), MakeRow({"Параметр", "Значение"}));
    EXPECT_EQ(target.GetRecordsCount(), 2u);
}

} // namespace
