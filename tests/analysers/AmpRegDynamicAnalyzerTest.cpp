/*
 * Drives the dynamic amplitude regulator analyser with synthetic steps, damped responses, level
 * signals and damaged signals, then checks its settled parts, states, tables and verdicts. The
 * fixture installs the comma and gives ids 0 to 7 very wide limits, so unless a test sets its own
 * limits a finite value passes and only one that could not be computed fails. Run passes the
 * amplitude signal first and the period signal second and then analyses; whatever a test reads
 * afterwards describes that last run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "MeasureModuleWizard/AmpRegDynamicAnalyzer.h"
#include "MeasureModuleWizard/AnalyserAssert.h"
#include "SyntheticSignals.h"
#include "platform/FormatFloat.h"

namespace {

class AmpRegDynamicAnalyzerTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetDecimalSeparator(',');
        TCheckers checkers;
        // Ids 0 to 3 judge the amplitude signal and 4 to 7 the period signal. An id left without
        // limits would fail its cell, so all eight are filled.
        for (std::uint32_t id = 0; id < 8; ++id)
            checkers.AddChecker(id, TRangeChecker(-1e6, 1e6));
        analyzer_.SetCheckers(checkers);
    }
    void TearDown() override { SetDecimalSeparator(saved_); }

    void Run(const std::vector<double>& amplitude, const std::vector<double>& period)
    {
        analyzer_.SetSignals({amplitude, period});
        analyzer_.Analyze();
    }
    TGridContainer Results() const
    {
        TGridContainer t;
        analyzer_.GetResultsTable(t);
        return t;
    }
    TGridContainer Report() const
    {
        TGridContainer t;
        analyzer_.GetReport(t);
        return t;
    }

    TAmpRegDynamicAnalyzer analyzer_;
    // Initialised when the fixture is constructed, which gtest does before SetUp, so it still
    // holds the separator that was in force before the comma.
    char saved_ = DecimalSeparator();
};

struct StepCase {
    const char* name;
    std::vector<double> signal;
    // Level and falling signals settle at 64, the first index the analyser can give; the rising
    // step settles at 75, once the smoothed response no longer climbs.
    std::uint32_t settledFrom;
    double mean, spread;
    double riseTime, overshoot;
};

TEST_F(AmpRegDynamicAnalyzerTest, StepResponses)
{
    const StepCase cases[] = {
        {"rising step", synthetic::Step(1000, 10, 0, 100), 75, 100, 0, 1, 0},
        {"falling step", synthetic::Step(1000, 10, 100, 0), 64, 0, 0, 0, 0},
        {"constant", std::vector<double>(1000, 42.0), 64, 42, 0, 0, 0},
    };
    for (const StepCase& c : cases) {
        // The same signal goes in twice, so one expected index serves both the amplitude and the
        // period side.
        Run(c.signal, c.signal);
        const TEstablishedSignal& settled = analyzer_.AmplitudeSettled();
        EXPECT_EQ(analyzer_.AmplitudeState(), StepResponseState::Analysed) << c.name;
        EXPECT_EQ(settled.StartIndex(), c.settledFrom) << c.name;
        // Small whole numbers sum and divide exactly in double, so the mean and spread of a
        // constant settled part are compared without a tolerance.
        EXPECT_EQ(settled.GetParams().mean, c.mean) << c.name;
        EXPECT_EQ(settled.GetParams().standardDeviation, c.spread) << c.name;
        EXPECT_EQ(settled.Overshoot(), c.overshoot) << c.name;
        // Row 2 is the rise time and column 1 the amplitude. The table holds text, so the expected
        // 1.0 is cut to an integer to become "1".
        EXPECT_EQ(Results().GetRecord(2)[1], std::to_string(static_cast<int>(c.riseTime))) << c.name;
        EXPECT_EQ(analyzer_.PeriodSettled().StartIndex(), c.settledFrom) << c.name;
    }
}

TEST_F(AmpRegDynamicAnalyzerTest, OvershootOfAResponseThatPeaksBeforeSettling)
{
    const auto response = synthetic::DampedStep(1000, 20, 1000, 5000, 120, 60);
    Run(response, synthetic::Step(1000, 10, 0, 100));
    const TEstablishedSignal& settled = analyzer_.AmplitudeSettled();
    const double mean = settled.GetParams().mean;
    // Settled where the smoothed response stops rising: the ringing after that
    // point belongs to the settled part and moves its mean a little.
    EXPECT_NEAR(mean, 5000, 50);
    // Only samples before the settled part count as the peak; later ringing already belongs to the
    // mean.
    const double highest = *std::max_element(response.begin(), response.begin() + settled.StartIndex());
    // The peak is taken one sample past the highest one, where the slope has turned.
    EXPECT_GT(settled.Overshoot(), 0.0);
    // Overshoot is a percentage of the settled mean, not of the step height: a peak of 6000 over a
    // mean of 5000 would be 20 percent, although the step itself is 4000.
    EXPECT_NEAR(settled.Overshoot(), (highest - mean) / mean * 100, 0.5);
    EXPECT_EQ(analyzer_.GetCheckers().GetResult(2), kCheckOk);
}

TEST_F(AmpRegDynamicAnalyzerTest, TablesHaveTheirFixedShape)
{
    // Both levels are exact in binary, so the expected texts do not depend on rounding.
    Run(synthetic::Step(1000, 10, 0, 100.5), synthetic::Step(1000, 10, 0, 0.125));
    const TGridContainer results = Results();
    EXPECT_EQ(results.GetHeader(), MakeRow({"Параметр", "AmplitudeX", "PeriodXMax"}));
    ASSERT_EQ(results.GetRecordsCount(), 4u);
    EXPECT_EQ(results.GetRecord(0), MakeRow({"Сред.установ., ед.АЦП", "100,5", "0,125"}));
    EXPECT_EQ(results.GetRecord(1), MakeRow({"СКО установ., ед.АЦП", "0", "0"}));
    EXPECT_EQ(results.GetRecord(2), MakeRow({"Время нарастания, отсчетов", "1", "1"}));
    EXPECT_EQ(results.GetRecord(3), MakeRow({"Перерегулирование, %", "0", "0"}));

    // The outer index is the signal and the inner one the table row, so the matrix is two by four.
    const VirualTableChecksResults& matrix = analyzer_.GetChecksResults();
    ASSERT_EQ(matrix.size(), 2u);
    EXPECT_EQ(matrix[0].size(), 4u);
    EXPECT_EQ(matrix[1].size(), 4u);

    const TGridContainer report = Report();
    ASSERT_EQ(report.GetRecordsCount(), 9u);
    const char* const order[] = {
        "Установившееся значение AmplitudeX, среднее, единиц АЦП", "Установившееся значение AmplitudeX, СКО, единиц АЦП",
        "Время нарастания AmplitudeX, отсчетов",                   "Перерегулирование AmplitudeX, %",
        "Установившееся значение PeriodXMax, среднее, единиц АЦП", "Установившееся значение PeriodXMax, СКО, единиц АЦП",
        "Время нарастания PeriodXMax, отсчетов",                   "Перерегулирование PeriodXMax, %",
    };
    // Record 0 is the header row, hence the shift by one. The four amplitude checks come before
    // the four period checks.
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(report.GetRecord(i + 1)[1], order[i]);
    // The report pads the mean to three decimals, while the results table prints the same value as
    // "100,5".
    EXPECT_EQ(report.GetRecord(1)[2], "100,500");
    EXPECT_EQ(report.GetRecord(3)[2], "1");
    EXPECT_EQ(report.GetRecord(3)[4], "Ок");
}

TEST_F(AmpRegDynamicAnalyzerTest, ChecksFollowTheirIds)
{
    // This list replaces the wide limits from SetUp, so ids that are not added here have none at
    // all.
    TCheckers checkers;
    checkers.AddChecker(3, TRangeChecker(5, 400)); // amplitude rise time
    checkers.AddChecker(0, TRangeChecker(90, 110)); // amplitude settled mean
    analyzer_.SetCheckers(checkers);
    Run(synthetic::Step(1000, 10, 0, 100), synthetic::Step(1000, 10, 0, 100));
    EXPECT_EQ(analyzer_.GetCheckers().GetResult(3), kCheckBelow); // a rise of one sample
    EXPECT_EQ(analyzer_.GetCheckers().GetResult(0), kCheckOk);
    // Rows mean, spread, rise time, overshoot: ids 0, 1, 3, 2; 1 and 2 have no limits.
    EXPECT_EQ(analyzer_.GetChecksResults()[0], (std::vector<bool>{true, false, false, false}));
}

TEST_F(AmpRegDynamicAnalyzerTest, ShortSignalsAreReportedAsTooShort)
{
    // 64 samples are one too few and 65 are enough, as the last case below shows. The two signals
    // are judged independently, so the period is still analysed.
    Run(synthetic::Step(64, 10, 0, 100), synthetic::Step(1000, 10, 0, 100));
    EXPECT_EQ(analyzer_.AmplitudeState(), StepResponseState::TooShort);
    EXPECT_EQ(analyzer_.PeriodState(), StepResponseState::Analysed);
    const TGridContainer results = Results();
    for (unsigned row = 0; row < 4; ++row)
        EXPECT_EQ(results.GetRecord(row)[1], "Сигнал слишком короткий");
    // A signal that is too short gets the not-a-number verdict on all four of its ids, even with
    // limits this wide.
    for (std::uint32_t id : {0, 1, 2, 3})
        EXPECT_EQ(analyzer_.GetCheckers().GetResult(id), kCheckNotANumber) << id;
    EXPECT_EQ(analyzer_.GetCheckers().GetResult(4), kCheckOk);
    EXPECT_EQ(Report().GetRecord(1)[2], "Сигнал слишком короткий");

    Run({}, {1, 2});
    EXPECT_EQ(analyzer_.PeriodState(), StepResponseState::TooShort);
    // 65 samples: one smoothed value, settled from the end of the window.
    Run(synthetic::Step(65, 10, 0, 100), synthetic::Step(65, 10, 0, 100));
    EXPECT_EQ(analyzer_.AmplitudeState(), StepResponseState::Analysed);
    EXPECT_EQ(analyzer_.AmplitudeSettled().StartIndex(), 64u);
}

TEST_F(AmpRegDynamicAnalyzerTest, NonFiniteSamplesGiveNanVerdicts)
{
    auto amplitude = synthetic::Step(1000, 10, 0, 100);
    // One infinite sample inside the settled part is enough to void the whole amplitude signal;
    // its mean then prints as "NAN" and not as the too-short message.
    amplitude[500] = std::numeric_limits<double>::infinity();
    Run(amplitude, synthetic::Step(1000, 10, 0, 100));
    EXPECT_EQ(analyzer_.AmplitudeState(), StepResponseState::NotFinite);
    for (std::uint32_t id : {0, 1, 2, 3})
        EXPECT_EQ(analyzer_.GetCheckers().GetResult(id), kCheckNotANumber) << id;
    EXPECT_EQ(Results().GetRecord(0)[1], "NAN");
    EXPECT_TRUE(analyzer_.HasFailedChecks());
}

TEST_F(AmpRegDynamicAnalyzerTest, LevelEndsWithAMovementBetweenGiveFiniteResults)
{
    // Same first and last sample: no step height to scale by.
    auto bump = std::vector<double>(1000, 10.0);
    // Samples 100 to 199 lie at 30 and the rest at 10. With the settled part starting at 64, the
    // bump falls inside it and lifts the mean to about 12.1: 10 + 100 * 20 / 936.
    for (std::size_t i = 100; i < 200; ++i)
        bump[i] = 30.0;
    Run(bump, bump);
    EXPECT_EQ(analyzer_.AmplitudeSettled().StartIndex(), 64u);
    EXPECT_TRUE(std::isfinite(analyzer_.AmplitudeSettled().GetParams().mean));
    EXPECT_FALSE(analyzer_.HasFailedChecks());
}

TEST_F(AmpRegDynamicAnalyzerTest, SignalCountIsChecked)
{
    Run(synthetic::Step(1000, 10, 0, 100), synthetic::Step(1000, 10, 0, 100));
    try {
        analyzer_.SetSignals({{1}, {2}, {3}});
        FAIL();
    } catch (const AnalyserAssertion& e) {
        EXPECT_EQ(e.File(), "MeasureModuleWizard\\AmpRegDynamicAnalyzer");
        // The expected path has backslashes and no extension, so a plain __FILE__ would not give
        // it; a change to the count check must keep reporting this path and number.
        EXPECT_EQ(e.Line(), 33);
    }
    // Too few signals raise a different exception from too many. In both cases the stored pair
    // must stay untouched, which the analysis below relies on.
    EXPECT_THROW(analyzer_.SetSignals({{1}}), std::out_of_range);
    analyzer_.Analyze(); // the earlier signals are intact
    EXPECT_EQ(analyzer_.AmplitudeSettled().StartIndex(), 75u);
}

} // namespace
