#pragma once
// The measuring module's four telemetry buffers, 1000 samples each, kept as the
// bytes the device sends, least significant byte first: buffers 1 and 2 as
// signed 32-bit counts, buffers 3 and 4 as single-precision floats. What each
// buffer records follows its telemetry code ("TelemetryB1Config" to
// "TelemetryB4Config"): the sensor's coil signals, their filtered copies, the
// drive level, the regulated amplitude and period, the phase regulator's
// error. The sensor model behind them (tools/sensormodel, the one the shipped
// criteria were calibrated on) is healthy by default, or has one fault per
// check family. A recording completes after a set number of status
// requests, so tests see it in progress and then done without timing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "SensorModel.h"

namespace devsim {

struct SineWave {
    double frequency = 50.0;  // Hz
    double amplitude = 1.0;
    double phaseDegrees = 0.0;
};

enum class SignalHealth {
    Pass, // a sensor that passes every check of the shipped criteria files
    Fail, // one fault per check family: every check stage fails
};

struct SignalSettings {
    // Set: the source codes (0, 1) or the filtered codes (10, 11) record these
    // plain sines at `sampleRate` instead of the sensor, for tests that need
    // samples known exactly.
    std::optional<std::array<SineWave, 2>> source;
    std::optional<std::array<SineWave, 2>> filtered;
    double sampleRate = 2000.0; // samples per second of the sines
    SignalHealth health = SignalHealth::Pass;
    int recordingStatusPolls = 2; // status requests that see the recording in progress
    std::uint64_t seed = 1;       // of the sensor's noise and phase
};

// What the device's settings make of the sensor when a recording starts.
struct SensorState {
    std::array<std::uint32_t, 4> codes{0, 1, 10, 11};
    double frequency = 145.0;      // Hz: "Frequency", where the tubes ring
    bool oldBoard = false;         // board 6130: no telemetry assignment, other scales
    // "AmplitudeSetPoint"; none: the module has no set point and rings at its
    // reference amplitude. The drive stops at a set point of 0 or less.
    std::optional<double> setPoint;
    std::optional<double> stepFrom; // the set point the drive is settling from; none: settled
};

SignalHealth ParseSignalHealth(const std::string& text); // throws std::invalid_argument

class SignalBank {
public:
    static constexpr std::size_t kSamples = 1000;
    static constexpr std::size_t kBytes = kSamples * 4;
    static constexpr std::uint8_t kInProgress = 0x01;
    static constexpr std::uint8_t kRecorded = 0x02;
    // The set point whose amplitude the sensor model's reference stands for.
    static constexpr double kReferenceSetPoint = 0.12;

    explicit SignalBank(const SignalSettings& settings = {});

    void SetSettings(const SignalSettings& settings);
    const SignalSettings& Settings() const { return settings_; }
    // Records every buffer anew as `state` says.
    void StartRecording(const SensorState& state);
    // The status byte of one status request; counts the request.
    std::uint8_t PollStatus();
    void Reset();

    // The "Bf_StatusADC" word of the temperature converter of this sensor.
    std::uint32_t AdcStatus() const;

    std::span<std::uint8_t, kBytes> Buffer(std::size_t index) { return buffers_[index]; }
    std::span<const std::uint8_t, kBytes> Buffer(std::size_t index) const { return buffers_[index]; }

private:
    sensormodel::SensorParams SensorFor(const SensorState& state) const;
    void Generate(const SensorState& state);

    SignalSettings settings_;
    sensormodel::SensorSignalModel sensor_;
    std::array<std::array<std::uint8_t, kBytes>, 4> buffers_{};
    int pollsUntilDone_ = 0;
    std::uint32_t recordings_ = 0;
};

} // namespace devsim
