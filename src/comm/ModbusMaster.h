#pragma once
// The Modbus RTU master: one transaction per call. It builds the request
// frame, drops stale input, writes the frame, reads the whole reply in one
// read bounded by the port time-outs, checks it against the request and
// decodes it into the plan.
//
// A reply belongs to the request just sent, at any lateness. A reply carries
// no tag of the request it answers, only its length and head, and a slave
// that is slow answers every attempt it received, in order, however late:
// after one attempt went unanswered, the next reply of the same length may be
// that attempt's, and waiting for a quiet line only covers lateness up to the
// wait. So the master keeps the attempts that may still be answered ("owed").
// While none is owed it is in step and works as any master does. Once one is,
// it trusts a reply again only where no owed attempt but sends of the very
// frame it answers could have drawn it:
//  - after a failed attempt the line is listened to, and a frame that ends
//    what came, with silence behind it, and that only sends of this very
//    request could have drawn, is taken as its answer: decoded, and nothing
//    is sent again (a write answered late runs once, and a device a little
//    slower than the wait is read at its pace);
//  - one retry of the very same frame, with nothing else owed, may take a
//    frame of its length, since any of its attempts' answers carries its
//    registers; it stays out of step, as one of them may still be owed, and
//    once it is answered the next attempt proves the line (else a request
//    repeated alone would stay out of step for good, and its device's
//    refusals pass for lateness);
//  - anything else first proves the line in step with a probe: a short read
//    of registers the device answered lately, its reply length unlike that of
//    any owed attempt. The device answers in order, so once the probe's reply
//    comes, everything before it was answered or is lost, and the request
//    goes out in step. A probe the device refuses is the probe's own affair:
//    another one is tried (the whole read the device answered, should it
//    refuse shorter ones), and with none proving the line the request fails
//    unsent (MODBUS_NOT_PROVEN), never with the probe's refusal; a probe
//    that got nothing fails it MODBUS_PROBE_UNANSWERED, one whose answer
//    was spoilt MODBUS_PROBE_SPOILT (what was wrong goes to the tally).
//    Should every
//    length be owed, the last read sent goes again instead: it proves
//    nothing, but its answer closes every attempt before it, and lengths
//    come free.
// Frames of owed attempts recognised while listening tell how late the device
// answers (see TakeLateReplyTally) and strike those attempts off. Once the
// device was heard answering late, a listen that awaits an answer (after a
// failed attempt, or a probe's) lasts until that lateness has passed, a
// little more, since the send and again after each owed answer heard on the
// way (a device works off what it received one by one), at most a few waits:
// so one late block neither piles retries on the device nor keeps the others
// from being proven. A listen that hears nothing at all forgets the lateness:
// a device that falls silent costs that one longer listen, then one wait and
// the quiet after it per attempt, as it always did. A healthy link pays
// nothing. Owed attempts are remembered up to a bound: a reply later than
// dozens of waits is beyond any device.
//
// A good reply with bytes right behind it is a longer frame, which answers
// nothing (MODBUS_REPLY_TOO_LONG). After an attempt without a frame of its
// own the line is listened to until it has been quiet for as long as that
// attempt waited; a line that keeps sending through a few such spans holds
// the requests back unsent (MODBUS_LINE_NOT_QUIET) until it falls quiet. A
// line that failed under way gives MODBUS_PORT_LOST.
// Only the worker thread runs transactions; the float byte order may be set
// from the GUI at any time (a request decodes with the old or the new mode),
// and the late-reply tally is taken by the GUI.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "comm/ComSetup.h"
#include "comm/CommunicationPlan.h"
#include "comm/FloatByteOrder.h"
#include "comm/ISerialConnection.h"
#include "comm/ModbusFrames.h"
#include "comm/ModbusResult.h"
#include "comm/RegisterMap.h"

class ModbusMaster {
public:
    using Clock = std::chrono::steady_clock;

    // The map tells which registers hold two-register values; null: none do.
    // It must outlive the master and change only while no plan runs.
    explicit ModbusMaster(const IRegisterMap* pmMap = nullptr);

    // Registers answered under the old map say nothing of the new one: the
    // probes start afresh.
    void SetRegisterMap(const IRegisterMap* pmMap);
    const IRegisterMap* RegisterMap() const { return map_; }

    // Modes 0 to 3; any other value changes nothing.
    void SetFloatByteOrder(unsigned mode);
    FloatByteOrderMode GetFloatByteOrder() const { return floatOrder_.load(std::memory_order_relaxed); }

    // The pause after a good reply (2 ms), spent listening for stray bytes;
    // benchmarks measure without it.
    void SetPauseAfterReply(std::chrono::milliseconds pause) { pause_ = pause; }
    // The stamp of the words read and written; local time by default.
    void SetClock(std::function<TDateTime()> clock) { clock_ = std::move(clock); }
    // The time the waits and the lateness are measured in; the steady clock by
    // default. A fake line that keeps time of its own gives its clock here.
    void SetTimeSource(std::function<Clock::time_point()> now) { now_ = std::move(now); }

    // Request `index` of the plan, with the slave address and time-outs of `link`.
    // Throws Exception for a request the frames cannot carry.
    ModbusResult Perform(CommunicationPlan& plan, unsigned index, ISerialConnection& port, const ComSetup& link);

    // Whether a reply may be taken without proof (no attempt is owed). Worker
    // thread, or while no plan runs.
    bool InStep() const { return owed_.empty(); }

    // What the device's lateness cost since the tally was last taken: the
    // latest a reply came after the attempt it answers was sent (a frame
    // recognised only after that attempt's wait), and how many requests
    // failed with MODBUS_OUT_OF_STEP; and what was wrong with the latest
    // spoilt answer to a probe (a request held back with
    // MODBUS_PROBE_SPOILT: the device's answers are spoilt, which the
    // window tells by this). Any thread; nullopt when none of these
    // happened since.
    struct LateReplyTally {
        unsigned largestLatenessMs = 0;
        unsigned outOfStepFailures = 0;
        ModbusResult spoiltProbeReply = MODBUS_OK;
    };
    std::optional<LateReplyTally> TakeLateReplyTally();

private:
    struct Attempt {
        RequestFrame frame;
        Clock::time_point sentAt;
        std::chrono::milliseconds wait{};
        // Taken in this attempt's wait, a frame of the same request came this
        // long after an earlier attempt: its lateness, once a later frame
        // shows that this attempt was answered after it.
        Clock::duration lateBefore{};
        // How late a frame heard at `at` is, if it answers this attempt: zero
        // within the attempt's own wait.
        Clock::duration LateAt(Clock::time_point at) const
        {
            return at > sentAt + wait ? at - sentAt : Clock::duration::zero();
        }
    };
    struct ReadBlock {
        std::uint16_t start = 0;
        std::uint16_t count = 0;
        bool operator==(const ReadBlock&) const = default;
    };
    // What a listen heard: anything at all, the line quiet at its end, the
    // awaited attempt's answer at the end with silence behind it (taken), and
    // a device exception to it at the end.
    struct Heard {
        bool any = false;
        bool quiet = false;
        bool taken = false;
        bool refused = false;
        bool recognised = false; // a frame of an owed attempt came: the device answers late
        ModbusResult spoilt = MODBUS_OK; // what was wrong with bytes heard for `awaited` that answer nothing
        std::vector<std::uint8_t> reply; // the taken frame
    };

    // Listens until the line has been quiet for `quietFor` (bounded by a few
    // such spans from `start`), or until the owed attempt `awaited` is
    // answered by a frame at the end of what came, with nothing behind it,
    // that no other owed attempt but sends of the same frame could have
    // drawn. Frames of owed attempts found on the way strike them off. While
    // the device is known to answer late, the listen for `awaited` lasts
    // until that lateness has passed. `seed`: bytes already read that belong
    // to what follows.
    Heard Listen(ISerialConnection& port, std::uint8_t slave, std::span<const std::uint8_t> seed,
                 const Attempt* awaited, Clock::time_point start, std::chrono::milliseconds quietFor);
    // Whether owed attempt `a` may be answered by the frame ending `heard`.
    static bool MayAnswer(const Attempt& a, std::span<const std::uint8_t> heard, std::size_t from);
    // Whether the frame ending `heard` may answer owed attempts, all of them sends of `frame`.
    bool OnlySendsOfMayAnswer(const RequestFrame& frame, std::span<const std::uint8_t> heard, std::size_t from) const;
    // Strikes off the owed attempts a frame ending `heard` may answer, from
    // the oldest to the earliest it may answer; true when one was.
    bool StrikeOffAnswered(std::span<const std::uint8_t> heard, std::size_t from, Clock::time_point at);
    // Sends a probe and listens for its reply. MODBUS_OK: back in step; a
    // device exception: the probe was refused.
    ModbusResult ProveInStep(ISerialConnection& port, const ComSetup& link, const CommunicationPlan& plan,
                             unsigned index);
    RequestFrame ChooseProbe(std::uint8_t slave, const CommunicationPlan& plan, unsigned index);
    bool OnlyOwedIs(const RequestFrame& request) const;
    void Owe(const RequestFrame& frame, Clock::time_point sentAt, std::chrono::milliseconds wait);
    void NoteLateness(Clock::duration late);
    // How long after the last of them a listen for an answer lasts while the
    // device answers late; zero while it does not.
    Clock::duration LateListen(std::chrono::milliseconds wait) const;
    // A read answered in step: a base for the probes.
    void NoteAnsweredInStep(const CommunicationPlan& plan, unsigned index);
    ModbusResult CountFailure(ModbusResult result);

    // Set when the line was still sending after an attempt, until it has been
    // quiet for `quietFor_`: that attempt's read time-out.
    bool unsettled_ = false;
    bool retryTaken_ = false; // the same frame was answered out of step: next, a probe
    std::chrono::milliseconds quietFor_{};

    std::deque<Attempt> owed_; // oldest first
    std::optional<ReadBlock> probeBase_;  // the read answered in step most recently
    std::optional<ReadBlock> widestBase_; // the read of the most registers answered in step
    std::vector<ReadBlock> refusedProbes_; // probe reads the device refused since a read was answered in step
    // The latest a late frame came after the attempt it answers, since the
    // last listen for an answer that heard nothing at all.
    Clock::duration lateness_{};

    std::mutex tallyMutex_;
    LateReplyTally tally_;

    const IRegisterMap* map_;
    std::atomic<FloatByteOrderMode> floatOrder_{kDefaultFloatByteOrder};
    std::chrono::milliseconds pause_{2};
    std::function<TDateTime()> clock_;
    std::function<Clock::time_point()> now_;
};
