#pragma once
// A small signal model of a Coriolis sensor and its measuring module, as the
// telemetry buffers of the configuration wizard's check stages see them: two
// pick-off coils at the tube resonance with white noise, the module's filtered
// copies, the regulated amplitude settling after a set-point step, the drive
// output and the phase regulator's error, and the temperature converter's
// status. Healthy parameters pass the shipped criteria files; each fault makes
// the check family that exists for it fail. Plain C++, no Qt.
#include <cstdint>
#include <random>
#include <vector>

namespace devsim {

enum class SensorBoard { New, Old }; // Old: board 6130, 16-bit counts and a DC level

constexpr std::size_t kSensorSamples = 1000;

// What a telemetry buffer records: the codes of "TelemetryB1Config" to
// "TelemetryB4Config" (the device starts with 0, 1, 10, 11).
enum TelemetryCode : std::uint32_t {
    kSourceX = 0,
    kSourceY = 1,
    kFilteredX = 10,
    kFilteredY = 11,
    kAmplitudeX = 20,      // amplitude of X as the regulator measures it
    kDriveMv = 21,         // drive output, mV
    kPeriodXMax = 25,      // the peak of X in each period
    kFeedbackErrorMv = 42, // phase regulator error, mV
};

// "Bf_StatusADC" of a temperature converter without errors: the four bits the wizard expects.
constexpr std::uint32_t kAdcStatusHealthy = 0x3C;

struct SensorParams {
    double frequency = 145.0;        // Hz
    double amplitude = 1.5e6;        // counts of the source signals
    double yShare = 0.98;            // Y coil amplitude relative to X
    double offset = 0.0;             // counts, DC level on both coils
    double xyDelay = 2.0e-6;         // s, Y after X
    double noise = 5.0e-4;           // rms, relative to the amplitude
    double filterGain = 0.95;        // the filtered copy's share
    double driveMv = 450.0;
    double driveNoiseMv = 1.5;
    double stepFrom = 1.0;           // share of the amplitude the regulator starts from (1: settled)
    double stepTimeConstant = 40.0;  // samples of the regulator channels
    double feedbackErrorMv = 0.0;
    double feedbackNoiseMv = 0.05;
    std::uint32_t adcStatus = kAdcStatusHealthy;
};

// The fault families of the check stages: 3 and 4, 5, 6, 7 and 8.
enum class SensorFault {
    AsymmetricTubes,   // Y far behind X: the phase difference fails
    TemperatureAdc,    // a converter error bit clear
    DriveSaturated,    // drive output beyond its range
    RegulatorSluggish, // the amplitude settles far too slowly
    PhaseOffCentre,    // the phase regulator's error off zero
};
constexpr SensorFault kSensorFaults[] = {SensorFault::AsymmetricTubes, SensorFault::TemperatureAdc,
                                         SensorFault::DriveSaturated, SensorFault::RegulatorSluggish,
                                         SensorFault::PhaseOffCentre};

SensorParams HealthySensor(SensorBoard board, double frequency);
void ApplyFault(SensorParams& params, SensorFault fault);

double SourceSamplingPeriod(SensorBoard board);   // seconds
double FilteredSamplingPeriod(SensorBoard board); // seconds, also the regulator channels'

// One recording of every channel on one time base.
struct SensorRecording {
    std::vector<double> sourceX, sourceY, filteredX, filteredY;
    std::vector<double> amplitudeX, periodXMax, driveMv, feedbackErrorMv;
    // The channel a code records; an unknown code records zeros.
    const std::vector<double>& Channel(std::uint32_t code) const;

private:
    std::vector<double> zeros_ = std::vector<double>(kSensorSamples, 0.0);
};

class SensorSignalModel {
public:
    explicit SensorSignalModel(std::uint64_t seed) : random_(seed) {}
    // A new recording at a random phase of the tubes' oscillation.
    SensorRecording Record(SensorBoard board, const SensorParams& params);

private:
    double Noise(double rms);
    std::vector<double> Coil(const SensorParams& p, double amplitude, double delay, double period, double start);
    std::vector<double> StepResponse(const SensorParams& p, double settled, double periodSamples);

    std::mt19937_64 random_;
};

} // namespace devsim
