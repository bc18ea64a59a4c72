/*
 * Caches results of the free signal functions for one set of samples, while the transforms leave
 * this signal alone and return a new one whose results stay at their defaults until computed on
 * it.
 */
#include "MeasureModuleWizard/RealSignal.h"

void TRealSignal::Calculate()
{
    params_.maximum = FindMaximum(samples_);
    params_.minimum = FindMinimum(samples_);
    params_.mean = CalculateMean(samples_);
    params_.standardDeviation = CalculateStandardDeviation(samples_);
}

void TRealSignal::FindPeaks(std::uint32_t start, std::uint32_t end)
{
    const TSignal derivative = CalculateDerivative(samples_);
    // The :: reaches the free function, which this member's name would otherwise hide.
    const PeaksCollection peaks = ::FindPeaks(samples_, FindZeroPoints(derivative, start, end));
    params_.highestPeak = FindHighestPeak(peaks);
    params_.lowestPeak = FindLowestPeak(peaks);
}

TSignalPoint TRealSignal::FindFirstBelow(double threshold) const { return ::FindFirstBelow(samples_, threshold); }

std::uint32_t TRealSignal::GetRiseTime(double settledValue) const { return CalculateRiseTime(samples_, settledValue); }

TRealSignal TRealSignal::DivideBy(double divisor) const
{
    const double factor = 1.0 / divisor;
    std::vector<double> scaled(samples_);
    for (double& x : scaled)
        x *= factor;
    return TRealSignal(std::move(scaled));
}

// With an ends difference of 4, each sample is multiplied by 0.25; no offset is subtracted.
TRealSignal TRealSignal::Normalize() const { return DivideBy(CalculateEndsDifference(samples_)); }

TRealSignal TRealSignal::GetMovingAverage(std::uint32_t width) const
{
    return TRealSignal(CalculateMovingAverage(samples_, width), TRealSignalParams{});
}

TRealSignal TRealSignal::GetDerivative() const { return TRealSignal(CalculateDerivative(samples_), TRealSignalParams{}); }
