/*
 * Synthesises the channels of a sensor recording from a set of parameters. HealthySensor gives the
 * starting parameters for a board, ApplyFault alters them, and Record turns them into samples
 * using Coil for the sine channels and StepResponse for the amplitude ones. All noise and the
 * start phase come from one random generator, so the order in which channels are made affects
 * their values.
 */
#include "SensorSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace devsim {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The modules' sampling clocks, as their analysers take them.
constexpr double kNewSourcePeriod = 2.1333333333333324e-05;
// Eight times the source period, so a filtered recording of equal sample count spans eight times
// as long.
constexpr double kNewFilteredPeriod = 0.0001706666666666666;
constexpr double kOldPeriod = 3.2e-05;

} // namespace

double SourceSamplingPeriod(SensorBoard board) { return board == SensorBoard::Old ? kOldPeriod : kNewSourcePeriod; }

double FilteredSamplingPeriod(SensorBoard board)
{
    return board == SensorBoard::Old ? kOldPeriod : kNewFilteredPeriod;
}

// Starts from the defaults of SensorParams; the old board replaces the amplitude and offset.
SensorParams HealthySensor(SensorBoard board, double frequency)
{
    SensorParams p;
    p.frequency = frequency;
    if (board == SensorBoard::Old) {
        p.amplitude = 12000.0;
        p.offset = 1500.0;
    }
    return p;
}

// Each fault sets one field and leaves the rest, so different faults can be combined on the same
// parameters.
void ApplyFault(SensorParams& p, SensorFault fault)
{
    switch (fault) {
    case SensorFault::AsymmetricTubes: p.xyDelay = 60e-6; break;
    // Starts from the healthy status and clears bit 4, replacing whatever status was set before.
    case SensorFault::TemperatureAdc: p.adcStatus = kAdcStatusHealthy & ~0x10u; break;
    case SensorFault::DriveSaturated: p.driveMv = 2450.0; break;
    case SensorFault::RegulatorSluggish: p.stepTimeConstant = 600.0; break;
    case SensorFault::PhaseOffCentre: p.feedbackErrorMv = 1.0; break;
    }
}

const std::vector<double>& SensorRecording::Channel(std::uint32_t code) const
{
    switch (code) {
    case kSourceX: return sourceX;
    case kSourceY: return sourceY;
    case kFilteredX: return filteredX;
    case kFilteredY: return filteredY;
    case kAmplitudeX: return amplitudeX;
    case kDriveMv: return driveMv;
    case kPeriodXMax: return periodXMax;
    case kFeedbackErrorMv: return feedbackErrorMv;
    // An unknown code reads as the zero channel rather than failing. The returned reference is
    // valid only as long as the recording.
    default: return zeros_;
    }
}

double SensorSignalModel::Noise(double rms)
{
    // A normal distribution needs a positive deviation, so zero is handled apart, and it then
    // draws no random number.
    return rms == 0.0 ? 0.0 : std::normal_distribution<double>(0.0, rms)(random_);
}

std::vector<double> SensorSignalModel::Coil(const SensorParams& p, double amplitude, double delay, double period,
                                            double start)
{
    std::vector<double> x(kSensorSamples);
    for (std::size_t i = 0; i < x.size(); ++i) {
        // A positive delay makes the channel lag: 60e-6 s is about 1.9 samples at the old board's
        // 3.2e-05 s period.
        const double t = start + static_cast<double>(i) * period - delay;
        x[i] = amplitude * std::sin(kTwoPi * p.frequency * t) + p.offset + Noise(p.noise * amplitude);
    }
    return x;
}

// A first-order rise from stepFrom of the settled value, begun with the
// recording; held for a period at a time when `periodSamples` is given, as a
// per-period peak is.
std::vector<double> SensorSignalModel::StepResponse(const SensorParams& p, double settled, double periodSamples)
{
    std::vector<double> y(kSensorSamples);
    for (std::size_t i = 0; i < y.size(); ++i) {
        double tau = static_cast<double>(i);
        // Rounds the sample index down to the start of its period: with 40 samples to a period,
        // sample 95 uses 80. At 1 or less, as with the 0.0 given for amplitudeX, nothing is held.
        if (periodSamples > 1.0)
            tau = std::floor(tau / periodSamples) * periodSamples;
        // The time constant is in samples. With stepFrom 0.5 the curve starts at half the settled
        // value and reaches about 82 % of it after one time constant.
        const double remaining = (1.0 - p.stepFrom) * std::exp(-tau / p.stepTimeConstant);
        y[i] = settled * (1.0 - remaining) + Noise(p.noise * settled);
    }
    return y;
}

SensorRecording SensorSignalModel::Record(SensorBoard board, const SensorParams& p)
{
    // Keeps the divisions below defined. Coil still uses p.frequency, so at 0 the coil channels
    // are flat at the offset, plus noise.
    const double frequency = p.frequency > 0.0 ? p.frequency : 1.0;
    // A random point within one period. All four coil channels share it, so X and Y differ in
    // phase only by xyDelay.
    const double start = std::uniform_real_distribution<double>(0.0, 1.0)(random_) / frequency;
    const double source = SourceSamplingPeriod(board), filtered = FilteredSamplingPeriod(board);
    SensorRecording r;
    r.sourceX = Coil(p, p.amplitude, 0.0, source, start);
    r.sourceY = Coil(p, p.amplitude * p.yShare, p.xyDelay, source, start);
    r.filteredX = Coil(p, p.amplitude * p.filterGain, 0.0, filtered, start);
    r.filteredY = Coil(p, p.amplitude * p.yShare * p.filterGain, p.xyDelay, filtered, start);
    r.amplitudeX = StepResponse(p, p.amplitude, 0.0);
    // The hold length is the number of filtered samples in a period: at 145 Hz about 40.4 on the
    // new board and 215.5 on the old.
    r.periodXMax = StepResponse(p, p.amplitude, 1.0 / (frequency * filtered));
    r.driveMv.resize(kSensorSamples);
    r.feedbackErrorMv.resize(kSensorSamples);
    for (std::size_t i = 0; i < kSensorSamples; ++i) {
        r.driveMv[i] = p.driveMv + Noise(p.driveNoiseMv);
        r.feedbackErrorMv[i] = p.feedbackErrorMv + Noise(p.feedbackNoiseMv);
    }
    return r;
}

} // namespace devsim
