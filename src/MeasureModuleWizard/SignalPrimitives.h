#pragma once
// The small toolkit of sampled signals that the check-stage analysers share:
// window means and deviations (population form), extremes, the rise time of
// a step response, moving average, derivative, zero points and peaks.
// Windows are read with bounds-checked access: a window beyond the signal
// raises std::out_of_range.
#include <cstdint>
#include <vector>

class TSignal : public std::vector<double> {
public:
    TSignal() = default;
    TSignal(std::vector<double> samples) : std::vector<double>(std::move(samples)) {}
    // The samples from `start` to the end; empty when `start` is at or past the end.
    TSignal(const TSignal& other, std::uint32_t start);
    TSignal(const TSignal&) = default;
    TSignal& operator=(const TSignal&) = default;
};

struct TSignalPoint {
    std::uint32_t index = 0;
    double value = 0.0;
};

enum : std::uint8_t { kSignZeroOrPositive = 1, kSignNegative = 2 };

struct TZeroPoint {
    std::uint32_t index = 0;
    double value = 0.0;
    std::uint8_t signBefore = 0;
    std::uint8_t signAfter = 0;
};
using TZeroPointCollection = std::vector<TZeroPoint>;

enum : std::uint8_t { kPeakNone = 0, kPeakMaximum = 1, kPeakMinimum = 2 };

struct TPeak {
    std::uint32_t index = 0;
    double value = 0.0;
    std::uint8_t kind = kPeakNone;
};
using PeaksCollection = std::vector<TPeak>;

bool IsEqual(double a, double b);
std::uint8_t GetSign(double value); // 1 for zero or positive, 2 otherwise (NaN too)

double CalculateMean(const std::vector<double>& samples, std::size_t start, std::size_t count);
double CalculateMean(const std::vector<double>& samples);
double CalculateStandardDeviation(const std::vector<double>& samples, std::size_t start, std::size_t count);
double CalculateStandardDeviation(const std::vector<double>& samples);

TSignalPoint FindMaximum(const std::vector<double>& samples);
TSignalPoint FindMinimum(const std::vector<double>& samples);
double CalculateEndsDifference(const std::vector<double>& samples);
std::uint32_t CalculateRiseTime(const std::vector<double>& samples, double settledValue);
// n - width means (not n - width + 1); empty when n <= width or width is 0.
TSignal CalculateMovingAverage(const std::vector<double>& samples, std::uint32_t width);
TSignalPoint FindFirstBelow(const std::vector<double>& samples, double threshold);
TSignal CalculateDerivative(const std::vector<double>& samples);
TZeroPointCollection FindZeroPoints(const std::vector<double>& samples, std::uint32_t start, std::uint32_t end);
PeaksCollection FindPeaks(const std::vector<double>& samples, const TZeroPointCollection& derivativeZeroPoints);
TPeak FindHighestPeak(const PeaksCollection& peaks);
TPeak FindLowestPeak(const PeaksCollection& peaks);
// Truncated toward zero, the low 32 bits kept (so -1 gives 4294967295). A
// value that is not a number or lies beyond 64 bits gives 0.
std::vector<std::uint32_t> ToUIntVector(const std::vector<double>& samples);
