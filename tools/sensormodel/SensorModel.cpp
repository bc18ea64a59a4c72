/*
 * Computes the sample buffers of a simulated sensor from a set of parameters. HealthySensor or
 * DrawHealthySensor fills the parameters, ApplyFault may alter them, and a SensorSignalModel built
 * from them turns them into a Recording, with Coil making the oscillating signals and StepResponse
 * the regulator's settling. The noise, the starting phase and the temperature polls share the
 * model's one generator, so results depend on the seed and on the order of calls. The fault table
 * ties each family to its name and its stage.
 */
#include "SensorModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sensormodel {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The modules' sampling clocks, as their analysers take them.
constexpr double kNewSourcePeriod = 2.1333333333333324e-05;
// Eight times the source period. A buffer of 1000 samples thus spans about 21 ms of source signal
// but 171 ms of filtered signal: at 145 Hz some 3 and 25 oscillations.
constexpr double kNewFilteredPeriod = 0.0001706666666666666;
constexpr double kOldPeriod = 3.2e-05;

// Converter full scale of the coil channels: 24-bit on the new boards, 16-bit on the old one.
constexpr double kNewFullScale = 8388607.0;
constexpr double kOldFullScale = 32767.0;

struct FaultRow {
    Fault fault;
    const char* name;
    int stage;
};

// Each Fault needs a row here: AllFaults lists the families from this table, in this order. The
// healthy row must stay first, since RowOf falls back on it.
const FaultRow kFaults[] = {
    {Fault::None, "healthy", 0},
    {Fault::DeadPickoff, "dead Y pick-off", 3},
    {Fault::WeakPickoffs, "weak pick-offs", 3},
    {Fault::SaturatedPickoffs, "saturated pick-offs", 3},
    {Fault::WrongResonance, "resonance outside the band", 3},
    {Fault::SecondMode, "second tube mode", 3},
    {Fault::AsymmetricTubes, "asymmetric tubes", 3},
    {Fault::NoisyPickoffs, "noisy pick-offs (20 dB)", 3},
    {Fault::TemperatureOpen, "temperature sensor open", 5},
    {Fault::TemperatureNoisy, "temperature noisy", 5},
    {Fault::TemperatureAdcError, "temperature converter error", 5},
    {Fault::DriveSaturated, "drive saturated", 6},
    {Fault::DriveDead, "drive dead", 6},
    {Fault::DriveUnstable, "drive unstable", 6},
    {Fault::RegulatorOscillating, "amplitude regulator oscillating", 7},
    {Fault::RegulatorSluggish, "amplitude regulator sluggish", 7},
    {Fault::RegulatorNoAmplitude, "amplitude not reached", 7},
    {Fault::PhaseOffCentre, "phase regulator off centre", 8},
    {Fault::PhaseHunting, "phase regulator hunting", 8},
};

// A fault without a row reads as "healthy" with stage 0.
const FaultRow& RowOf(Fault fault)
{
    for (const FaultRow& row : kFaults)
        if (row.fault == fault)
            return row;
    return kFaults[0];
}

double FullScale(Board board) { return board == Board::Old ? kOldFullScale : kNewFullScale; }

} // namespace

double SourceSamplingPeriod(Board board) { return board == Board::Old ? kOldPeriod : kNewSourcePeriod; }

double FilteredSamplingPeriod(Board board) { return board == Board::Old ? kOldPeriod : kNewFilteredPeriod; }

std::string_view FaultName(Fault fault) { return RowOf(fault).name; }

int FaultStage(Fault fault) { return RowOf(fault).stage; }

std::vector<Fault> AllFaults()
{
    std::vector<Fault> faults;
    for (const FaultRow& row : kFaults)
        if (row.fault != Fault::None)
            faults.push_back(row.fault);
    return faults;
}

SensorParams HealthySensor(Board board, double frequency)
{
    SensorParams p;
    p.frequency = frequency;
    // The defaults of SensorParams suit the 24-bit boards; 1.5e6 counts would be far beyond the
    // old board's 32767.
    if (board == Board::Old) {
        p.pickoffAmplitude = 12000.0;
        p.pickoffOffset = 1500.0;
    }
    return p;
}

SensorParams DrawHealthySensor(Board board, double lowBand, double highBand, std::mt19937_64& random)
{
    // The generator is taken by reference so that each draw advances it. Adding, removing or
    // moving a draw changes all later values for a given seed.
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    SensorParams p = HealthySensor(board, uniform(lowBand, highBand));
    // Even the largest draw stays within the converter: on the old board 12000 * 1.6 * 1.05 + 3000
    // = 23160 of 32767 counts.
    p.pickoffAmplitude *= uniform(0.6, 1.6);
    p.yAmplitudeShare = uniform(0.95, 1.05);
    if (board == Board::Old)
        p.pickoffOffset = uniform(-3000.0, 3000.0);
    p.xyDelay = uniform(-3e-6, 3e-6);
    p.filterGain = uniform(0.7, 1.0); // the filters' responses across their bands
    p.temperature = uniform(15.0, 30.0);
    p.driveMv = uniform(150.0, 1200.0);
    p.stepNaturalPeriod = uniform(200.0, 320.0);
    p.stepDamping = uniform(0.7, 0.95);
    p.stepStart = uniform(-20.0, 0.0);
    p.feedbackErrorMv = uniform(-0.03, 0.03);
    return p;
}

// Some faults scale the present value and others replace it, so apply a fault once, to a healthy
// set.
void ApplyFault(SensorParams& p, Fault fault, double /*lowBand*/, double highBand)
{
    switch (fault) {
    case Fault::None: break;
    case Fault::DeadPickoff: p.yAmplitudeShare = 0.002; break;
    case Fault::WeakPickoffs: p.pickoffAmplitude *= 0.08; break;
    // The negative clipLevel makes Coil cut at the board's full scale; the healthy value 0 leaves
    // the signal uncut.
    case Fault::SaturatedPickoffs: p.pickoffAmplitude *= 8.0; p.clipLevel = -1.0; break;
    // Above the band whatever its width: an upper limit of 170 Hz gives 221 Hz.
    case Fault::WrongResonance: p.frequency = highBand * 1.3; break;
    case Fault::SecondMode: p.secondModeShare = 0.2; break;
    case Fault::AsymmetricTubes: p.xyDelay = 60e-6; break;
    case Fault::NoisyPickoffs: p.snrDb = 20.0; break;
    case Fault::TemperatureOpen: p.temperature = 850.0; break;
    case Fault::TemperatureNoisy: p.temperatureNoise = 1.5; break;
    // Clears one of the four expected bits: 0x3C becomes 0x34.
    case Fault::TemperatureAdcError: p.adcStatus = kAdcStatusHealthy & ~0x08u; break;
    case Fault::DriveSaturated: p.driveMv = 2450.0; break;
    case Fault::DriveDead: p.driveMv = 0.0; p.driveNoiseMv = 0.2; break;
    case Fault::DriveUnstable: p.driveNoiseMv = 60.0; break;
    // At this damping the first overshoot is about 68 % of the step.
    case Fault::RegulatorOscillating: p.stepDamping = 0.12; break;
    // Damping above 1 takes the creeping branch of StepResponse. With this natural period about 45
    // % of the step is still to go after 1000 samples.
    case Fault::RegulatorSluggish: p.stepNaturalPeriod = 2500.0; p.stepDamping = 1.5; break;
    // Lowers the level the regulator settles at, since StepResponse takes pickoffAmplitude as its
    // target; the coil signals shrink with it.
    case Fault::RegulatorNoAmplitude: p.pickoffAmplitude *= 0.03; break;
    case Fault::PhaseOffCentre: p.feedbackErrorMv = 1.0; break;
    case Fault::PhaseHunting: p.feedbackNoiseMv = 15.0; break;
    }
}

// The reference points into this Recording, the zeros included, so it must not outlive it.
const std::vector<double>& Recording::Channel(int code) const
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
    default: return zeros_;
    }
}

// The generator is seeded once and runs on, so a second Record gives other phases and noise.
// SetParams and SetBoard do not restart it.
SensorSignalModel::SensorSignalModel(Board board, const SensorParams& params, std::uint64_t seed)
    : board_(board), params_(params), random_(seed)
{
}

double SensorSignalModel::Noise(double rms)
{
    // A zero rms returns early because normal_distribution requires a positive deviation. It also
    // draws nothing, so switching a noise off shifts the random values that follow.
    return rms == 0.0 ? 0.0 : std::normal_distribution<double>(0.0, rms)(random_);
}

std::vector<double> SensorSignalModel::Coil(double amplitude, double delay, double samplingPeriod, double noiseRms,
                                            double startTime)
{
    const SensorParams& p = params_;
    const double clip = p.clipLevel < 0.0 ? FullScale(board_) : p.clipLevel;
    std::vector<double> x(kSamplesPerBuffer);
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Subtracting the delay makes a positive xyDelay let Y trail X.
        const double t = startTime + static_cast<double>(i) * samplingPeriod - delay;
        const double phase = kTwoPi * p.frequency * t;
        // The second mode is tied to the resonance by a ratio: 1.45 at 145 Hz gives about 210 Hz.
        // The 0.7 rad keeps the two from starting in step.
        const double second = p.secondModeShare * std::sin(p.secondModeRatio * phase + 0.7);
        double v = amplitude * (std::sin(phase) + second) + p.pickoffOffset + Noise(noiseRms);
        // Noise and DC level are added before the cut, as both use up converter range. The lower
        // limit is one count further out, as in two's complement: -32768 to 32767 on the old
        // board.
        if (clip > 0.0)
            v = std::clamp(v, -clip - 1.0, clip);
        x[i] = v;
    }
    return x;
}

// Both regulator channels follow the closed solution of a second-order system, computed afresh for
// each sample, so no state passes from one sample to the next. The response runs from stepLowShare
// of `settled` up to `settled`.
std::vector<double> SensorSignalModel::StepResponse(double settled, double noiseRms, bool peakOverPeriod)
{
    const SensorParams& p = params_;
    const double low = settled * p.stepLowShare;
    const double wn = kTwoPi / p.stepNaturalPeriod;
    const double z = p.stepDamping;
    const auto response = [&](double tau) {
        // Before the step the amplitude rests at the low level; the formulas below hold from the
        // step on.
        if (tau <= 0.0)
            return low;
        double share; // of the step still to go
        if (z < 1.0) {
            const double wd = wn * std::sqrt(1.0 - z * z);
            // Starts at 1 and falls to 0, swinging below it when underdamped, which gives the
            // overshoot above `settled`.
            share = std::exp(-z * wn * tau) * (std::cos(wd * tau) + z / std::sqrt(1.0 - z * z) * std::sin(wd * tau));
        } else {
            // The small term keeps the two roots apart at a damping of exactly 1, where p2 - p1
            // would otherwise be zero and the division fail.
            const double r = std::sqrt(z * z - 1.0 + 1e-12);
            const double p1 = wn * (-z + r), p2 = wn * (-z - r);
            share = (p2 * std::exp(p1 * tau) - p1 * std::exp(p2 * tau)) / (p2 - p1);
        }
        return settled - (settled - low) * share;
    };
    const double periodSamples = 1.0 / (p.frequency * FilteredSamplingPeriod(board_));
    // Samples in one oscillation: 145 Hz on a new board gives 40.4, so 40. At least 1, so that a
    // very high frequency still leaves the present sample.
    const auto window = static_cast<std::size_t>(std::max(1.0, std::round(periodSamples)));
    std::vector<double> y(kSamplesPerBuffer);
    for (std::size_t i = 0; i < y.size(); ++i) {
        // With stepStart at -5 the first sample already lies 5 samples after the step.
        const double tau = static_cast<double>(i) - p.stepStart;
        double value = response(tau);
        // The peak over the last period: the largest answer within it.
        if (peakOverPeriod)
            for (std::size_t k = 1; k < window; ++k)
                value = std::max(value, response(tau - static_cast<double>(k)));
        y[i] = value + Noise(noiseRms);
    }
    return y;
}

Recording SensorSignalModel::Record()
{
    const SensorParams& p = params_;
    // One start time within a period serves all four coil signals, so they keep their phase
    // relation; a draw for each would swamp the X-Y delay.
    const double startTime = std::uniform_real_distribution<double>(0.0, 1.0)(random_) / p.frequency;
    // Rms of the X sine divided by the signal-to-noise ratio: 1.5e6 counts at 60 dB give about
    // 1061 counts. Y gets the same noise, so a dead Y coil loses its signal but not its noise.
    const double noiseRms = p.pickoffAmplitude / std::numbers::sqrt2 * std::pow(10.0, -p.snrDb / 20.0);
    const double yAmplitude = p.pickoffAmplitude * p.yAmplitudeShare;
    const double dtSource = SourceSamplingPeriod(board_), dtFiltered = FilteredSamplingPeriod(board_);

    Recording r;
    r.sourceX = Coil(p.pickoffAmplitude, 0.0, dtSource, noiseRms, startTime);
    r.sourceY = Coil(yAmplitude, p.xyDelay, dtSource, noiseRms, startTime);
    // Source samples are the converter's integer counts.
    for (auto* s : {&r.sourceX, &r.sourceY})
        for (double& v : *s)
            v = std::round(v);
    // The filtered signals are computed anew with noise of their own, not derived from the source
    // samples. Gain scales signal and noise alike, keeping their ratio, while the DC level stays
    // unscaled.
    r.filteredX = Coil(p.pickoffAmplitude * p.filterGain, 0.0, dtFiltered, noiseRms * p.filterGain, startTime);
    r.filteredY = Coil(yAmplitude * p.filterGain, p.xyDelay, dtFiltered, noiseRms * p.filterGain, startTime);
    // Filtered samples are single-precision floats.
    for (auto* s : {&r.filteredX, &r.filteredY})
        for (double& v : *s)
            v = static_cast<float>(v);

    // Half the amplitude over the same ratio: 750 counts for 1.5e6 at 60 dB.
    const double amplitudeNoise = 0.5 * p.pickoffAmplitude * std::pow(10.0, -p.snrDb / 20.0);
    r.amplitudeX = StepResponse(p.pickoffAmplitude, amplitudeNoise, false);
    r.periodXMax = StepResponse(p.pickoffAmplitude, amplitudeNoise, true);
    r.driveMv.resize(kSamplesPerBuffer);
    r.feedbackErrorMv.resize(kSamplesPerBuffer);
    // Drive and phase error are plain levels with noise; they do not follow the regulator's step.
    for (std::size_t i = 0; i < kSamplesPerBuffer; ++i) {
        r.driveMv[i] = p.driveMv + Noise(p.driveNoiseMv);
        r.feedbackErrorMv[i] = p.feedbackErrorMv + Noise(p.feedbackNoiseMv);
    }
    return r;
}

double SensorSignalModel::PollTemperature() { return params_.temperature + Noise(params_.temperatureNoise); }

} // namespace sensormodel
