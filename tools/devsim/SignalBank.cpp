/*
 * Turns one recording of the sensor model, or sines known exactly, into the bytes of four
 * telemetry buffers. SensorFor derives the sensor's parameters from the device state and the
 * settings; Generate records with them and encodes each buffer. The samples are complete as soon
 * as StartRecording returns: only the status byte lags behind, counted down by PollStatus. The
 * recording count sets where the sines start, so it has to rise before Generate runs.
 */
#include "SignalBank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace devsim {
namespace {

// Shifts rather than copies memory, so the result doesn't depend on the host's byte order:
// 0x12345678 is stored as 78 56 34 12.
void PutLe32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

double Sample(const SineWave& wave, double sampleRate, std::size_t i, double startSeconds)
{
    const double t = startSeconds + static_cast<double>(i) / sampleRate;
    const double phase = wave.phaseDegrees * std::numbers::pi / 180.0;
    return wave.amplitude * std::sin(2.0 * std::numbers::pi * wave.frequency * t + phase);
}

using sensormodel::Board;
using sensormodel::Fault;

bool IsCode(std::uint32_t code, sensormodel::TelemetryCode which) { return code == static_cast<std::uint32_t>(which); }
bool IsSourceCode(std::uint32_t code) { return IsCode(code, sensormodel::kSourceX) || IsCode(code, sensormodel::kSourceY); }
bool IsFilteredCode(std::uint32_t code)
{
    return IsCode(code, sensormodel::kFilteredX) || IsCode(code, sensormodel::kFilteredY);
}

Board BoardOf(const SensorState& state) { return state.oldBoard ? Board::Old : Board::New; }

// `--signals fail`: one fault for each family of checks, so that every check
// stage fails on checks of its own.
constexpr Fault kFailFaults[] = {Fault::AsymmetricTubes, Fault::TemperatureAdcError, Fault::DriveSaturated,
                                 Fault::RegulatorSluggish, Fault::PhaseOffCentre};

constexpr double kDefaultFrequency = 145.0;

} // namespace

SignalHealth ParseSignalHealth(const std::string& text)
{
    if (text == "pass")
        return SignalHealth::Pass;
    if (text == "fail")
        return SignalHealth::Fail;
    // Only the two exact lower-case words pass; an empty text ends up here too.
    throw std::invalid_argument("--signals must be pass or fail, not \"" + text + "\"");
}

SignalBank::SignalBank(const SignalSettings& settings)
    : settings_(settings),
      sensor_(Board::New, sensormodel::HealthySensor(Board::New, kDefaultFrequency), settings.seed)
{
    // Fills the buffers at once, so Buffer gives samples of a default state even before the first
    // StartRecording.
    Generate(SensorState{});
}

void SignalBank::SetSettings(const SignalSettings& settings)
{
    settings_ = settings;
    // Generate replaces the board and the parameters but not the seed, so a new seed takes a new
    // model. The recording count and any polls still pending carry over.
    sensor_ = sensormodel::SensorSignalModel(Board::New, sensormodel::HealthySensor(Board::New, kDefaultFrequency),
                                             settings.seed);
    Generate(SensorState{});
}

void SignalBank::StartRecording(const SensorState& state)
{
    ++recordings_;
    Generate(state);
    pollsUntilDone_ = settings_.recordingStatusPolls;
}

std::uint8_t SignalBank::PollStatus()
{
    // With recordingStatusPolls at 2, two requests answer kInProgress and the third kRecorded. A
    // count of zero or less is done at the first request.
    if (pollsUntilDone_ > 0) {
        --pollsUntilDone_;
        return kInProgress;
    }
    return kRecorded;
}

void SignalBank::Reset()
{
    pollsUntilDone_ = 0;
}

// Asks for a default state, so the word follows the health setting alone and not the state last
// recorded.
std::uint32_t SignalBank::AdcStatus() const { return SensorFor(SensorState{}).adcStatus; }

sensormodel::SensorParams SignalBank::SensorFor(const SensorState& state) const
{
    sensormodel::SensorParams p = sensormodel::HealthySensor(BoardOf(state), state.frequency);
    // The amplitude regulator holds the coils at the set point; the old module
    // has none to write.
    if (!state.oldBoard && state.setPoint)
        p.pickoffAmplitude *= std::max(*state.setPoint, 0.0) / kReferenceSetPoint;
    // The drive settles from the set point it had before the last change; with
    // no change since the previous recording it has settled.
    p.stepLowShare = 1.0;
    // A step from 0.06 to 0.12 starts at a share of 0.5. The test for a positive set point keeps
    // the division away from zero.
    if (state.setPoint && state.stepFrom && *state.setPoint > 0.0)
        p.stepLowShare = std::max(*state.stepFrom, 0.0) / *state.setPoint;
    if (settings_.health == SignalHealth::Fail)
        for (Fault fault : kFailFaults)
            sensormodel::ApplyFault(p, fault, 0.0, 0.0);
    return p;
}

// Each recording of the plain sines starts where a continuous signal would be
// by then, so two recordings differ as a real device's would.
void SignalBank::Generate(const SensorState& state)
{
    sensor_.SetBoard(BoardOf(state));
    sensor_.SetParams(SensorFor(state));
    const sensormodel::Recording recording = sensor_.Record();
    const double rate = settings_.sampleRate > 0 ? settings_.sampleRate : 1.0;
    // Consecutive recordings start 1137 sample periods apart: at 2000 samples per second,
    // recording 1 starts at 0.5685 s.
    const double start = static_cast<double>(recordings_) * (static_cast<double>(kSamples) + 137.0) / rate;
    for (std::size_t b = 0; b < buffers_.size(); ++b) {
        const std::uint32_t code = state.codes[b];
        const std::vector<double>& channel = recording.Channel(static_cast<int>(code));
        const std::array<SineWave, 2>* sines = nullptr;
        if (IsSourceCode(code) && settings_.source)
            sines = &*settings_.source;
        else if (IsFilteredCode(code) && settings_.filtered)
            sines = &*settings_.filtered;
        // In each pair of sine codes the even one takes the first sine and the odd one the second.
        // Counts are rounded and clamped before the cast, because converting a double outside the
        // 32-bit range is undefined in C++.
        for (std::size_t i = 0; i < kSamples; ++i) {
            const double value = sines ? Sample((*sines)[code % 2], rate, i, start) : channel[i];
            std::uint32_t word;
            if (b < 2)
                word = static_cast<std::uint32_t>(
                    static_cast<std::int32_t>(std::clamp(std::round(value), -2147483648.0, 2147483647.0)));
            else
                word = std::bit_cast<std::uint32_t>(static_cast<float>(value));
            PutLe32(&buffers_[b][4 * i], word);
        }
    }
}

} // namespace devsim
