/*
 * Reduces a sequence to its count, extremes, mean and sample deviation, taking the mean in a first
 * pass and the squared deviations from it in a second.
 */
#include "MeasureModuleWizard/SignalStatistics.h"

#include <cmath>
#include <limits>

tSignalStatistics CalculateStatistics(const std::vector<double>& values)
{
    tSignalStatistics s;
    const std::size_t n = values.size();
    if (n == 0)
        return s;
    s.count = static_cast<std::uint32_t>(n);
    s.minimum = s.maximum = s.mean = values.front();
    // A single value has no spread, and the divisor n - 1 would be zero.
    if (n == 1)
        return s;

    double sum = 0.0;
    for (double x : values) {
        if (x > s.maximum)
            s.maximum = x;
        if (x < s.minimum)
            s.minimum = x;
        sum += x;
    }
    s.mean = sum / static_cast<double>(n);
    double squares = 0.0;
    for (double x : values)
        squares += (x - s.mean) * (x - s.mean);
    // For 1 and 3 the squares add up to 2, so the variance is 2 / 1.
    const double variance = squares / static_cast<double>(n - 1);
    s.standardDeviation = (variance >= 0.0) ? std::sqrt(variance) : 0.0; // NaN fails the test too
    return s;
}

tSignalStatistics NotANumberStatistics()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return tSignalStatistics{0, nan, nan, nan, nan};
}
