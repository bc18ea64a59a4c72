#pragma once
// One sampled signal and its sampling period, and what the wizard asks of it:
// summary statistics, the half waves of a periodic signal (amplitude, period,
// frequency) and the phase differences to a second signal, all from the zero
// crossings of the measuring module's own detector.
#include <cstdint>
#include <vector>

#include "MeasureModuleWizard/SignalStatistics.h"
#include "MeasureModuleWizard/band_params_calculation.h"

struct tSignalParams {
    tSignalStatistics amplitude; // in the units of the samples
    tSignalStatistics maxima;
    tSignalStatistics minima;
    tSignalStatistics period;    // seconds
    tSignalStatistics frequency; // hertz
};

class TSignalParamsCalculator {
public:
    TSignalParamsCalculator(std::vector<double> samples, double samplingPeriod);

    // A new signal, or a removed DC level, drops the crossings found in the
    // old samples: they would point past a shorter signal.
    void SetSignalFromFloats(const float* samples, std::int32_t count);
    void SetSignal(const std::vector<double>& samples);

    double EstimateDcLevel(std::int32_t passes) const;
    void RemoveDcLevel(double level);

    TSignalParamsCalculator& GetZeroCrossings();
    tSignalParams CalculateSignalParams();
    // X (this) minus Y (other) in microseconds, one value per same-direction pair.
    std::vector<double> CalculatePhaseDifferences(TSignalParamsCalculator& other);
    double PeriodToFrequency(double periodInSamples) const;
    tSignalStatistics GetStatistics() const;

    // False when a sample is not a finite number: such a signal has no
    // trustworthy crossings, and its half-wave results are not numbers.
    bool HasOnlyFiniteSamples() const;
    const std::vector<tZeroPoint>& Crossings() const { return crossings_; }
    const std::vector<double>& Samples() const { return samples_; }

private:
    void ForgetDerived();

    std::vector<tZeroPoint> crossings_;
    std::vector<double> samples_;
    double samplingPeriod_;
    bool crossingsFound_ = false;
};

// A sample as the crossing detector takes it: truncated toward zero. Values
// beyond 32 bits saturate (they keep their sign, which is all the detector
// looks at), and a sample that is not a number counts as 0.
std::int32_t SampleToDetectorInput(double sample);
