/*
 * Stateless helpers that scan a vector of samples and return a new value or list. Peak search is a
 * chain: CalculateDerivative gives the slope, FindZeroPoints its zeros, and FindPeaks turns those
 * into extremes of the original samples, from which FindHighestPeak or FindLowestPeak picks one.
 * The chain relies on the derivative having the same length and indices as the signal.
 */
#include "MeasureModuleWizard/SignalPrimitives.h"

#include <algorithm>
#include <cmath>
#include <limits>

TSignal::TSignal(const TSignal& other, std::uint32_t start)
{
    if (start < other.size())
        assign(other.begin() + start, other.end());
}

bool IsEqual(double a, double b)
{
    // The tolerance scales with the larger magnitude, so it vanishes near zero: compared with 0.0,
    // a finite value passes only if it is exactly zero.
    return std::fabs(a - b) <= std::max(std::fabs(a), std::fabs(b)) * std::numeric_limits<double>::epsilon();
}

std::uint8_t GetSign(double value) { return value >= 0.0 ? kSignZeroOrPositive : kSignNegative; }

double CalculateMean(const std::vector<double>& samples, std::size_t start, std::size_t count)
{
    if (count == 0)
        return 0.0;
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k)
        sum += samples.at(start + k);
    return sum / static_cast<double>(count);
}

double CalculateMean(const std::vector<double>& samples) { return CalculateMean(samples, 0, samples.size()); }

double CalculateStandardDeviation(const std::vector<double>& samples, std::size_t start, std::size_t count)
{
    if (count == 0)
        return 0.0;
    const double mean = CalculateMean(samples, start, count);
    double sum = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        const double deviation = samples.at(start + k) - mean;
        // Divides by count, not count - 1: samples 1 and 3 give 0.5 + 0.5 and a deviation of 1,
        // where CalculateStatistics gives about 1.414.
        sum += deviation * deviation / static_cast<double>(count);
    }
    return std::sqrt(sum);
}

double CalculateStandardDeviation(const std::vector<double>& samples)
{
    return CalculateStandardDeviation(samples, 0, samples.size());
}

TSignalPoint FindMaximum(const std::vector<double>& samples)
{
    // Only a strictly greater sample replaces the best, so the first of equal maxima wins. An
    // empty signal returns index 0 with the starting value -1e20.
    TSignalPoint best{0, -1e20};
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i] > best.value)
            best = TSignalPoint{static_cast<std::uint32_t>(i), samples[i]};
    return best;
}

TSignalPoint FindMinimum(const std::vector<double>& samples)
{
    TSignalPoint best{0, 1e20};
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i] < best.value)
            best = TSignalPoint{static_cast<std::uint32_t>(i), samples[i]};
    return best;
}

double CalculateEndsDifference(const std::vector<double>& samples)
{
    if (samples.empty())
        return 0.0;
    return std::fabs(samples.back() - samples.front());
}

std::uint32_t CalculateRiseTime(const std::vector<double>& samples, double settledValue)
{
    // Counts samples from the last one below 10 % to the first one above 90 % of the settled
    // value. For a settled value of 10 and samples 0, 0.5, 5, 9.5 these are indices 1 and 3, so
    // the result is 2.
    const double low = 0.1 * settledValue;
    const double high = 0.9 * settledValue;
    std::uint32_t lastLow = 0, highIndex = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] < low)
            lastLow = static_cast<std::uint32_t>(i);
        if (samples[i] > high) {
            highIndex = static_cast<std::uint32_t>(i);
            // Stopping here keeps later dips below the low level from moving lastLow.
            break;
        }
    }
    // If no sample exceeds the high level, highIndex is still 0. The second branch then returns
    // lastLow instead of letting the unsigned difference wrap.
    return highIndex >= lastLow ? highIndex - lastLow : lastLow - highIndex;
}

TSignal CalculateMovingAverage(const std::vector<double>& samples, std::uint32_t width)
{
    TSignal result;
    if (width == 0 || samples.size() <= width)
        return result;
    // The size test above keeps this unsigned subtraction from wrapping. Samples 1, 2, 3, 4 with
    // width 2 give 1.5 and 2.5; the window of 3 and 4 is not taken.
    const std::size_t count = samples.size() - width;
    result.reserve(count);
    for (std::size_t start = 0; start < count; ++start) {
        double sum = 0.0;
        for (std::size_t k = 0; k < width; ++k)
            sum += samples.at(start + k);
        result.push_back(sum / width);
    }
    return result;
}

TSignalPoint FindFirstBelow(const std::vector<double>& samples, double threshold)
{
    // The last sample is not examined. Without a hit the result is index 0 with value 0.0, so the
    // index alone does not tell a miss from a hit on the first sample.
    for (std::size_t i = 0; i + 1 < samples.size(); ++i)
        if (samples[i] < threshold)
            return TSignalPoint{static_cast<std::uint32_t>(i), samples[i]};
    return TSignalPoint{0, 0.0};
}

TSignal CalculateDerivative(const std::vector<double>& x)
{
    const std::size_t n = x.size();
    TSignal d(std::vector<double>(n, 0.0));
    if (n < 3)
        return d;
    // The ends have a neighbour on one side only, so they use a three-point one-sided difference
    // that is exact for a parabola. Samples 0, 1, 4 give 0, 2, 4. The spacing is taken as one
    // sample.
    d[0] = (-3 * x.at(0) + 4 * x.at(1) - x.at(2)) * 0.5;
    for (std::size_t i = 1; i + 1 < n; ++i)
        d[i] = (x.at(i + 1) - x.at(i - 1)) * 0.5;
    d[n - 1] = (x.at(n - 3) - 4 * x.at(n - 2) + 3 * x.at(n - 1)) * 0.5;
    return d;
}

TZeroPointCollection FindZeroPoints(const std::vector<double>& x, std::uint32_t start, std::uint32_t end)
{
    TZeroPointCollection points;
    // `end` is exclusive, and the first and last samples of the window serve only as neighbours: 0
    // and 5 examine indices 1 to 3. The 64-bit counter keeps i + 2 from wrapping near the top of
    // the 32-bit range.
    for (std::uint64_t i = std::uint64_t{start} + 1; i + 2 <= end; ++i) {
        const double prev = x.at(i - 1), cur = x.at(i), next = x.at(i + 1);
        const auto index = static_cast<std::uint32_t>(i);
        // An exact zero is recorded with the signs of its neighbours. The strict comparisons below
        // then ignore the sample after it, so 1, 0, -1 gives one point, not two.
        if (IsEqual(cur, 0.0))
            points.push_back(TZeroPoint{index, cur, GetSign(prev), GetSign(next)});
        else if (prev > 0 && cur < 0)
            points.push_back(TZeroPoint{index, cur, kSignZeroOrPositive, kSignNegative});
        else if (prev < 0 && cur > 0)
            points.push_back(TZeroPoint{index, cur, kSignNegative, kSignZeroOrPositive});
    }
    return points;
}

PeaksCollection FindPeaks(const std::vector<double>& samples, const TZeroPointCollection& derivativeZeroPoints)
{
    PeaksCollection peaks;
    for (const TZeroPoint& z : derivativeZeroPoints) {
        // Equal signs mean the slope did not turn. As zero counts as positive, a flat stretch
        // still gives one peak: slopes 1, 0, 0, -1 mark the second zero as a maximum, and -1, 0,
        // 0, 1 the first as a minimum.
        if (z.signBefore == z.signAfter)
            continue;
        const std::uint8_t kind = z.signBefore == kSignZeroOrPositive ? kPeakMaximum : kPeakMinimum;
        peaks.push_back(TPeak{z.index, samples.at(z.index), kind});
    }
    return peaks;
}

TPeak FindHighestPeak(const PeaksCollection& peaks)
{
    TPeak best{0, -1e20, kPeakMaximum};
    for (const TPeak& p : peaks)
        if (p.value > best.value)
            best = p;
    // An untouched starting value means there was nothing to choose from, and the default peak of
    // kind kPeakNone says so. Peaks of both kinds compete, and the winner keeps its own kind.
    return best.value == -1e20 ? TPeak{} : best;
}

TPeak FindLowestPeak(const PeaksCollection& peaks)
{
    TPeak best{0, 1e20, kPeakMinimum};
    for (const TPeak& p : peaks)
        if (p.value < best.value)
            best = p;
    return best.value == 1e20 ? TPeak{} : best;
}

std::vector<std::uint32_t> ToUIntVector(const std::vector<double>& samples)
{
    std::vector<std::uint32_t> words;
    words.reserve(samples.size());
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    for (double x : samples) {
        // Written as a negated range test so that NaN, which fails every comparison, lands here
        // too.
        if (!(x > -kLimit && x < kLimit)) {
            words.push_back(0);
            continue;
        }
        // Goes through the signed type because casting a negative double straight to an unsigned
        // one is undefined. 4294967301 keeps its low 32 bits and gives 5.
        words.push_back(static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(x))));
    }
    return words;
}
