/*
 * Derives the half-wave figures and phase differences of a sampled signal from its zero crossings.
 * GetZeroCrossings runs the samples through the detector once and keeps the outcome in crossings_,
 * with crossingsFound_ marking it as valid. Whatever changes samples_ has to go through
 * ForgetDerived first, or later results would mix new samples with old crossings.
 * CalculateSignalParams and CalculatePhaseDifferences start the search themselves, whereas a
 * caller of Crossings() must have called GetZeroCrossings beforehand.
 */
#include "MeasureModuleWizard/SignalParamsCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

TSignalParamsCalculator::TSignalParamsCalculator(std::vector<double> samples, double samplingPeriod)
    : samples_(std::move(samples)), samplingPeriod_(samplingPeriod)
{
}

void TSignalParamsCalculator::ForgetDerived()
{
    crossings_.clear();
    crossingsFound_ = false;
}

void TSignalParamsCalculator::SetSignalFromFloats(const float* samples, std::int32_t count)
{
    ForgetDerived();
    samples_.clear();
    // The old samples are already gone here, so a null pointer or a count of zero or less leaves
    // an empty signal.
    if (samples == nullptr || count <= 0)
        return;
    samples_.assign(samples, samples + count);
}

void TSignalParamsCalculator::SetSignal(const std::vector<double>& samples)
{
    ForgetDerived();
    samples_ = samples;
}

double TSignalParamsCalculator::EstimateDcLevel(std::int32_t passes) const
{
    if (samples_.empty())
        return 0.0;
    std::vector<double> copy = samples_;
    // The smoothing constant is applied in extended precision and each output
    // rounded to double, as the module's first-order filter does it.
    constexpr long double kSmoothing = 0.0125L;
    // Each pass filters the output of the one before, always starting from the unchanged first
    // sample. For samples 0 and 80 one pass gives (80 - 0) * 0.0125 + 0 = 1, and a second gives
    // 0.0125. With no passes the result is simply the last sample.
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        double y = copy.front();
        for (std::size_t i = 1; i < copy.size(); ++i) {
            y = static_cast<double>((static_cast<long double>(copy[i]) - y) * kSmoothing + y);
            copy[i] = y;
        }
    }
    return copy.back();
}

void TSignalParamsCalculator::RemoveDcLevel(double level)
{
    ForgetDerived();
    for (double& x : samples_)
        x -= level;
}

std::int32_t SampleToDetectorInput(double sample)
{
    // Has to come before the range tests: every comparison with NaN is false, so it would slip
    // through to the cast.
    if (std::isnan(sample))
        return 0;
    // Casting a double outside the target's range is undefined behaviour, so both limits are
    // tested before the conversion.
    if (sample >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (sample <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sample);
}

TSignalParamsCalculator& TSignalParamsCalculator::GetZeroCrossings()
{
    // The flag is tested rather than the list, so a signal without crossings is not searched again
    // on each call.
    if (crossingsFound_)
        return *this;
    crossings_.clear();
    tFindZeroData detector;
    InitFindZeroData(&detector, 1.0f);
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        if (FindZeroCrossing(SampleToDetectorInput(samples_[i]), static_cast<std::uint16_t>(i), &detector))
            crossings_.push_back(detector.crossing);
    }
    crossingsFound_ = true;
    return *this;
}

bool TSignalParamsCalculator::HasOnlyFiniteSamples() const
{
    return std::all_of(samples_.begin(), samples_.end(), [](double x) { return std::isfinite(x); });
}

double TSignalParamsCalculator::PeriodToFrequency(double periodInSamples) const
{
    if (periodInSamples == 0.0)
        return 0.0;
    return (1.0 / samplingPeriod_) / periodInSamples;
}

tSignalParams TSignalParamsCalculator::CalculateSignalParams()
{
    tSignalParams result;
    if (!HasOnlyFiniteSamples()) {
        const tSignalStatistics nan = NotANumberStatistics();
        return tSignalParams{nan, nan, nan, nan, nan};
    }
    GetZeroCrossings();
    // One crossing is skipped and a half wave needs two more, so fewer than three leave every
    // statistic at zero with a count of 0.
    if (crossings_.size() < 3)
        return result;

    std::vector<double> periods, frequencies, maxima, minima;
    // The first crossing is skipped: its window may hold the detector's zero history.
    tZeroPoint prev = crossings_[1];
    for (std::size_t c = 2; c < crossings_.size(); ++c) {
        const tZeroPoint& cur = crossings_[c];
        // The 16-bit difference stays right when the index wraps: from 65530 to 10 it is 16.
        const auto indexDifference = static_cast<std::uint16_t>(cur.index - prev.index);
        const float offsetDifference = cur.offset - prev.offset;
        // Neighbouring crossings are half a period apart, so the doubled distance is a whole
        // period in samples. Indices 100 and 150 with equal offsets give 100, which at a sampling
        // period of 0.00001 s means 0.001 s and 1000 Hz.
        const double halfWaves = 2.0 * (static_cast<double>(indexDifference) + static_cast<double>(offsetDifference));
        periods.push_back(halfWaves * samplingPeriod_);
        frequencies.push_back(PeriodToFrequency(halfWaves));

        // A half wave opened by a crossing of direction 1 is searched for its maximum, any other
        // for its minimum. The sample at cur.index already belongs to the next half wave.
        double extreme = samples_[prev.index];
        for (int m = prev.index; m < cur.index; ++m) {
            const double x = samples_[static_cast<std::size_t>(m)];
            if (prev.direction == 1 ? x > extreme : x < extreme)
                extreme = x;
        }
        (prev.direction == 1 ? maxima : minima).push_back(extreme);
        prev = cur;
    }
    // Equal numbers of half waves of both polarities.
    if (periods.size() % 2 != 0) {
        // Five crossings give three half waves, of which the last is dropped here. The extremes
        // are not trimmed and keep all three.
        periods.pop_back();
        frequencies.pop_back();
    }
    std::vector<double> amplitudes;
    // The n-th maximum is paired with the n-th minimum, and half their distance is the amplitude:
    // 3 and -1 give 2. An extreme without a partner counts only in its own statistics.
    for (std::size_t i = 0; i < maxima.size() && i < minima.size(); ++i)
        amplitudes.push_back((maxima[i] - minima[i]) * 0.5);

    result.amplitude = CalculateStatistics(amplitudes);
    result.maxima = CalculateStatistics(maxima);
    result.minima = CalculateStatistics(minima);
    result.period = CalculateStatistics(periods);
    result.frequency = CalculateStatistics(frequencies);
    return result;
}

std::vector<double> TSignalParamsCalculator::CalculatePhaseDifferences(TSignalParamsCalculator& other)
{
    std::vector<double> differences;
    GetZeroCrossings();
    other.GetZeroCrossings();
    const std::vector<tZeroPoint>& x = crossings_;
    const std::vector<tZeroPoint>& y = other.crossings_;
    if (x.empty() || y.empty() || !HasOnlyFiniteSamples() || !other.HasOnlyFiniteSamples())
        return differences;

    tPhaseCalcData pairing;
    const tPhaseCalcConfig config{0, 1, kPairSameDirection, 0};
    InitPhaseCalc(&pairing, &config);
    std::size_t i = 0, j = 0;
    // Merges the two crossing lists in order of sample index: each turn advances the signal whose
    // next crossing comes first, and Y on a tie. The channel tells the pairing which side moved, 0
    // for X and 1 for Y. The loop ends when both lists stand at their last crossing.
    for (;;) {
        const bool xHasNext = i + 1 < x.size();
        const bool yHasNext = j + 1 < y.size();
        if (!xHasNext && !yHasNext)
            break;
        std::uint32_t channel;
        if (!xHasNext || (yHasNext && !(x[i + 1].index < y[j + 1].index))) {
            ++j;
            channel = 1;
        } else {
            ++i;
            channel = 0;
        }
        // Only a step that completes a pair yields a value. It is scaled from samples to
        // microseconds: 2 samples at 0.00001 s become 20.
        if (CalcPhaseDifference(&pairing, &x[i], &y[j], channel))
            differences.push_back(static_cast<double>(pairing.records[0].value) * samplingPeriod_ * 1000000.0);
    }
    return differences;
}

tSignalStatistics TSignalParamsCalculator::GetStatistics() const { return CalculateStatistics(samples_); }
