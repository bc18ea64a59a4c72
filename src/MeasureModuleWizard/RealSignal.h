#pragma once
// A signal with the results computed on it cached beside the samples.
#include <cstdint>
#include <vector>

#include "MeasureModuleWizard/SignalPrimitives.h"

struct TRealSignalParams {
    TSignalPoint maximum;
    TSignalPoint minimum;
    double mean = 0.0;
    double standardDeviation = 0.0; // population form
    TPeak highestPeak;
    TPeak lowestPeak;
};

class TRealSignal {
public:
    TRealSignal() = default;
    TRealSignal(std::vector<double> samples) : samples_(std::move(samples)) {}
    TRealSignal(const TRealSignal& other, std::uint32_t start) : samples_(other.samples_, start) {}
    TRealSignal(TSignal samples, const TRealSignalParams& params) : samples_(std::move(samples)), params_(params) {}
    TRealSignal(const TRealSignal&) = default;
    TRealSignal& operator=(const TRealSignal&) = default;
    virtual ~TRealSignal() = default;

    // Maximum, minimum, mean and standard deviation of all samples; the peaks stay.
    virtual void Calculate();
    // Highest and lowest peak at the zero points of the derivative within
    // [start, end); the other results stay.
    void FindPeaks(std::uint32_t start, std::uint32_t end);
    TSignalPoint FindFirstBelow(double threshold) const;
    std::uint32_t GetRiseTime(double settledValue) const;

    // Multiplies by the reciprocal, taken once. A zero divisor gives infinite
    // or not-a-number samples; the callers that may meet one test the span first.
    TRealSignal DivideBy(double divisor) const;
    TRealSignal Normalize() const; // step height 1
    TRealSignal GetMovingAverage(std::uint32_t width) const;
    TRealSignal GetDerivative() const;

    const TSignal& GetSamples() const { return samples_; }
    const TRealSignalParams& GetParams() const { return params_; }

protected:
    TSignal samples_;
    TRealSignalParams params_;
};
