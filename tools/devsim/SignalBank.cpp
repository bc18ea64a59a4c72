#include "SignalBank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace devsim {
namespace {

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

bool IsSourceCode(std::uint32_t code) { return code == kSourceX || code == kSourceY; }
bool IsFilteredCode(std::uint32_t code) { return code == kFilteredX || code == kFilteredY; }

SensorBoard BoardOf(const SensorState& state) { return state.oldBoard ? SensorBoard::Old : SensorBoard::New; }

} // namespace

SignalHealth ParseSignalHealth(const std::string& text)
{
    if (text == "pass")
        return SignalHealth::Pass;
    if (text == "fail")
        return SignalHealth::Fail;
    throw std::invalid_argument("--signals must be pass or fail, not \"" + text + "\"");
}

SignalBank::SignalBank(const SignalSettings& settings)
    : settings_(settings), sensor_(settings.seed)
{
    Generate(SensorState{});
}

void SignalBank::SetSettings(const SignalSettings& settings)
{
    settings_ = settings;
    sensor_ = SensorSignalModel(settings.seed);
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

std::uint32_t SignalBank::AdcStatus() const { return SensorFor(SensorState{}).adcStatus; }

SensorParams SignalBank::SensorFor(const SensorState& state) const
{
    SensorParams p = HealthySensor(BoardOf(state), state.frequency);
    // The amplitude regulator holds the coils at the set point; the old module
    // has none to write.
    if (!state.oldBoard && state.setPoint)
        p.amplitude *= std::max(*state.setPoint, 0.0) / kReferenceSetPoint;
    // The drive settles from the set point it had before the last change; with
    // no change since the previous recording it has settled.
    if (state.setPoint && state.stepFrom && *state.setPoint > 0.0)
        p.stepFrom = std::max(*state.stepFrom, 0.0) / *state.setPoint;
    if (settings_.health == SignalHealth::Fail)
        for (SensorFault fault : kSensorFaults)
            ApplyFault(p, fault);
    return p;
}

// Each recording of the plain sines starts where a continuous signal would be
// by then, so two recordings differ as a real device's would.
void SignalBank::Generate(const SensorState& state)
{
    const SensorRecording recording = sensor_.Record(BoardOf(state), SensorFor(state));
    const double rate = settings_.sampleRate > 0 ? settings_.sampleRate : 1.0;
    const double start = static_cast<double>(recordings_) * (static_cast<double>(kSamples) + 137.0) / rate;
    for (std::size_t b = 0; b < buffers_.size(); ++b) {
        const std::uint32_t code = state.codes[b];
        const std::vector<double>& channel = recording.Channel(code);
        const std::array<SineWave, 2>* sines = nullptr;
        if (IsSourceCode(code) && settings_.source)
            sines = &*settings_.source;
        else if (IsFilteredCode(code) && settings_.filtered)
            sines = &*settings_.filtered;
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
