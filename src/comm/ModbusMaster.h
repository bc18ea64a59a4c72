#pragma once
// The Modbus RTU master: one transaction per call. It builds the request
// frame, drops stale input, writes the frame, reads the whole reply in one
// read bounded by the port time-outs, checks it against the request and
// decodes it into the plan.
//
// A reply belongs to the send that drew it, at any lateness: the master keeps
// the sends that may still be answered and trusts what it hears by the rule
// written out in comm/OwedSends.h. While nothing is owed it works as any
// master does. After a failed attempt:
//  - the line is listened to (comm/ReplyScanner.h finds the frames), and a
//    frame the rule takes for this attempt, at the end of what came with
//    silence behind it, is its answer: a write answered late runs once, and a
//    device a little slower than the wait is read at its pace;
//  - the same request may go out again unproven while every owed send is
//    one of its own and none of its frames was taken: once one was, with a
//    send of it still owed, the next request proves the line first;
//  - any other request first proves the line with a probe: a read of
//    registers the device answered lately (whole reads first: a
//    device may refuse reads that split its blocks), its reply length unlike
//    that of any owed send. Its answer, or its refusal, proves the line only
//    when nothing but that probe could have drawn it. A device refuses every
//    read alike, so a read probe refused where an owed read may have drawn
//    the refusal is followed by a probe of another function (InputReadFrame
//    in comm/ModbusFrames.h), which the device answers or refuses: no request's
//    answer or refusal looks like either, so a device that refuses every read
//    is proven in step, and its own refusal of the request is told. A device
//    that ignores that function, or answers it in its own way, is told
//    nothing by it: that probe's listen goes on until the line has been quiet
//    for longer than any answer the link would still take (OwedQuietSpan),
//    and then nothing is owed. Owed sends expire so whenever the line was
//    that quiet (looked at before each retry and probe): no request is held
//    back for good by a probe the device never answers. Up to three probes are
//    tried while the device refuses them, or answers earlier sends but not
//    the probe in time; with none proving the line the request fails unsent:
//    MODBUS_NOT_PROVEN, MODBUS_PROBE_UNANSWERED when the device said nothing
//    at all, MODBUS_PROBE_SPOILT when its answer was spoilt (what was wrong
//    goes to the tally).
// Frames of owed sends found while listening tell how late the device
// answers (see TakeLateReplyTally), line noise or not: a device does not
// sense the line before it answers. Once it was heard answering late, a listen
// that awaits an answer lasts that lateness (the largest of its latest few
// late answers) and an eighth more from the send, and again after each answer
// heard on the way (the device works off what it received one by one), at
// most a few waits. Two listens in a row that hear nothing at all forget the
// lateness: a device that falls silent costs those two longer listens, then
// one wait and the quiet after it per attempt, and a frame lost now and then
// does not cost the next late answer. So do many answers in step and in time
// after the last late one: a device late once and prompt now loses a frame at
// its present pace, while one late on a block of every poll, or late now and
// then, keeps it. A write's listen keeps the longest lateness of the link, so
// that its late echo is heard before its retry goes out. A healthy link pays
// nothing.
//
// A good reply with bytes right behind it is a longer frame, which answers
// nothing (MODBUS_REPLY_TOO_LONG); but a write's sound echo tells that the
// device carried the write out, whatever the line sent behind it, so the
// write is done and not sent again. After an attempt without a frame of its
// own the line is listened to until it has been quiet for as long as that
// attempt waited; a line that keeps sending through a few such spans holds
// the requests back unsent (MODBUS_LINE_NOT_QUIET) until it falls quiet.
// Line noise (a burst shorter than any frame, with quiet around it) keeps
// the line sending only while such bursts come closer together than a
// request's own bytes and the silence that ends a frame before and after
// them take: the requests go out between them. A
// line that failed under way gives MODBUS_PORT_LOST.
//
// Bytes that no owed send's answer takes in (found waiting at a send while
// nothing is owed, heard before or after the frames that answer owed sends,
// or in the listen that ends a plan) may show that the line carries answers
// no request drew: a second device at the address, or a repeater that
// repeats what it hears. Which do is decided in one place,
// comm/StrayFrames.h: our own frames heard back (an adapter without echo
// suppression) and line noise never do, so such a line is read at its pace;
// a whole frame of the device does anywhere; its head, waiting at a send or
// ahead of the answer to a send made in step; and ahead of that answer the
// tail of a copy that the send cut short (the tail of a frame heard lately,
// kept for it, or a head of the device's shape that runs to the end of what
// came), but not a burst of random bytes. Such a copy has the address, function, length and CRC of an
// answer, and one that comes after the next request went out is taken for
// that request's answer: no master can tell it by its bytes. But every copy
// taken leaves the device's own answer over, which comes behind the copy, as
// the device answers that request. Once a plan ends the worker listens for
// it (HearLineOut, its span from comm/LinkTiming.h), its times reckoned
// without the worker's own stalls (SetStallSource), and hears out a frame
// whose head it heard: the slowest but one of the device's latest turnarounds
// of the last send's frame and an eighth more, from the send and from the
// values taken last (that part at most 50 ms, so that a block the device is
// slow over does not cost the poll its interval, and 20 ms for a frame timed
// a few times only); after values taken later than that turnaround (a copy,
// or the device slow this time) four times their delay, as late as the
// device was ever heard, or a second, within the wait, unless their frame
// came only after the wait (a late answer, at a late device's pace); and
// the whole wait while the line was lately heard carrying such frames (a
// send still owed is not waited for: the next request of another frame
// proves the line first). A plan in
// whose run such a frame came has its values judged by it (see
// UndrawnAnswers). A healthy line pays about one turnaround a run, whatever
// the answer time-out (which a user raises for a late device), and nothing
// before a request.
// Only the worker thread runs transactions; the float byte order may be set
// from the GUI at any time (a request decodes with the old or the new mode),
// and the late-reply tally is taken by the GUI.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "comm/ComSetup.h"
#include "comm/CommunicationPlan.h"
#include "comm/FloatByteOrder.h"
#include "comm/LinkTiming.h"
#include "comm/ISerialConnection.h"
#include "comm/ModbusFrames.h"
#include "comm/ModbusResult.h"
#include "comm/OwedSends.h"
#include "comm/ReplyScanner.h"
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
    void SetPauseAfterReply(std::chrono::milliseconds pause) { timing_.SetPause(pause); }
    // The stamp of the words read and written; local time by default.
    void SetClock(std::function<TDateTime()> clock) { clock_ = std::move(clock); }
    // The time the waits and the lateness are measured in; the steady clock by
    // default. A fake line that keeps time of its own gives its clock here.
    // It keeps no stalls of the program's own unless given by SetStallSource.
    void SetTimeSource(std::function<Clock::time_point()> now)
    {
        now_ = std::move(now);
        stalled_ = [] { return Clock::duration::zero(); };
    }
    // How long the calling thread has waited for a processor so far, woken
    // but not running: the program's own stalls, which a time measured for
    // the device's pace leaves out (a busy machine wakes the worker late for
    // a first byte). The thread's run-queue wait by default; zero where the
    // system does not tell it.
    void SetStallSource(std::function<Clock::duration()> stalled) { stalled_ = std::move(stalled); }

    // Request `index` of the plan, with the slave address and time-outs of `link`.
    // Throws Exception for a request the frames cannot carry.
    ModbusResult Perform(CommunicationPlan& plan, unsigned index, ISerialConnection& port, const ComSetup& link);

    // Frames heard so far that no owed send may answer: the line carries
    // answers no request drew, and values taken meanwhile may be another
    // request's. Worker thread, or while no plan runs.
    std::uint64_t UndrawnAnswers() const { return undrawn_; }
    // Listens until the answer that a copy taken for the latest send's answer
    // would leave over is in, and the line is quiet: as the device answers
    // that frame lately (its slowest recent turnaround but one and an
    // eighth, from the send and from the values taken last), longer after
    // values taken later than that (LateValuesListen), the whole wait while the line
    // lately carried answers no request drew, and while a send is still
    // owed, as late as the device answers lately. Frames of owed sends close
    // them; any other frame is counted.
    void HearLineOut(ISerialConnection& port);

    // Whether a reply may be taken without proof (no send is owed). Worker
    // thread, or while no plan runs.
    bool InStep() const { return owed_.Empty(); }

    // What the device's lateness cost since the tally was last taken: the
    // latest a reply came after the send it answers, counted only beyond that
    // send's wait, and the wait it missed: the device's own turnaround, not
    // the answers queued before it, nor a stall of the program's own. With
    // no answer between its send and it, the time from the send; queued
    // behind an answer that came after its send, the time since that answer
    // or, where longer, the latest unqueued figure (a device that works its
    // requests off one by one shows its turnaround, a relay that holds each
    // answer for a time shows its hold). The same of the
    // reply heard last, the device's current turnaround, later or earlier
    // than the largest (of re-sends of one frame, a reply is timed from the
    // oldest owed, the one it answers as the device answers in order: a wait
    // set from either figure reads the device); how many requests
    // failed or were held back because answers came late; and what was wrong with the latest
    // spoilt answer to a probe (a request held back with
    // MODBUS_PROBE_SPOILT: the device's answers are spoilt, which the
    // window tells by this). Any thread; nullopt when none of these
    // happened since.
    struct LateReplyTally {
        unsigned largestLatenessMs = 0;
        unsigned waitMs = 0; // the wait that reply missed
        unsigned latestLatenessMs = 0; // 0 exactly when largestLatenessMs is
        unsigned latestWaitMs = 0;
        unsigned outOfStepFailures = 0;
        ModbusResult spoiltProbeReply = MODBUS_OK;
    };
    std::optional<LateReplyTally> TakeLateReplyTally();
    // The same, left in place: what a run still under way has heard so far.
    std::optional<LateReplyTally> LateReplyTallySoFar() const;
    // The line kept sending through the latest listen, so the next request
    // waits for it to fall quiet (and fails unsent while it does not). Any
    // thread: the window tells it while a request is still waiting.
    bool LineKeptSending() const { return unsettled_.load(std::memory_order_relaxed); }

private:
    struct ReadBlock {
        std::uint16_t start = 0;
        std::uint16_t count = 0;
        bool operator==(const ReadBlock&) const = default;
    };
    // The registers a read frame asks for.
    static ReadBlock ReadOf(const RequestFrame& read);
    // What a listen heard: anything but line noise (a burst of bytes too
    // short to be a frame, with quiet around it), the line quiet at its end, the
    // awaited send's answer (a reply, or a refusal when `refusal` is set) at
    // the end of what came with silence behind it, frames of other owed sends.
    struct Heard {
        bool any = false;
        bool quiet = false;
        bool taken = false;
        std::uint8_t refusal = 0;
        bool refusedMaybe = false;        // a refusal that this send or another may have drawn
        bool recognised = false;          // frames of other owed sends came: the device answers late
        bool echoed = false;              // a write's echo the rule takes came, whole or with bytes behind
        ModbusResult spoilt = MODBUS_OK;  // what was wrong with bytes after the last frame, as this send's answer
        bool spoiltBegun = false;         // and they begin as its answer would: its address and function
        bool lineNoise = false;           // or are line noise alone (comm/StrayFrames.h): no answer's part
        std::vector<std::uint8_t> reply;  // the taken frame
        Clock::time_point takenAt;        // when it had come whole
    };
    class Listening;
    // The timed loop around the scanner: listens until the line has been
    // quiet for `quietFor` (bounded by a few such spans from `start`), or
    // until `awaited` is answered by a frame the rule takes for `purpose`.
    // `seed`: bytes already read that belong to what follows, and when they
    // had come.
    struct Seed {
        std::span<const std::uint8_t> bytes;
        Clock::time_point at;
        bool timed = true; // false: found waiting, come at some time before `at`
        bool afterInStepSend = false; // they follow a send made while nothing was owed
        bool readUntil = false; // the line was read until `at`: what the listen finds waiting came after it
        // How many of them, the first, came before any answer to that send
        // could: they were on the line as it went out (LinkTiming::BytesBeforeAnyAnswer).
        std::size_t onTheLineAtSend = 0;
    };
    Heard Listen(ISerialConnection& port, const Seed& seed, const std::optional<OwedSend>& awaited, TakeFor purpose,
                 Clock::time_point start, std::chrono::milliseconds quietFor);
    // Hears what came since the last listen ended, before anything new goes
    // out: frames close the owed sends they answer, and an answer the rule
    // takes for `awaited` is taken. With nothing come, a line quiet for
    // longer than OwedQuietSpan owes nothing (ExpireOwed).
    Heard HearWaiting(ISerialConnection& port, const std::optional<OwedSend>& awaited);
    // The owed sends expire once the line has been quiet for longer than
    // OwedQuietSpan: the device answers in order, each answer within that
    // span, so whatever it would still send has come. `quietUntil`: when
    // the line was last looked at and found quiet, never later. They hold no
    // request back, but are kept to match frames against (OwedSends::Expire).
    void ExpireOwed(Clock::time_point quietUntil);
    // Listens until the line has been quiet for longer than OwedQuietSpan,
    // and nothing is owed, expired or not: whether it did (false as soon as
    // anything is heard).
    bool QuietOut(ISerialConnection& port);
    // A request's answer, or its refusal, heard and taken.
    ModbusResult TakeAnswer(const Heard& heard, CommunicationPlan& plan, unsigned index, FrameContext& ctx);
    // Listens out a line still sending what an earlier attempt set off.
    ModbusResult Settle(ISerialConnection& port);
    // Sends probes until one proves the line in step (MODBUS_OK), at most a few.
    ModbusResult GetInStep(ISerialConnection& port, const ComSetup& link, const CommunicationPlan& plan,
                           unsigned index);
    // One probe: MODBUS_OK, kProbeRefused or why the line is not proven.
    // `other`: the last probe was refused where another send may have drawn
    // the refusal; this one is of another function (comm/ModbusFrames.h,
    // InputReadFrame) unless a send of that is owed.
    ModbusResult Prove(ISerialConnection& port, const ComSetup& link, const CommunicationPlan& plan, unsigned index,
                       bool other);
    RequestFrame ChooseProbe(std::uint8_t slave, const CommunicationPlan& plan, unsigned index, bool other) const;
    // Sends the request and hears its answer.
    ModbusResult Send(CommunicationPlan& plan, unsigned index, ISerialConnection& port, const ComSetup& link,
                      const RequestFrame& request, FrameContext& ctx);
    // One attempt at a request: its send, and what the read within its wait
    // got, with the times the device's pace is judged by.
    struct Attempt {
        const RequestFrame& request;
        std::chrono::milliseconds wait{};
        bool inStep = false;      // nothing was owed as it went out
        bool headWaiting = false; // a frame's head waiting at the send was counted as undrawn
        Clock::time_point writeBegan;
        std::size_t written = 0;
        Clock::time_point sentAt; // when the line carried it at the latest
        Clock::duration stalledAtSend{}; // the program's own stalls until then
        std::vector<std::uint8_t> reply; // what the read got
        ModbusResult result = MODBUS_NO_REPLY; // also when the frame did not all go out
        Clock::time_point readEnd;
        Clock::time_point firstByteAt;
        // The program's own stalls since the send, up to the first byte and up
        // to the reply's end: the device's pace leaves them out.
        Clock::duration firstByteStall{};
        Clock::duration readEndStall{};
        std::size_t onTheLine = 0; // of the bytes read, those on the line as the request went out
    };
    // Drops what is waiting and writes the request, timed.
    Attempt WriteAttempt(ISerialConnection& port, const ComSetup& link, const RequestFrame& request);
    // Reads the reply in one read bounded by the wait, its first byte apart.
    void ReadInWait(ISerialConnection& port, Attempt& attempt);
    // A good reply read within the wait is taken when the line is quiet
    // behind it, which times the device: its result. Else (nullopt) it was
    // part of a longer frame, which ReadAnswer hears out.
    std::optional<ModbusResult> TakeInTime(ISerialConnection& port, Attempt& attempt, CommunicationPlan& plan,
                                           unsigned index, FrameContext& ctx);
    // After an attempt without a good reply in its wait: the send is owed,
    // and the line is listened to for its answer, which is taken, or for what
    // tells the attempt's result.
    ModbusResult ReadAnswer(ISerialConnection& port, const Attempt& attempt, CommunicationPlan& plan, unsigned index,
                            FrameContext& ctx);
    // A late reply's turnaround from the send it answers, and the wait that
    // send missed, to the tally.
    void TellLateness(const std::vector<LinkTiming::Told>& told);
    // A frame taken at `at` for the owed send `serial` answered `before`:
    // how late, told with that send's answer unless line noise held it back.
    void NoteTakenLate(std::uint64_t serial, const OwedSend& before, Clock::time_point at,
                       Clock::time_point previousAnswer, Clock::duration turnaround);
    // A read the device answered: a base for the probes. In step, the reads
    // it refused may be tried again.
    void NoteAnsweredRead(const RequestFrame& frame, bool inStep);
    // A request that failed, or was held back, as answers came late.
    ModbusResult CountLateFailure(ModbusResult result);
    // Bytes waiting at a send while nothing is owed: a frame among them
    // answers no send. They are dropped either way; whether they were counted.
    bool DropWaiting(ISerialConnection& port);
    void NoteSend(const RequestFrame& frame, Clock::time_point sentAt, std::chrono::milliseconds wait);
    void NoteUndrawn();
    // The longest wait of the sends owed now (zero: none is).
    std::chrono::milliseconds LongestOwedWait() const;
    // A frame of the device heard whole: a copy that our send cuts short
    // leaves its tail (comm/StrayFrames.h).
    void NoteHeard(std::span<const std::uint8_t> frame);

    // Set when the line was still sending after an attempt, until it has been
    // quiet for `quietFor_`: that attempt's read time-out.
    std::atomic<bool> unsettled_{false};
    std::chrono::milliseconds quietFor_{};
    // A frame was taken while a send of its request is still owed: the next
    // request proves the line, or a request repeated alone would stay out of
    // step for good and its device's refusals pass for lateness.
    bool mustProve_ = false;

    // The sends owed by the slave asked now, and those of the others asked before.
    OwedSends owed_;
    std::uint8_t slave_ = 0;
    std::map<std::uint8_t, OwedSends> otherSlaves_;
    void UseSlave(std::uint8_t slave);
    std::vector<ReadBlock> answeredReads_; // the reads answered lately, the latest first
    std::optional<ReadBlock> widestBase_; // the read of the most registers answered in step
    std::vector<ReadBlock> refusedProbes_; // probe reads the device refused since a read was answered in step
    // Frames no owed send could answer, and the latest send with its wait.
    std::uint64_t undrawn_ = 0;
    std::vector<std::uint8_t> lastFrame_; // the latest frame sent, which the line may bring back
    // The link's timing: turnarounds, lateness, quiet spans, the listens' spans.
    LinkTiming timing_;
    // The tails of the device's frames heard lately, the latest first, each
    // once: a repeater repeats them a few waits later at most, in which a
    // long operation hears some dozens of answers.
    std::vector<std::vector<std::uint8_t>> heardLately_;
    static constexpr std::size_t kHeardKept = 64;
    mutable std::mutex tallyMutex_;
    LateReplyTally tally_;

    const IRegisterMap* map_;
    std::atomic<FloatByteOrderMode> floatOrder_{kDefaultFloatByteOrder};
    // Probes of the other function that heard nothing since the line was
    // last proven: a lossy line loses one, a device that ignores it all.
    int silentOtherProbes_ = 0;
    std::function<TDateTime()> clock_;
    std::function<Clock::time_point()> now_;
    std::function<Clock::duration()> stalled_;
};
