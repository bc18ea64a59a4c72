#pragma once
// The DSP EEPROM dump's two runs, one parameter per step: the first parameter
// of the measuring-module map (a write: when the access level may write it),
// then each one writable at the access level.
// A failed step is tried again until it succeeds or the user aborts, and
// Tries() counts the failures of the parameter in flight. The protected
// access of the processor module is not involved.
//
// A read step stores its answer through ProcessDsp; a form whose bound
// controls react to the store ticks with its filling flag set.
#include "services/DumpStep.h"

#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"

class TDspDumpRun {
public:
    static constexpr unsigned kIntervalMs = 100;

    // The store's description is the measuring-module map.
    TDspDumpRun(DumpLinks links, TParametersStorage& store, int accessLevel);

    // Both throw Exception while a run goes or for an empty map; StartWrite
    // sends the values the store holds (the form loaded the image before).
    void StartRead() { Start(Mode::Reading); }
    void StartWrite() { Start(Mode::Writing); }
    DumpTick Tick();
    void RequestAbort();

    bool IsRunning() const { return mode_ != Mode::Idle; }
    const DumpPosition& Position() const { return position_; }
    unsigned Tries() const { return tries_; }
    // The last failed step's result (shown while the step is tried again).
    ModbusResult LastFailure() const { return lastFailure_; }

private:
    enum class Mode { Idle, Reading, Writing };

    void Start(Mode mode);
    void StartStep();
    DumpTick End(DumpTick outcome);

    DumpLinks links_;
    TParametersStorage& store_;
    const TParametersDescription& dsp_;
    int accessLevel_;
    Mode mode_ = Mode::Idle;
    bool abort_ = false;
    const tParam* current_ = nullptr;
    unsigned tries_ = 0;
    ModbusResult lastFailure_ = MODBUS_OK;
    DumpPosition position_;
};
