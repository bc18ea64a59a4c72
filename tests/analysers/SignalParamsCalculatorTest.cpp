/*
 * Checks the measuring of periodic signals: statistics, zero crossings, frequency, amplitude,
 * phase difference and DC level. The calculator takes samples and a sampling interval, finds the
 * zero crossings, and derives periods and half-wave extremes from them. It keeps the crossings
 * between calls, so several tests change the signal after a first query and expect the crossings
 * to be found anew. Sines with a known period and offset supply the expected numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MeasureModuleWizard/SignalParamsCalculator.h"
#include "SyntheticSignals.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CalculateStatistics, UsesTheSampleStandardDeviation)
{
    struct Case {
        std::vector<double> values;
        std::uint32_t count;
        double minimum, maximum, mean, deviation;
    };
    // In the last row the mean is 16 / 4 = 4 and the deviations are -1, -5, 3 and 3. Their squares
    // sum to 44, which is divided by 3, one less than the count. With a single value that divisor
    // would be zero, so the deviation is expected to be 0.
    const Case cases[] = {
        {{}, 0, 0, 0, 0, 0},
        {{5}, 1, 5, 5, 5, 0},
        {{1, 3}, 2, 1, 3, 2, std::sqrt(2.0)},
        {{3, -1, 7, 7}, 4, -1, 7, 4, std::sqrt(((1.0 + 25 + 9 + 9)) / 3)},
    };
    for (const Case& c : cases) {
        const tSignalStatistics s = CalculateStatistics(c.values);
        EXPECT_EQ(s.count, c.count);
        EXPECT_DOUBLE_EQ(s.minimum, c.minimum);
        EXPECT_DOUBLE_EQ(s.maximum, c.maximum);
        EXPECT_DOUBLE_EQ(s.mean, c.mean);
        EXPECT_DOUBLE_EQ(s.standardDeviation, c.deviation);
    }
}

TEST(CalculateStatistics, NotANumberMakesTheMeanNotANumberAndTheDeviationZero)
{
    const tSignalStatistics s = CalculateStatistics({1, kNaN, 3});
    EXPECT_TRUE(std::isnan(s.mean));
    // A deviation of 0 is therefore no proof of steady samples; the mean has to be looked at as
    // well.
    EXPECT_EQ(s.standardDeviation, 0.0);
}

TEST(SignalParamsCalculator, SineGivesItsFrequencyAndAmplitude)
{
    const double dt = 1e-4, amplitude = 10000;
    TSignalParamsCalculator calc(synthetic::Sine(1000, 40, amplitude), dt);
    const tSignalParams p = calc.CalculateSignalParams();

    const auto& crossings = calc.Crossings();
    // Stops the test here if crossings are lacking, since the lines below index into the list.
    ASSERT_GE(crossings.size(), 3u);
    EXPECT_EQ(crossings[0].index, 0); // from the zero history; ignored
    // Starts at 2 to leave out the gap that begins at the ignored crossing. Half of a 40-sample
    // period is 20 samples.
    for (std::size_t i = 2; i < crossings.size(); ++i)
        EXPECT_EQ(crossings[i].index - crossings[i - 1].index, 20);

    EXPECT_EQ(p.period.count % 2, 0u);
    EXPECT_DOUBLE_EQ(p.period.mean, 40 * dt);
    // 40 samples of 0.1 ms make a period of 4 ms, so 250 Hz.
    EXPECT_DOUBLE_EQ(p.frequency.mean, 1 / (40 * dt));
    EXPECT_NEAR(p.frequency.standardDeviation, 0.0, 1e-9);
    // The highest samples lie a quarter sample off the peak.
    const double sampledPeak = amplitude * std::cos(2 * synthetic::kPi * 0.25 / 40);
    // The peak of the sine falls at i + 0.25 = 10, and the nearest sample, i = 10, is a quarter
    // sample late. That gives 10000 * cos(0.0393), about 9992.29, and the trough is missed by the
    // same amount.
    EXPECT_NEAR(p.amplitude.mean, sampledPeak, 1e-6);
    EXPECT_NEAR(p.maxima.mean, sampledPeak, 1e-6);
    EXPECT_NEAR(p.minima.mean, -sampledPeak, 1e-6);
}

TEST(SignalParamsCalculator, PhaseDifferencesOfIdenticalAndShiftedSignals)
{
    const double dt = 2e-5;
    const auto x = synthetic::Sine(1000, 40, 5000);
    {
        TSignalParamsCalculator a(x, dt), b(x, dt);
        const auto phases = a.CalculatePhaseDifferences(b);
        // Without this the loop would pass on an empty list and prove nothing.
        ASSERT_FALSE(phases.empty());
        for (double d : phases)
            EXPECT_EQ(d, 0.0);
    }
    {
        // Lowering the phase by 3 gives y[i] = x[i - 3], so the crossings of y come three samples
        // later than those of x.
        const auto y = synthetic::Sine(1000, 40, 5000, 0.25 - 3); // lags by three samples
        TSignalParamsCalculator a(x, dt), b(y, dt);
        const auto phases = a.CalculatePhaseDifferences(b);
        ASSERT_FALSE(phases.empty());
        // The difference is the calculator's own crossing minus that of its argument, in
        // microseconds: -3 samples of 20 us make -60.
        for (double d : phases)
            EXPECT_NEAR(d, -3 * dt * 1e6, 1e-9);
    }
}

TEST(SignalParamsCalculator, TooFewCrossingsGiveZeroStatistics)
{
    // Two crossings: the one at index 0 and one fall.
    TSignalParamsCalculator calc({5, 6, 7, -1, -2, -3}, 1e-3);
    // With the crossing at index 0 left out, the fall at index 3 stands alone. One crossing bounds
    // no half wave, so there is nothing to average.
    const tSignalParams p = calc.CalculateSignalParams();
    EXPECT_EQ(calc.Crossings().size(), 2u);
    EXPECT_EQ(p.amplitude.count, 0u);
    EXPECT_EQ(p.frequency.mean, 0.0);
}

TEST(SignalParamsCalculator, DcLevelOfAConstantIsThatConstantAndRemovingItLeavesNoCrossings)
{
    TSignalParamsCalculator calc(std::vector<double>(200, 123.0), 1e-3);
    // The filter starts from the first sample, so a constant input leaves it unmoved and the
    // result is exact. After the subtraction the samples are zeros, which do not differ in sign
    // from the detector's zero history.
    EXPECT_EQ(calc.EstimateDcLevel(6), 123.0);
    calc.RemoveDcLevel(calc.EstimateDcLevel(6));
    EXPECT_TRUE(calc.GetZeroCrossings().Crossings().empty());
}

TEST(SignalParamsCalculator, DcLevelEdgeCases)
{
    EXPECT_EQ(TSignalParamsCalculator({}, 1.0).EstimateDcLevel(6), 0.0);
    // With zero passes nothing is smoothed and the last sample comes back, because the estimate is
    // the final value of the filtered signal.
    EXPECT_EQ(TSignalParamsCalculator({1, 2, 9}, 1.0).EstimateDcLevel(0), 9.0);
    // One pass of the first-order filter by hand: y1 = 1 + (2 - 1) * 0.0125.
    EXPECT_DOUBLE_EQ(TSignalParamsCalculator({1, 2}, 1.0).EstimateDcLevel(1), 1.0125);
    // A sine on an offset: six passes leave the offset, but for a little of
    // the first sample, from which every pass starts again.
    TSignalParamsCalculator sine(synthetic::Sine(1000, 40, 1000, 0.25, 300), 1.0);
    EXPECT_NEAR(sine.EstimateDcLevel(6), 300.0, 2.0);
}

TEST(SignalParamsCalculator, PeriodToFrequency)
{
    TSignalParamsCalculator calc({}, 0.001);
    // The period is counted in samples: 4 samples of 0.001 s give 1 / 0.004 = 250. A zero period
    // gives 0 instead of a division by zero.
    EXPECT_EQ(calc.PeriodToFrequency(0.0), 0.0);
    EXPECT_DOUBLE_EQ(calc.PeriodToFrequency(4.0), 250.0);
    EXPECT_EQ(TSignalParamsCalculator({}, 0.0).PeriodToFrequency(0.0), 0.0);
}

TEST(SignalParamsCalculator, SetSignalFromFloatsWidensEachValue)
{
    // Both values are exact in single and double precision, so the widened samples can be compared
    // for equality.
    const float samples[] = {0.5f, -1.25f};
    // The 9 must be gone afterwards: the new samples replace the old ones rather than being
    // appended.
    TSignalParamsCalculator calc({9}, 1.0);
    calc.SetSignalFromFloats(samples, 2);
    EXPECT_EQ(calc.Samples(), (std::vector<double>{0.5, -1.25}));
    calc.SetSignalFromFloats(samples, 0);
    EXPECT_TRUE(calc.Samples().empty());
}

TEST(SignalParamsCalculator, SamplesEnterTheDetectorTruncatedAndSaturated)
{
    struct Case {
        double sample;
        std::int32_t input;
    };
    // Converting a double that int32 cannot hold is undefined behaviour in C++, so large values
    // have to be limited before the cast and NaN needs its own answer, 0.
    for (const Case c : {Case{2.9, 2}, Case{-2.9, -2}, Case{3e9, INT32_MAX}, Case{-3e9, INT32_MIN},
                         Case{1e300, INT32_MAX}, Case{-INFINITY, INT32_MIN}, Case{kNaN, 0}})
        EXPECT_EQ(SampleToDetectorInput(c.sample), c.input) << c.sample;
}

TEST(SignalParamsCalculator, NonFiniteSamplesGiveNotANumberResults)
{
    auto x = synthetic::Sine(400, 40, 1000);
    // One NaN is enough to spoil the means. Unlike CalculateStatistics, which gives deviation 0
    // for such input, the frequency deviation here is NaN too, and the phase list comes back empty
    // rather than filled with NaN.
    x[100] = kNaN;
    TSignalParamsCalculator calc(x, 1e-4), other(synthetic::Sine(400, 40, 1000), 1e-4);
    const tSignalParams p = calc.CalculateSignalParams();
    EXPECT_TRUE(std::isnan(p.amplitude.mean));
    EXPECT_TRUE(std::isnan(p.frequency.standardDeviation));
    EXPECT_TRUE(calc.CalculatePhaseDifferences(other).empty());
}

} // namespace

namespace {

TEST(SignalParamsCalculator, SignalsLongerThanTheDetectorsIndexStayInsideTheSamples)
{
    // Indices wrap at 65536 inside the detector; every sample read stays in the signal.
    TSignalParamsCalculator a(synthetic::Sine(70000, 400, 1000), 1e-5), b(synthetic::Sine(70000, 400, 1000), 1e-5);
    const tSignalParams p = a.CalculateSignalParams();
    // 400 samples of 10 us make 4 ms, so 250 Hz. The tolerance is 2 percent, not the near equality
    // asked of the shorter sine.
    EXPECT_NEAR(p.frequency.mean, 250.0, 5.0);
    EXPECT_FALSE(a.CalculatePhaseDifferences(b).empty());
}

TEST(SignalParamsCalculator, ANewSignalForgetsTheCrossingsOfTheOldOne)
{
    const double dt = 1e-4;
    const std::vector<double> shorter = synthetic::Sine(200, 40, 3000);
    const std::vector<float> shorterFloats(shorter.begin(), shorter.end());
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Both forms of
        // the signal are passed, and each lambda uses the one its setter takes.
        void (*setShorter)(TSignalParamsCalculator&, const std::vector<double>&, const std::vector<float>&);
    };
    const Case cases[] = {
        {"SetSignal", [](TSignalParamsCalculator& c, const std::vector<double>& d, const std::vector<float>&) {
             c.SetSignal(d);
         }},
        {"SetSignalFromFloats",
         [](TSignalParamsCalculator& c, const std::vector<double>&, const std::vector<float>& f) {
             c.SetSignalFromFloats(f.data(), static_cast<std::int32_t>(f.size()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSignalParamsCalculator calc(synthetic::Sine(1000, 40, 10000), dt);
        // Measuring the long signal first fills the stored crossings, up to about index 980. If a
        // setter kept them, they would point past the end of the 200 new samples.
        ASSERT_GT(calc.CalculateSignalParams().period.count, 20u);
        c.setShorter(calc, shorter, shorterFloats);
        const tSignalParams p = calc.CalculateSignalParams();
        TSignalParamsCalculator fresh(shorter, dt);
        const tSignalParams expected = fresh.CalculateSignalParams();
        EXPECT_EQ(calc.Crossings().size(), fresh.Crossings().size());
        EXPECT_EQ(p.period.count, expected.period.count);
        // The float route rounds the samples to single precision, which near 3000 costs up to
        // about 0.0001, so exact equality cannot be asked for.
        EXPECT_NEAR(p.amplitude.mean, expected.amplitude.mean, 1e-3);
    }
}

TEST(SignalParamsCalculator, RemovingTheDcLevelAfterACrossingQueryFindsTheCrossingsAgain)
{
    // Every sample positive: the only crossing is the first sample's.
    TSignalParamsCalculator calc(synthetic::Sine(1000, 40, 1000, 0.25, 5000), 1e-4);
    EXPECT_EQ(calc.GetZeroCrossings().Crossings().size(), 1u);
    calc.RemoveDcLevel(5000);
    // 25 periods with two crossings each give about 50. Had the crossings of the earlier query
    // been kept, the size would still be 1.
    EXPECT_GT(calc.GetZeroCrossings().Crossings().size(), 40u);
}

} // namespace
