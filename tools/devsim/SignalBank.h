#pragma once
// The measuring module's recorded signals: two source signals (signed 32-bit
// samples) and two filtered signals (single-precision floats), 1000 samples
// each, kept as the bytes the device sends, least significant byte first.
// A recording regenerates them as sines and completes after a set number of
// status requests, so tests see it in progress and then done without timing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace devsim {

struct SineWave {
    double frequency = 50.0;  // Hz
    double amplitude = 1.0;
    double phaseDegrees = 0.0;
};

struct SignalSettings {
    double sampleRate = 2000.0; // samples per second
    std::array<SineWave, 2> source{{{50.0, 1.0e6, 0.0}, {50.0, 1.0e6, 2.0}}};
    std::array<SineWave, 2> filtered{{{50.0, 1.0, 0.0}, {50.0, 1.0, 2.0}}};
    int recordingStatusPolls = 2; // status requests that see the recording in progress
};

class SignalBank {
public:
    static constexpr std::size_t kSamples = 1000;
    static constexpr std::size_t kBytes = kSamples * 4;
    static constexpr std::uint8_t kInProgress = 0x01;
    static constexpr std::uint8_t kRecorded = 0x02;

    explicit SignalBank(const SignalSettings& settings = {});

    void SetSettings(const SignalSettings& settings);
    void StartRecording();
    // The status byte of one status request; counts the request.
    std::uint8_t PollStatus();
    void Reset();

    // Buffer 0 and 1 the source signals, 2 and 3 the filtered ones.
    std::span<std::uint8_t, kBytes> Buffer(std::size_t index) { return buffers_[index]; }
    std::span<const std::uint8_t, kBytes> Buffer(std::size_t index) const { return buffers_[index]; }

private:
    void Generate();

    SignalSettings settings_;
    std::array<std::array<std::uint8_t, kBytes>, 4> buffers_{};
    int pollsUntilDone_ = 0;
    std::uint32_t recordings_ = 0;
};

} // namespace devsim
