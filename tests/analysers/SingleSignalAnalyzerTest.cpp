/*
 * Runs two analysers that each judge one signal by its mean and its deviation, and compares the
 * tables they fill. Data goes in as checkers and a list holding one signal; Analyze computes the
 * statistics and the verdicts, which the results table, the report and the check results then
 * present. The fixture fixes the decimal comma, because the expected cells are formatted text.
 */
#include <gtest/gtest.h>

#include <limits>

#include "MeasureModuleWizard/AnalyserAssert.h"
#include "MeasureModuleWizard/SingleSignalElementaryAnalyzer.h"
#include "platform/FormatFloat.h"

namespace {

class SingleSignalAnalyzerTest : public testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(','); }
    void TearDown() override { SetDecimalSeparator(saved_); }

    // Id 0 judges the mean and id 1 the deviation, the latter against 0..2. Checkers and signal
    // are both set before Analyze, which needs them for its verdicts.
    template <class Analyzer>
    static void Run(Analyzer& analyzer, const std::vector<double>& signal, double meanLow, double meanHigh)
    {
        TCheckers checkers;
        checkers.AddChecker(0, TRangeChecker(meanLow, meanHigh));
        checkers.AddChecker(1, TRangeChecker(0, 2));
        analyzer.SetCheckers(checkers);
        analyzer.SetSignals({signal});
        analyzer.Analyze();
    }

    char saved_ = DecimalSeparator();
};

TEST_F(SingleSignalAnalyzerTest, StaticRegulatorTables)
{
    TAmplitudeRegulatorStaticAnalyzer analyzer;
    // The mean is 2 and the sample deviation sqrt(2), printed as 1,4142136. The range 2..2 admits
    // exactly one value.
    Run(analyzer, {1, 3}, 2, 2); // a mean on the limits passes
    TGridContainer results;
    analyzer.GetResultsTable(results);
    ASSERT_EQ(results.GetRecordsCount(), 2u);
    EXPECT_EQ(results.GetRecord(0), MakeRow({"Среднее", "2,0000"}));
    EXPECT_EQ(results.GetRecord(1), MakeRow({"СКО", "1,4142136"}));
    EXPECT_EQ(analyzer.GetChecksResults(), (VirualTableChecksResults{{true, true}}));

    TGridContainer report;
    analyzer.GetReport(report);
    EXPECT_EQ(report.GetRecord(1), MakeRow({"", "Среднее", "2,0000", "[2,00..2,00]", "Ок"}));
    EXPECT_EQ(report.GetRecord(2), MakeRow({"", "СКО", "1,4142136", "[0,00..2,00]", "Ок"}));
}

TEST_F(SingleSignalAnalyzerTest, PhaseRegulatorLabelsCarryTheUnit)
{
    TPhaseRegulatorAnalyzer analyzer;
    // A mean of 0 misses 1..5 while a deviation of 0 fits 0..2, hence one failed check and one
    // passed.
    Run(analyzer, {}, 1, 5); // empty: zeros, judged as zeros
    TGridContainer results;
    analyzer.GetResultsTable(results);
    EXPECT_EQ(results.GetRecord(0), MakeRow({"Среднее, отсчетов", "0,0000"}));
    EXPECT_EQ(results.GetRecord(1), MakeRow({"СКО, отсчетов", "0,0000000"}));
    TGridContainer report;
    analyzer.GetReport(report);
    EXPECT_EQ(report.GetRecord(1),
              MakeRow({"", "Среднее , отсчетов периода дискретизации", "0,0000", "[1,00..5,00]", "Мало"}));
    EXPECT_EQ(analyzer.GetChecksResults(), (VirualTableChecksResults{{false, true}}));
}

TEST_F(SingleSignalAnalyzerTest, NotANumberSampleGivesTheNanVerdict)
{
    TPhaseRegulatorAnalyzer analyzer;
    // The range is wide enough for the finite samples, so a failed check can come from the NaN
    // alone.
    Run(analyzer, {1, std::numeric_limits<double>::quiet_NaN(), 3}, -100, 100);
    EXPECT_EQ(analyzer.GetCheckers().GetResult(0), kCheckNotANumber);
    TGridContainer results;
    analyzer.GetResultsTable(results);
    EXPECT_EQ(results.GetRecord(0)[1], "NAN");
    EXPECT_TRUE(analyzer.HasFailedChecks());
}

TEST_F(SingleSignalAnalyzerTest, SignalCountIsChecked)
{
    TAmplitudeRegulatorStaticAnalyzer analyzer;
    analyzer.SetSignals({{7, 7}});
    // An empty list gives a different exception from one signal too many, which raises the
    // analyser's own assertion.
    EXPECT_THROW(analyzer.SetSignals({}), std::out_of_range);
    try {
        analyzer.SetSignals({{1}, {2}});
        // FAIL records the failure and returns from the test, so the catch below does not hide it.
        FAIL();
    } catch (const AnalyserAssertion& e) {
        // File and line are compared as fixed values, so they belong to the assertion's expected
        // content.
        EXPECT_EQ(e.File(), "MeasureModuleWizard\\SingleSignalElementaryAnalyzer");
        EXPECT_EQ(e.Line(), 27);
    }
    analyzer.Analyze(); // the signal of before is still there
    EXPECT_EQ(analyzer.Statistics().mean, 7.0);
}

} // namespace
