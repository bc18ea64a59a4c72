#pragma once
// The Modbus RTU master: one transaction per call. It builds the request
// frame, drops stale input, writes the frame, reads the whole reply in one
// read bounded by the port time-outs, checks it against the request and
// decodes it into the plan. It never takes bytes that may belong to an
// earlier request: after a good reply it listens through the pause for bytes
// that should not be there, and after a time-out or a bad frame it waits for
// the line to fall silent and drops what came. A line that failed under way
// gives MODBUS_PORT_LOST.
// Only the worker thread runs transactions; the float byte order may be set
// from the GUI at any time (a request decodes with the old or the new mode).
#include <array>
#include <atomic>
#include <chrono>
#include <functional>

#include "comm/ComSetup.h"
#include "comm/ModbusFrames.h"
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
    // How long to listen after a good reply: the pause, or longer while the
    // reply could also be the late one of an unanswered earlier request of
    // another frame but the same reply form, whose device may still be
    // sending this request's own reply behind it.
    std::chrono::milliseconds TrailingListen(const RequestFrame& request, const ComSetup& link) const;

    // The last attempt that ended without a reply of its own, and when.
    std::array<std::uint8_t, kFrameBytes> unanswered_{};
    std::size_t unansweredLength_ = 0;
    std::size_t unansweredReply_ = 0;
    std::chrono::steady_clock::time_point unansweredUntil_{};

    const IRegisterMap* map_;
    std::atomic<FloatByteOrderMode> floatOrder_{kDefaultFloatByteOrder};
    std::chrono::milliseconds pause_{2};
    std::function<TDateTime()> clock_;
};
