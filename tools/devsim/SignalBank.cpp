#include "SignalBank.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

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

} // namespace

SignalBank::SignalBank(const SignalSettings& settings) : settings_(settings)
{
    Generate();
}

void SignalBank::SetSettings(const SignalSettings& settings)
{
    settings_ = settings;
    Generate();
}

void SignalBank::StartRecording()
{
    ++recordings_;
    Generate();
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

// Each recording starts where a continuous signal would be by then, so two
// recordings differ as a real device's would.
void SignalBank::Generate()
{
    const double rate = settings_.sampleRate > 0 ? settings_.sampleRate : 1.0;
    const double start = static_cast<double>(recordings_) * (static_cast<double>(kSamples) + 137.0) / rate;
    for (std::size_t i = 0; i < kSamples; ++i) {
        for (std::size_t s = 0; s < 2; ++s) {
            const double source = std::clamp(std::round(Sample(settings_.source[s], rate, i, start)),
                                             -2147483648.0, 2147483647.0);
            PutLe32(&buffers_[s][4 * i], static_cast<std::uint32_t>(static_cast<std::int32_t>(source)));
            const auto filtered = static_cast<float>(Sample(settings_.filtered[s], rate, i, start));
            PutLe32(&buffers_[2 + s][4 * i], std::bit_cast<std::uint32_t>(filtered));
        }
    }
}

} // namespace devsim
