#pragma once
// A signal model of a Coriolis sensor and its measuring module, as the
// telemetry buffers and the temperature polls of the configuration wizard see
// them: two pick-off coils at the tube resonance with white noise, the
// module's filtered copies, the amplitude regulator settling after a set-point
// step, the drive output, the phase regulator's error and the temperature.
// Healthy defaults pass the criteria files shipped beside the program; each
// fault family makes the stage that exists for it fail. Plain C++, no Qt: the
// device simulator and the criteria calibration program share it.
#include <array>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace sensormodel {

// The measuring module: board 6130 ("Old", 16-bit counts, one sampling rate
// and a DC level on the coil signals) or the newer boards 6230 / 7250.
enum class Board { New, Old };

constexpr std::size_t kSamplesPerBuffer = 1000;

double SourceSamplingPeriod(Board board);   // seconds
double FilteredSamplingPeriod(Board board); // seconds, also the regulators' channels

// What a telemetry buffer records: the codes the wizard writes into
// "TelemetryB1Config" to "TelemetryB4Config" (defaults 0, 1, 10, 11).
enum TelemetryCode : int {
    kSourceX = 0,
    kSourceY = 1,
    kFilteredX = 10,
    kFilteredY = 11,
    kAmplitudeX = 20,    // amplitude of X, settling after the set-point step
    kDriveMv = 21,       // drive output, mV
    kPeriodXMax = 25,    // the peak of X over the last period, same settling
    kFeedbackErrorMv = 42, // phase regulator error, mV
};

// The "Bf_StatusADC" word of a temperature converter without errors: the four
// bits the wizard expects set.
constexpr std::uint32_t kAdcStatusHealthy = 0x3C;

struct SensorParams {
    double frequency = 145.0;         // Hz, tube resonance: inside the configuration's band
    double pickoffAmplitude = 1.5e6;  // counts of the source signal
    double yAmplitudeShare = 1.0;     // Y coil amplitude relative to X
    double pickoffOffset = 0.0;       // counts, DC level on both coils
    double xyDelay = 1.0e-6;          // s, Y after X at zero flow
    double snrDb = 60.0;              // coil signals: signal power over white-noise power
    double filterGain = 0.95;         // filtered copy's amplitude share
    double secondModeShare = 0.0;     // amplitude of a second tube mode, relative to the first
    double secondModeRatio = 1.45;    // its frequency over the resonance
    double clipLevel = 0.0;           // counts; 0: no clipping, negative: the converter's full scale

    double temperature = 21.5;        // deg C
    double temperatureNoise = 0.02;   // deg C rms
    std::uint32_t adcStatus = kAdcStatusHealthy;

    double driveMv = 450.0;           // drive output, mean
    double driveNoiseMv = 1.5;        // rms

    // The amplitude regulator's answer to the set point raised back from its
    // reduced value: a second-order step from stepLowShare of the settled
    // amplitude, starting stepStart samples into the recording (negative: the
    // step began before the recording did).
    double stepLowShare = 0.05;
    double stepNaturalPeriod = 260.0; // samples of the filtered rate
    double stepDamping = 0.8;
    double stepStart = -5.0;

    double feedbackErrorMv = 0.0;     // phase regulator error, mean
    double feedbackNoiseMv = 0.3;     // rms
};

// The fault families the check stages exist for.
enum class Fault {
    None,
    // coil signals (stages 3 and 4)
    DeadPickoff,        // Y coil open: noise only
    WeakPickoffs,       // both coils at a tenth
    SaturatedPickoffs,  // amplitude beyond the converter, clipped
    WrongResonance,     // the tubes ring outside the configuration's band
    SecondMode,         // a second tube mode rings along: beating half waves
    AsymmetricTubes,    // a large X-Y delay at zero flow
    NoisyPickoffs,      // 20 dB signal-to-noise
    // temperature (stage 5)
    TemperatureOpen,    // the resistance reads as a far-off temperature
    TemperatureNoisy,
    TemperatureAdcError,
    // amplitude regulator, static (stage 6)
    DriveSaturated,
    DriveDead,
    DriveUnstable,
    // amplitude regulator, dynamic (stage 7)
    RegulatorOscillating,
    RegulatorSluggish,
    RegulatorNoAmplitude,
    // phase regulator (stage 8)
    PhaseOffCentre,
    PhaseHunting,
};

std::string_view FaultName(Fault fault);
// The stage (3 to 8) whose checks exist to catch the fault; 0 for None.
int FaultStage(Fault fault);
std::vector<Fault> AllFaults(); // every family but None

// A healthy sensor of the board ringing at `frequency`.
SensorParams HealthySensor(Board board, double frequency);
// A healthy sensor as a production lot gives them: the resonance anywhere in
// the configuration's band, and the spread of coil amplitude, zero-flow delay,
// filter gain, temperature, drive level and regulator tuning.
SensorParams DrawHealthySensor(Board board, double lowBand, double highBand, std::mt19937_64& random);
// Changes the parameters the fault touches. `lowBand` and `highBand` are the
// configuration's sensor band, which a wrong resonance leaves.
void ApplyFault(SensorParams& params, Fault fault, double lowBand, double highBand);

// One recording of all channels with one time base.
struct Recording {
    std::vector<double> sourceX, sourceY, filteredX, filteredY;
    std::vector<double> amplitudeX, periodXMax, driveMv, feedbackErrorMv;
    // The channel a telemetry code records; an unknown code records zeros.
    const std::vector<double>& Channel(int code) const;

private:
    std::vector<double> zeros_ = std::vector<double>(kSamplesPerBuffer, 0.0);
};

class SensorSignalModel {
public:
    SensorSignalModel(Board board, const SensorParams& params, std::uint64_t seed);

    Board GetBoard() const { return board_; }
    void SetBoard(Board board) { board_ = board; }
    const SensorParams& Params() const { return params_; }
    void SetParams(const SensorParams& params) { params_ = params; }

    // A new recording, at a random phase of the tubes' oscillation.
    Recording Record();
    // One poll of "FluidTemperature" (deg C) and of "Bf_StatusADC".
    double PollTemperature();
    std::uint32_t PollAdcStatus() const { return params_.adcStatus; }

private:
    double Noise(double rms);
    std::vector<double> Coil(double amplitude, double delay, double samplingPeriod, double noiseRms,
                             double startTime);
    std::vector<double> StepResponse(double settled, double noiseRms, bool peakOverPeriod);

    Board board_;
    SensorParams params_;
    std::mt19937_64 random_;
};

} // namespace sensormodel
