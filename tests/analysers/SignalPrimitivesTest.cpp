/*
 * Checks the small numeric functions on sample vectors, then the two signal classes that combine
 * them. Derivatives lead to zero points, zero points to peaks, and the highest peak of a reference
 * signal to the overshoot of its settled part. That chain sets an order of calls: FindPeaks on the
 * reference and Calculate on the settled part come before CalculateOvershoot. Many cases fix what
 * is returned when there is nothing to find.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "MeasureModuleWizard/EstablishedSignal.h"
#include "MeasureModuleWizard/SignalPrimitives.h"

namespace {

using V = std::vector<double>;

TEST(SignalPrimitives, IsEqualIsRelativeToMachineEpsilon)
{
    // One machine epsilon above 1 still counts as equal, while 4.5e-16, about two, does not.
    // Because the tolerance scales with the operands, even 1e-300 differs from zero.
    EXPECT_TRUE(IsEqual(1.0, 1.0 + 2.220446049250313e-16));
    EXPECT_FALSE(IsEqual(1.0, 1.0 + 4.5e-16));
    EXPECT_FALSE(IsEqual(1e-300, 0.0));
    EXPECT_TRUE(IsEqual(0.0, 0.0));
}

TEST(SignalPrimitives, MeanAndPopulationDeviationOverWindows)
{
    // Divides by the count: sqrt((1 + 1) / 2) = 1. CalculateStatistics divides by one less and
    // gives sqrt(2) for the same samples.
    EXPECT_DOUBLE_EQ(CalculateStandardDeviation(V{1, 3}), 1.0);
    EXPECT_DOUBLE_EQ(CalculateMean(V{1, 2, 3, 10}, 1, 2), 2.5);
    // A window is a start and a length. An empty one may begin right at the end and gives 0, but 1
    // + 2 passes the end of two samples and throws.
    EXPECT_EQ(CalculateMean(V{1, 2}, 2, 0), 0.0);
    EXPECT_EQ(CalculateStandardDeviation(V{}, 0, 0), 0.0);
    EXPECT_THROW(CalculateMean(V{1, 2}, 1, 2), std::out_of_range);
    EXPECT_THROW(CalculateStandardDeviation(V{1, 2}, 2, 1), std::out_of_range);
}

TEST(SignalPrimitives, ExtremesTakeTheFirstOfEqualValues)
{
    const TSignalPoint max = FindMaximum(V{3, 7, 7, 1});
    EXPECT_EQ(max.index, 1u);
    EXPECT_EQ(max.value, 7.0);
    const TSignalPoint min = FindMinimum(V{3, 7, 7, 1});
    EXPECT_EQ(min.index, 3u);
    EXPECT_EQ(min.value, 1.0);
    // No samples leave values of -1e20 and 1e20, so a caller with possibly empty input has to
    // expect them.
    EXPECT_EQ(FindMaximum(V{}).value, -1e20);
    EXPECT_EQ(FindMinimum(V{}).value, 1e20);
    EXPECT_EQ(CalculateEndsDifference(V{}), 0.0);
    EXPECT_EQ(CalculateEndsDifference(V{5, 0, 2}), 3.0);
}

TEST(SignalPrimitives, RiseTime)
{
    struct Case {
        V samples;
        double settled;
        std::uint32_t rise;
    };
    // The result is the first high index less the last low one, 3 - 1 = 2 in the first row. In the
    // second row 0.2 at index 3 is not low, or the result would be 3.
    const Case cases[] = {
        {{0, 0, 0.5, 0.95, 1}, 1, 2},      // last low 1, first high 3
        {{0, 0.5, 0, 0.2, 0.5}, 1, 2},     // never high: the last low index
        {{}, 1, 0},
        {{5, 5, 5}, 5, 0},                 // above the high threshold at once
        {{0, 0, 0, 0, 100, 100}, 100, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateRiseTime(c.samples, c.settled), c.rise);
}

TEST(SignalPrimitives, MovingAverageGivesOneValueFewerThanItCould)
{
    // Five samples have four windows of two, yet the last, (4 + 5) / 2 = 4.5, is left out. The
    // length is the sample count less the window, so a window of 5 gives nothing.
    EXPECT_EQ(CalculateMovingAverage(V{1, 2, 3, 4, 5}, 2), (V{1.5, 2.5, 3.5}));
    EXPECT_TRUE(CalculateMovingAverage(V{1, 2, 3, 4, 5}, 5).empty());
    EXPECT_TRUE(CalculateMovingAverage(V{1, 2, 3}, 0).empty());
}

TEST(SignalPrimitives, FirstBelowNeverExaminesTheLastSample)
{
    // The 0 at the end is below 1 but is not looked at. Finding nothing gives index 0 and value 0,
    // although the sample at index 0 is 5, so the index alone does not tell a hit from a miss.
    const TSignalPoint p = FindFirstBelow(V{5, 4, 0}, 1);
    EXPECT_EQ(p.index, 0u);
    EXPECT_EQ(p.value, 0.0);
    const TSignalPoint q = FindFirstBelow(V{5, -4, 0}, 1);
    EXPECT_EQ(q.index, 1u);
    EXPECT_EQ(q.value, -4.0);
}

TEST(SignalPrimitives, Derivative)
{
    // The inner values are central differences, (4 - 0) / 2 = 2 and (9 - 1) / 2 = 4. The ends
    // continue that line to 0 and 6 instead of using the one-sided steps 1 and 5. Two samples give
    // zeros, not their slope.
    EXPECT_EQ(CalculateDerivative(V{0, 1, 4, 9}), (V{0, 2, 4, 6}));
    EXPECT_EQ(CalculateDerivative(V{3, 4}), (V{0, 0}));
}

TEST(SignalPrimitives, ZeroPointsAndPeaks)
{
    // Derivative of a hump: rises, is exactly zero twice, falls, then rises.
    const V derivative{1, 2, 0, 0, -1, -2, 1, 2};
    const TZeroPointCollection z = FindZeroPoints(derivative, 0, static_cast<std::uint32_t>(derivative.size()));
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[0].index, 2u); // touch: signs 1 and 1
    EXPECT_EQ(z[0].signBefore, z[0].signAfter);
    EXPECT_EQ(z[1].index, 3u); // exact zero, falling on: 1 then 2
    EXPECT_EQ(z[1].signBefore, kSignZeroOrPositive);
    EXPECT_EQ(z[1].signAfter, kSignNegative);
    EXPECT_EQ(z[2].index, 6u); // rising crossing
    EXPECT_EQ(z[2].signBefore, kSignNegative);

    const V samples{0, 1, 2, 9, 8, 4, 3, 5};
    // Three zero points give two peaks, because the touch at index 2 has the same sign on both
    // sides. Positive to negative is a maximum, samples[3] = 9, and negative to positive a
    // minimum, samples[6] = 3.
    const PeaksCollection peaks = FindPeaks(samples, z);
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_EQ(peaks[0].kind, kPeakMaximum);
    EXPECT_EQ(peaks[0].value, 9.0);
    EXPECT_EQ(peaks[1].kind, kPeakMinimum);
    EXPECT_EQ(peaks[1].value, 3.0);
    EXPECT_EQ(FindHighestPeak(peaks).value, 9.0);
    EXPECT_EQ(FindLowestPeak(peaks).value, 3.0);

    EXPECT_THROW(FindZeroPoints(derivative, 0, 20), std::out_of_range);
}

TEST(SignalPrimitives, PeakSearchWithoutPeaksGivesTheDefaultPeak)
{
    // -1e21 lies below the -1e20 that FindMaximum gives for no samples. A peak that low does not
    // win, and the default peak is returned.
    const TPeak none = FindHighestPeak({TPeak{4, -1e21, kPeakMinimum}});
    EXPECT_EQ(none.kind, kPeakNone);
    EXPECT_EQ(none.index, 0u);
    EXPECT_EQ(none.value, 0.0);
    EXPECT_EQ(FindLowestPeak({}).kind, kPeakNone);
    // Any kind wins by value.
    EXPECT_EQ(FindHighestPeak({TPeak{4, 3.0, kPeakMinimum}}).kind, kPeakMinimum);
}

TEST(SignalPrimitives, ToUIntVectorTruncatesAndWraps)
{
    // Fractions are cut off and whole values wrap modulo 2^32: -1 becomes 4294967295 and 2^32 + 7
    // becomes 7. Casting a negative double straight to unsigned is undefined in C++.
    EXPECT_EQ(ToUIntVector(V{2.9, -1.0, 4294967296.0 + 7, 0.0}), (std::vector<std::uint32_t>{2, 4294967295u, 7, 0}));
    // What no integer can hold counts as a word with no bit set.
    EXPECT_EQ(ToUIntVector(V{std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300}),
              (std::vector<std::uint32_t>{0, 0, 0}));
}

TEST(RealSignal, CutsCalculatesAndScales)
{
    TRealSignal s(V{1, 2, 3, 4});
    const TRealSignal tail(s, 2);
    EXPECT_EQ(tail.GetSamples(), (V{3, 4}));
    // A start beyond the end gives an empty signal instead of an exception.
    EXPECT_TRUE(TRealSignal(s, 9).GetSamples().empty());

    s.Calculate();
    EXPECT_EQ(s.GetParams().maximum.index, 3u);
    EXPECT_EQ(s.GetParams().minimum.value, 1.0);
    EXPECT_DOUBLE_EQ(s.GetParams().mean, 2.5);
    EXPECT_DOUBLE_EQ(s.GetParams().standardDeviation, std::sqrt(1.25));

    // The expected samples are the old ones divided by 6, here 8 - 2. They are scaled but not
    // shifted, so the lowest does not become 0.
    const TRealSignal n = TRealSignal(V{2, 4, 8}).Normalize();
    EXPECT_EQ(n.GetSamples(), (V{1 / 3.0, 2 / 3.0, 4 / 3.0}));
    EXPECT_EQ(n.GetParams().mean, 0.0); // new signals start without results
}

TEST(EstablishedSignal, OvershootOfTheReferencesHighestPeak)
{
    // Rises to 120, then settles at 100. The peak is taken at the first sample
    // whose derivative is negative, 110, one after the highest sample.
    TRealSignal response(V{0, 50, 100, 120, 110, 100, 100, 100, 100, 100});
    // Around the top the derivative is (110 - 100) / 2 = 5 at index 3 and (100 - 120) / 2 = -10 at
    // index 4, which is why the peak lands on 4.
    response.FindPeaks(0, 8);
    ASSERT_EQ(response.GetParams().highestPeak.kind, kPeakMaximum);
    EXPECT_EQ(response.GetParams().highestPeak.index, 4u);
    TEstablishedSignal settled(&response, 5);
    settled.Calculate();
    settled.CalculateOvershoot();
    // The part from index 5 on has mean 100, so the overshoot is (110 - 100) / 100, in percent.
    EXPECT_DOUBLE_EQ(settled.GetEstablishing().value, 10.0);
    EXPECT_EQ(settled.GetEstablishing().index, 5u);
}

TEST(EstablishedSignal, OvershootIsZeroWithoutMaximumZeroMeanOrReference)
{
    TRealSignal rising(V{0, 10, 20, 30, 40, 50});
    rising.FindPeaks(0, 6);
    TEstablishedSignal settled(&rising, 3);
    settled.Calculate();
    settled.CalculateOvershoot();
    EXPECT_EQ(settled.Overshoot(), 0.0);

    // There is a peak of 5 here, but the samples from index 3 on have mean 0. Overshoot relative
    // to that mean would divide by zero, so 0 is expected.
    TRealSignal peakThenZero(V{0, 5, 0, 0, 0, 0});
    peakThenZero.FindPeaks(0, 5);
    TEstablishedSignal zeroMean(&peakThenZero, 3);
    zeroMean.Calculate();
    zeroMean.CalculateOvershoot();
    EXPECT_EQ(zeroMean.Overshoot(), 0.0);

    TEstablishedSignal none;
    none.CalculateOvershoot();
    EXPECT_EQ(none.Overshoot(), 0.0);
}

} // namespace
