#pragma once
// The narrow, synchronous door to the flowmeter for windows that are not
// built around the main window's plans and timers (the configuration wizard,
// the delay tool). Every operation runs to its end before it returns and
// blocks the main thread meanwhile; failures are false results.
#include <cstdint>
#include <string>
#include <vector>

class TParametersStorage;

// The module a parameter belongs to.
using tDeviceModule = std::uint8_t;
enum : tDeviceModule {
    ProcessorModule = 0, // holding registers, functions 3 and 16
    MeasuringModule = 1, // DSP parameters through device command 172
};

// Which recorded signal pair a signal read fetches.
enum : std::uint8_t { SourceSignalPair = 0, FilteredSignalPair = 1 };

constexpr std::size_t kSignalSamples = 1000;

class IDeviceCommunicator {
public:
    virtual ~IDeviceCommunicator() = default;

    virtual bool IsIdle() = 0;
    // Starts the plan as it stands.
    virtual void Start() = 0;
    // A request was given up in the last run.
    virtual bool HasErrors() = 0;
    // The store's description must be the map of the module named.
    virtual bool ReadParam(tDeviceModule module, std::string name, TParametersStorage* store) = 0;
    virtual bool WriteParam(tDeviceModule module, std::string name, TParametersStorage* store) = 0;
    // Starts a recording of the measuring module's signals and waits until it is complete.
    virtual bool CaptureSignals() = 0;
    // The recorded pair, kSignalSamples each into x and y.
    virtual bool ReadSignals(std::uint8_t kind, float* x, float* y) = 0;
    // The same, appended to the vectors; on failure they stay as they were.
    virtual bool ReadSignalsToVectors(std::uint8_t kind, std::vector<double>& x, std::vector<double>& y) = 0;
    virtual bool ResetDsp() = 0;
};
