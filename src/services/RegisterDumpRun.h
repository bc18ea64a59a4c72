#pragma once
// The register dump's two runs, one plan per step:
//  - read: one function-3 read per section of the processor-module map, in
//    section order, each stored into the value store as it completes; the form
//    then saves the image (ImageFiles.h);
//  - write: after the form loaded an image into the store, one write per
//    parameter writable at the access level, in register order. Below level 3
//    a first step reads "CUR_SN" from the device, and the first write step
//    sends that serial back and then the key built from it: an image of
//    another device never changes the serial where the level may not write
//    it, and its serial never spoils the key. Every end of the run (done,
//    failed, aborted, timed out) closes the access in a plan of its own that
//    is waited for.
// A written "FloatByteOrder" of 0 to 3 is applied to the link at once, so the
// floats written after it travel in the device's new order.
#include "services/DumpStep.h"

#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"

// A register of the discrete inputs' section (found by its name, or registers
// 1400 to 1403 in a map without it), whose writes need the FRAM jumper.
bool FramJumperNeeded(const TParametersDescription& pm, std::uint32_t reg);

class TRegisterDumpRun {
public:
    static constexpr unsigned kReadIntervalMs = 50;
    static constexpr unsigned kWriteIntervalMs = 20;

    // The store's description is the processor-module map; all must outlive the run.
    TRegisterDumpRun(DumpLinks links, TParametersStorage& store, int accessLevel);

    // Both throw Exception while a run goes; StartWrite throws "No accessible
    // parameters!" when nothing is writable at the level (nothing is sent).
    void StartRead();
    void StartWrite();
    // One tick of the run's timer (kReadIntervalMs or kWriteIntervalMs apart).
    DumpTick Tick();
    // Takes effect when the step in flight has completed.
    void RequestAbort();

    bool IsRunning() const { return mode_ != Mode::Idle; }
    bool IsWriting() const { return mode_ == Mode::Writing; }
    const DumpPosition& Position() const { return position_; }
    ModbusResult FailedCode() const { return failedCode_; }
    // The failed write lay in the discrete inputs, which need the FRAM jumper.
    bool FramHint() const { return framHint_; }
    // False when the closing write of the access was not answered.
    bool AccessClosed() const { return accessClosed_; }
    // The last parameter of this write run the device confirmed; null before
    // the first. A run cut off leaves the device with the image up to it.
    const tParam* LastWritten() const { return lastWritten_; }

    unsigned CountWritableParams() const;

private:
    enum class Mode { Idle, Reading, Writing };

    void StartSection();
    void StartSerialRead();
    void StartParamWrite(bool openAccess);
    const tParam* NextWritable(const tParam* after) const;
    DumpTick End(DumpTick outcome);

    DumpLinks links_;
    TParametersStorage& store_;
    const TParametersDescription& pm_;
    int accessLevel_;
    Mode mode_ = Mode::Idle;
    bool abort_ = false;
    std::size_t section_ = 0;
    TParametersStorage deviceSerial_; // "CUR_SN" as the device holds it
    bool readingSerial_ = false;
    const tParam* written_ = nullptr;
    const tParam* lastWritten_ = nullptr;
    DumpPosition position_;
    ModbusResult failedCode_ = MODBUS_OK;
    bool framHint_ = false;
    bool accessClosed_ = true;
};
