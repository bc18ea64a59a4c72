#pragma once
// The Modbus RTU master: one transaction per call. It builds the request
// frame, drops stale input, writes the frame, reads the whole reply in one
// read bounded by the port time-outs, checks it against the request and
// decodes it into the plan. A reply belongs to the request just sent: after
// any attempt that did not end in a frame of its own (a time-out, a bad or
// foreign frame), nothing more is sent until the line has been quiet for as
// long as that attempt waited for its answer, and whatever came meanwhile is
// dropped; a device that answers late, up to twice its time-out, has then
// finished before the next request goes out. A good reply with more bytes
// right behind it is a longer frame than the answer, so it is refused as a
// wrong length (and the line is let fall quiet). A line that keeps sending
// is listened to for a few such spans at a time: the requests meanwhile fail
// unsent (nothing received). A line that failed under way gives
// MODBUS_PORT_LOST.
// Only the worker thread runs transactions; the float byte order may be set
// from the GUI at any time (a request decodes with the old or the new mode).
#include <atomic>
#include <chrono>
#include <functional>

#include "comm/ComSetup.h"
#include "comm/FloatByteOrder.h"
#include "comm/ISerialConnection.h"
#include "comm/ModbusResult.h"
#include "comm/CommunicationPlan.h"
#include "comm/RegisterMap.h"

class ModbusMaster {
public:
    // The map tells which registers hold two-register values; null: none do.
    // It must outlive the master and change only while no plan runs.
    explicit ModbusMaster(const IRegisterMap* pmMap = nullptr);

    void SetRegisterMap(const IRegisterMap* pmMap) { map_ = pmMap; }
    const IRegisterMap* RegisterMap() const { return map_; }

    // Modes 0 to 3; any other value changes nothing.
    void SetFloatByteOrder(unsigned mode);
    FloatByteOrderMode GetFloatByteOrder() const { return floatOrder_.load(std::memory_order_relaxed); }

    // The pause after a good reply (2 ms), spent listening for stray bytes;
    // benchmarks measure without it.
    void SetPauseAfterReply(std::chrono::milliseconds pause) { pause_ = pause; }
    // The stamp of the words read and written; local time by default.
    void SetClock(std::function<TDateTime()> clock) { clock_ = std::move(clock); }

    // Request `index` of the plan, with the slave address and time-outs of `link`.
    // Throws Exception for a request the frames cannot carry.
    ModbusResult Perform(CommunicationPlan& plan, unsigned index, ISerialConnection& port, const ComSetup& link);

private:
    // Reads and drops until the line has been quiet for quietFor_; false when
    // it still was not after a few such spans (a babbling line must not hold
    // the worker), and the next transaction tries again before it sends.
    bool SettleLine(ISerialConnection& port);

    // Set by an attempt that ended without a frame of its own, until the line
    // has been quiet for `quietFor_`: that attempt's read time-out.
    bool unsettled_ = false;
    std::chrono::milliseconds quietFor_{};

    const IRegisterMap* map_;
    std::atomic<FloatByteOrderMode> floatOrder_{kDefaultFloatByteOrder};
    std::chrono::milliseconds pause_{2};
    std::function<TDateTime()> clock_;
};
