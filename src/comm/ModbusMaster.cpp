#include "comm/ModbusMaster.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "comm/ModbusCrc.h"
#include "comm/ReplyCheck.h"
#include "comm/ReplyDecoding.h"
#include "comm/StrayFrames.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// The calling thread's schedstat, opened once: a transaction reads it a few
// times, and opening it each time costs more than the read. Each thread has
// its own (the path names the opening thread), closed as the thread ends.
class ThreadSchedstat {
public:
    ThreadSchedstat() : fd_(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~ThreadSchedstat()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ThreadSchedstat(const ThreadSchedstat&) = delete;
    ThreadSchedstat& operator=(const ThreadSchedstat&) = delete;
    int Fd() const { return fd_; }

private:
    const int fd_;
};

// The calling thread's wait for a processor so far (the second figure of
// its schedstat, in nanoseconds); zero where the system does not tell it.
std::chrono::steady_clock::duration ThreadRunQueueWait()
{
    thread_local const ThreadSchedstat schedstat;
    if (schedstat.Fd() < 0)
        return {};
    char text[96] = {};
    // The file is read afresh from its start each time.
    const ssize_t n = ::pread(schedstat.Fd(), text, sizeof text - 1, 0);
    if (n <= 0)
        return {};
    char* at = nullptr;
    std::strtoull(text, &at, 10);
    const unsigned long long waited = std::strtoull(at, nullptr, 10);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(waited));
}

using Scratch = std::array<std::uint8_t, kFrameBytes>;

// A probe with no other read to take reads from register 0, of any count up
// to the most a reply carries: more lengths than sends are ever owed.
constexpr std::uint16_t kMaxProbeRegisters = (kFrameBytes - 5) / 2;
// Whole reads answered in step kept as probes: a poll's blocks, and a page's.
constexpr std::size_t kAnsweredReadsKept = 16;
// Probes one attempt may send while the device refuses them, or answers
// earlier sends but not the probe in time.
constexpr int kProbesPerAttempt = 3;
// What Prove gives for a probe the device refused (any device
// exception would do): never a request's result.
constexpr ModbusResult kProbeRefused = 1;
// Probes of the other function heard out in silence, with the line not proven
// between, before the line is taken to be in step by its quiet.
constexpr int kSilentOtherProbes = 2;
// A read that returned within this found its bytes waiting: when they came
// is known only to be after the read before it ended.
constexpr auto kAtOnce = std::chrono::microseconds(500);

std::span<const std::uint8_t> Sent(const RequestFrame& frame) { return {frame.bytes.data(), frame.length}; }

// A write, whose echo tells that the device carried it out.
bool ChangesTheDevice(const RequestFrame& frame)
{
    return frame.bytes[1] == CMD_WRITE_REGISTERS || frame.bytes[1] == CMD_WRITE_FILE_RECORD;
}

RequestFrame ReadFrame(std::uint8_t slave, std::uint16_t start, std::uint16_t count)
{
    RequestFrame frame;
    frame.bytes = {slave,
                   CMD_READ_REGISTERS,
                   static_cast<std::uint8_t>(start >> 8),
                   static_cast<std::uint8_t>(start & 0xFF),
                   static_cast<std::uint8_t>(count >> 8),
                   static_cast<std::uint8_t>(count & 0xFF)};
    AppendModbusCrc(frame.bytes.data(), 6);
    frame.length = 8;
    frame.expectedReply = 5 + 2 * std::size_t{count};
    return frame;
}

bool IsTwoRegisterStart(const IRegisterMap* map, unsigned reg)
{
    if (map == nullptr || reg > 0xFFFF)
        return false;
    const std::optional<std::uint32_t> type = map->TypeAt(static_cast<std::uint16_t>(reg));
    return type && (*type == REG_TYPE_INT32 || *type == REG_TYPE_FLOAT);
}

} // namespace

ModbusMaster::ReadBlock ModbusMaster::ReadOf(const RequestFrame& read)
{
    return {static_cast<std::uint16_t>(read.bytes[2] << 8 | read.bytes[3]),
            static_cast<std::uint16_t>(read.bytes[4] << 8 | read.bytes[5])};
}

ModbusMaster::ModbusMaster(const IRegisterMap* pmMap)
    : map_(pmMap), clock_(NowAsDateTime), now_([] { return Clock::now(); }), stalled_(ThreadRunQueueWait)
{
}

void ModbusMaster::SetRegisterMap(const IRegisterMap* pmMap)
{
    map_ = pmMap;
    answeredReads_.clear();
    widestBase_.reset();
    refusedProbes_.clear();
}

void ModbusMaster::SetFloatByteOrder(unsigned mode)
{
    if (IsValidFloatByteOrder(mode))
        floatOrder_.store(static_cast<FloatByteOrderMode>(mode), std::memory_order_relaxed);
}

namespace {
bool NothingTallied(const ModbusMaster::LateReplyTally& tally)
{
    return tally.largestLatenessMs == 0 && tally.outOfStepFailures == 0 && tally.spoiltProbeReply == MODBUS_OK;
}
} // namespace

std::optional<ModbusMaster::LateReplyTally> ModbusMaster::TakeLateReplyTally()
{
    const std::lock_guard lock(tallyMutex_);
    if (NothingTallied(tally_))
        return std::nullopt;
    return std::exchange(tally_, LateReplyTally{});
}

std::optional<ModbusMaster::LateReplyTally> ModbusMaster::LateReplyTallySoFar() const
{
    const std::lock_guard lock(tallyMutex_);
    if (NothingTallied(tally_))
        return std::nullopt;
    return tally_;
}


void ModbusMaster::TellLateness(const std::vector<LinkTiming::Told>& told)
{
    if (told.empty())
        return;
    const std::lock_guard lock(tallyMutex_);
    for (const LinkTiming::Told& t : told) {
        const auto ms = static_cast<unsigned>(std::chrono::ceil<std::chrono::milliseconds>(t.late).count());
        if (ms > tally_.largestLatenessMs) {
            tally_.largestLatenessMs = ms;
            tally_.waitMs = static_cast<unsigned>(t.wait.count());
        }
        tally_.latestLatenessMs = ms;
        tally_.latestWaitMs = static_cast<unsigned>(t.wait.count());
    }
}

void ModbusMaster::NoteTakenLate(std::uint64_t serial, const OwedSend& before, Clock::time_point at,
                                 Clock::time_point previousAnswer, Clock::duration turnaround)
{
    owed_.NoteTakenLate(serial, before, at, previousAnswer, turnaround);
}

void ModbusMaster::NoteAnsweredRead(const RequestFrame& frame, bool inStep)
{
    if (frame.bytes[1] != CMD_READ_REGISTERS || frame.length != 8)
        return;
    const ReadBlock read = ReadOf(frame);
    std::erase(answeredReads_, read);
    answeredReads_.insert(answeredReads_.begin(), read);
    if (answeredReads_.size() > kAnsweredReadsKept)
        answeredReads_.pop_back();
    if (!widestBase_ || widestBase_->count <= read.count)
        widestBase_ = read;
    if (inStep)
        refusedProbes_.clear();
}

void ModbusMaster::UseSlave(std::uint8_t slave)
{
    if (slave == slave_)
        return;
    // The probes that heard nothing were another device's.
    silentOtherProbes_ = 0;
    // What was sent to another address is owed by that device alone (its
    // answers carry its address); it is owed again once that one is asked.
    otherSlaves_[slave_] = std::move(owed_);
    const auto parked = otherSlaves_.find(slave);
    owed_ = parked != otherSlaves_.end() ? std::move(parked->second) : OwedSends{};
    if (parked != otherSlaves_.end())
        otherSlaves_.erase(parked);
    slave_ = slave;
    mustProve_ = !owed_.Empty();
}

ModbusResult ModbusMaster::CountLateFailure(ModbusResult result)
{
    const std::lock_guard lock(tallyMutex_);
    ++tally_.outOfStepFailures;
    return result;
}

// One listen: what came so far, found by the scanner, and the times it keeps.
class ModbusMaster::Listening {
public:
    Listening(ModbusMaster& master, const std::optional<OwedSend>& awaited, TakeFor purpose, Clock::time_point start,
              std::chrono::milliseconds quietFor, bool afterInStepSend, std::size_t onTheLineAtSend)
        : m_(master), scanner_(master.owed_), awaited_(awaited), purpose_(purpose),
          span_(start, quietFor, LateListenFor(master, awaited, quietFor),
                awaited ? std::optional(awaited->sentAt) : std::nullopt),
          lastReadEnd_(start), noiseQuiet_(master.timing_.NoiseQuiet(quietFor)), afterInStepSend_(afterInStepSend),
          onTheLineAtSend_(onTheLineAtSend)
    {
        // Our own frames, which an adapter without echo suppression hears back.
        const auto keep = [this](std::span<const std::uint8_t> frame) {
            if (!frame.empty() && std::none_of(ours_.begin(), ours_.end(), [&](const std::vector<std::uint8_t>& f) {
                    return std::equal(f.begin(), f.end(), frame.begin(), frame.end());
                }))
                ours_.emplace_back(frame.begin(), frame.end());
        };
        keep(m_.lastFrame_);
        for (const OwedSend& s : m_.owed_)
            keep(Sent(s.frame));
    }

    // Quiet once nothing came for the quiet span and nothing awaited is still
    // due; still sending at the limit: not quiet.
    Clock::time_point Done() const { return span_.Done(); }
    Clock::time_point Limit() const { return span_.Limit(); }

    // Bytes read by a read that began at `began` and ended at `ended`.
    void Hear(std::span<const std::uint8_t> bytes, Clock::time_point began, Clock::time_point ended)
    {
        // Bytes found waiting came after the last read ended, perhaps long
        // before this one began: the program's own stall is not the device's.
        const bool waiting = ended - began < kAtOnce;
        const Clock::time_point at = waiting ? lastReadEnd_ : ended;
        // A burst shorter than any frame, with the line quiet around it, is
        // line noise: a request and its answer go out in the quiet between
        // such bursts. After one the line is quiet again once it has been
        // for as long as a request and its answer take (LinkTiming's
        // NoiseQuiet): bytes closer together than that leave no room for
        // them, and keep the line sending. Bytes found waiting may have come
        // in bursts of their own, but are taken for one.
        if (!waiting && ended - lastReadEnd_ >= LinkTiming::kBurstGap)
            burst_ = 0;
        lastReadEnd_ = ended;
        HearAt(bytes, at, true);
        if (burst_ < kShortestFrameBytes) {
            span_.HeardNoise(ended, noiseQuiet_);
        } else {
            m_.timing_.NoteHeard(ended);
            span_.Heard(ended);
        }
    }

    // The line was read until `at` before the listen began, and found quiet:
    // what the listen finds waiting came after it, not after `start`, which
    // a stall of the program's own may have made later.
    void ReadUntil(Clock::time_point at) { lastReadEnd_ = std::min(lastReadEnd_, at); }

    // Bytes that had come by `at`; `timed`: just before it, not at some time
    // before it.
    void HearAt(std::span<const std::uint8_t> bytes, Clock::time_point at, bool timed)
    {
        burst_ += bytes.size();
        heard_.any = heard_.any || burst_ >= kShortestFrameBytes;
        const std::vector<FoundFrame> frames = scanner_.Feed(bytes);
        unmatched_.insert(unmatched_.end(), bytes.begin(), bytes.end());
        for (const FoundFrame& f : frames) {
            LookForStrays(f);
            OnFrame(f, at, timed);
        }
        // A listen that awaits nothing hears out a frame whose head it heard,
        // at the line's pace, however short its quiet span: else it ends
        // inside an answer it is there to hear, and a head among answers
        // tells nothing.
        if (!awaited_ && !bytes.empty())
            if (const std::size_t left = FrameBytesToCome(m_.slave_, unmatched_, ours_); left > 0)
                span_.FrameUnderWay(lastReadEnd_, left, m_.timing_.ByteTime());
        if (unmatched_.size() > kStrayBytesKept) {
            // A line that sends on and on: what came so far is looked at now.
            Judge(unmatched_, StrayPlace::AmongAnswers);
            unmatchedFrom_ += unmatched_.size() - kFrameBytes;
            unmatched_.erase(unmatched_.begin(), unmatched_.end() - static_cast<std::ptrdiff_t>(kFrameBytes));
        }
    }

    // Whether the frame the rule takes for the awaited send ends what came,
    // with silence behind it: then it is the answer.
    bool TakeIfWhole(ISerialConnection& port, Scratch& chunk)
    {
        while (candidate_ && scanner_.EndsIn(*candidate_)) {
            const std::size_t behind = port.Read(chunk, m_.timing_.Pause());
            if (port.LineLost())
                return false;
            if (behind == 0) {
                heard_.taken = true;
                heard_.quiet = true;
                heard_.takenAt = lastReadEnd_;
                heard_.refusal = candidate_->match.refusal;
                const std::size_t length = heard_.refusal != 0 ? 5 : awaited_->frame.expectedReply;
                const auto all = scanner_.Bytes();
                heard_.reply.assign(all.end() - static_cast<std::ptrdiff_t>(length), all.end());
                return true;
            }
            HearAt(std::span(chunk.data(), behind), lastReadEnd_, true);
        }
        return false;
    }

    // The listen ends: `quiet` when the line fell quiet (a taken answer has
    // silence behind it already).
    Heard Finish(bool quiet)
    {
        heard_.quiet = heard_.quiet || quiet;
        m_.timing_.NoteLineRead(m_.now_());
        // After the frames of owed sends: no send drew a frame found here.
        // Bytes that were on the line as an in-step send went out, with no
        // frame of that send behind them, are the rest of a frame it cut
        // short: the device, still talking, did not hear the send. What a
        // restart cuts begins at the device's turnaround, not with the send;
        // our own frame heard back, or a stray byte, is no frame's part.
        if (!frameFound_ && ShowsFrameCutBeforeAnyAnswer(unmatched_, onTheLineAtSend_, ours_))
            undrawn_ = true;
        Judge(unmatched_, StrayPlace::AmongAnswers);
        if (undrawn_)
            m_.NoteUndrawn();
        if (heard_.any || span_.AwaitsLate())
            m_.timing_.NoteLateListenEnded(heard_.any);
        const std::span<const std::uint8_t> rest = scanner_.Rest();
        if (awaited_ && candidate_ && candidate_->match.refusal == 0 && !heard_.taken) {
            // The sound frame the rule takes came with bytes right behind
            // it: a longer one, as the read in the wait tells it.
            heard_.spoilt = MODBUS_REPLY_TOO_LONG;
            heard_.spoiltBegun = true;
        } else if (awaited_ && !rest.empty()) {
            // Told as the request itself would be: a sound frame with bytes
            // behind is a longer one, else what the check finds wrong.
            const std::size_t expected = awaited_->frame.expectedReply;
            const auto sent = Sent(awaited_->frame);
            const bool longer =
                rest.size() > expected && CheckReply(sent, expected, rest.first(expected)) == MODBUS_OK;
            heard_.spoilt = longer ? ModbusResult{MODBUS_REPLY_TOO_LONG} : CheckReply(sent, expected, rest);
            heard_.spoiltBegun = rest.size() >= 2 && rest[0] == sent[0] && (rest[1] & 0x7F) == sent[1];
            heard_.lineNoise = ClassifyStrays(m_.slave_, rest, ours_, m_.heardLately_) == StrayKind::Noise;
        }
        return std::move(heard_);
    }

private:
    // Bytes before a frame of an owed send, since the frame found before it:
    // no owed send drew them.
    void LookForStrays(const FoundFrame& f)
    {
        const std::size_t length = f.match.refusal != 0 ? 5 : f.closes.frame.expectedReply;
        const std::size_t start = f.end >= length ? f.end - length : 0;
        const std::size_t gap = std::min(start > unmatchedFrom_ ? start - unmatchedFrom_ : 0, unmatched_.size());
        const bool first = !frameFound_;
        frameFound_ = true;
        const std::span<const std::uint8_t> ahead = std::span(unmatched_).first(gap);
        Judge(ahead, first && afterInStepSend_ ? StrayPlace::AfterInStepSend : StrayPlace::AmongAnswers);
        const std::size_t used = std::min(f.end - unmatchedFrom_, unmatched_.size());
        if (start >= unmatchedFrom_ && used >= length)
            m_.NoteHeard(std::span(unmatched_).subspan(used - length, length));
        unmatched_.erase(unmatched_.begin(), unmatched_.begin() + static_cast<std::ptrdiff_t>(used));
        unmatchedFrom_ = f.end;
    }

    // Bytes of no frame.
    void Judge(std::span<const std::uint8_t> bytes, StrayPlace place)
    {
        const StrayKind kind = ClassifyStrays(m_.slave_, bytes, ours_, m_.heardLately_);
        undrawn_ = undrawn_ || ShowsUndrawnAnswers(kind, place);
    }

    void OnFrame(const FoundFrame& f, Clock::time_point at, bool timed)
    {
        const Clock::time_point previousAnswer = m_.timing_.LastAnswerAt();
        m_.TellLateness(m_.timing_.NoteAnswerTime(f, at, timed));
        if (f.match.refusal == 0 && f.match.alike)
            m_.NoteAnsweredRead(f.latest.frame, false); // the device answers that read: a probe to come
        const bool takes = awaited_ && Takes(f.match, *awaited_, purpose_);
        candidate_ = takes ? std::optional(f) : std::nullopt;
        heard_.echoed = heard_.echoed || (takes && f.match.refusal == 0 && ChangesTheDevice(awaited_->frame));
        if (takes && f.match.beforeLatest != 0 && timed)
            m_.NoteTakenLate(awaited_->serial, f.beforeLatest, at, previousAnswer,
                             m_.timing_.TurnaroundOf(f.beforeLatest.sentAt, previousAnswer, at));
        heard_.recognised = heard_.recognised || !takes;
        heard_.refusedMaybe =
            heard_.refusedMaybe || (awaited_ && f.match.refusal != 0 && f.match.latest == awaited_->serial);
        if (awaited_ && f.match.oldest == awaited_->serial)
            span_.AwaitedAnswered(); // the awaited send, the latest, is answered: nothing more is due, however it ends
        else
            span_.AnswerHeard(at); // the next answer takes its time too
    }

    // While the device answers late, the awaited answer may come that long
    // after its send, or after the answer before it, by the longest wait owed.
    static Clock::duration LateListenFor(const ModbusMaster& m, const std::optional<OwedSend>& awaited,
                                         std::chrono::milliseconds quietFor)
    {
        if (!awaited)
            return Clock::duration::zero();
        const bool write = awaited->frame.bytes[1] == CMD_WRITE_REGISTERS;
        return m.timing_.LateListen(std::max(quietFor, m.LongestOwedWait()), write);
    }

    ModbusMaster& m_;
    ReplyScanner scanner_;
    const std::optional<OwedSend>& awaited_;
    TakeFor purpose_;
    LinkTiming::ListenSpan span_;
    Clock::time_point lastReadEnd_;
    std::size_t burst_ = 0; // bytes heard since the line was last quiet for LinkTiming::kBurstGap
    LinkTiming::Duration noiseQuiet_; // the quiet that a burst of line noise asks
    std::optional<FoundFrame> candidate_; // a frame the rule takes, if nothing follows it
    Heard heard_;
    // What came since the last frame of an owed send ended (fed from `unmatchedFrom_` on).
    static constexpr std::size_t kStrayBytesKept = 4 * kFrameBytes;
    std::vector<std::uint8_t> unmatched_;
    std::size_t unmatchedFrom_ = 0;
    const bool afterInStepSend_; // the listen follows a send made while nothing was owed
    const std::size_t onTheLineAtSend_; // the first bytes heard were on the line as that send went out
    bool frameFound_ = false;
    std::vector<std::vector<std::uint8_t>> ours_; // frames we sent that may be heard back
    bool undrawn_ = false; // bytes came that show answers no request drew
};

ModbusMaster::Heard ModbusMaster::Listen(ISerialConnection& port, const Seed& seed,
                                         const std::optional<OwedSend>& awaited, TakeFor purpose,
                                         Clock::time_point start, std::chrono::milliseconds quietFor)
{
    Listening listening(*this, awaited, purpose, start, quietFor, seed.afterInStepSend,
                        seed.afterInStepSend ? seed.onTheLineAtSend : 0);
    if (seed.readUntil)
        listening.ReadUntil(seed.at);
    Scratch chunk{};
    if (!seed.bytes.empty()) {
        timing_.NoteHeard(seed.at);
        listening.HearAt(seed.bytes, seed.at, seed.timed);
        if (listening.TakeIfWhole(port, chunk) || port.LineLost())
            return listening.Finish(false);
    }
    for (;;) {
        const Clock::time_point now = now_();
        const bool quiet = now >= listening.Done();
        if (quiet || now >= listening.Limit()) {
            // Judged by a look at the line, not by the clock alone: bytes that
            // came while the program itself stalled since its last read are
            // no quiet of the line's, and may be the rest of the answer.
            const std::size_t n = port.Read(chunk, std::chrono::milliseconds(0));
            if (port.LineLost())
                return listening.Finish(false);
            if (n == 0)
                return listening.Finish(quiet);
            listening.Hear(std::span(chunk.data(), n), now, now_());
            if (listening.TakeIfWhole(port, chunk) || port.LineLost() || !quiet)
                return listening.Finish(false); // else still sending at the limit
            continue;
        }
        // One byte as soon as it comes, then whatever is there already: each
        // frame is looked at as it ends, and the quiet is timed from the last byte.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::min(listening.Done(), listening.Limit()) - now);
        std::size_t n = port.Read(std::span(chunk.data(), 1), left);
        if (n > 0)
            n += port.Read(std::span(chunk.data() + 1, chunk.size() - 1), std::chrono::milliseconds(0));
        if (port.LineLost())
            return listening.Finish(false);
        if (n == 0)
            return listening.Finish(listening.Done() <= listening.Limit()); // else still sending at the limit
        listening.Hear(std::span(chunk.data(), n), now, now_());
        if (listening.TakeIfWhole(port, chunk) || port.LineLost())
            return listening.Finish(false);
    }
}

ModbusResult ModbusMaster::Settle(ISerialConnection& port)
{
    if (!unsettled_)
        return MODBUS_OK;
    const Heard heard = Listen(port, {}, std::nullopt, TakeFor::Request, now_(), quietFor_);
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    if (!heard.quiet)
        return MODBUS_LINE_NOT_QUIET;
    unsettled_ = false;
    return MODBUS_OK;
}

RequestFrame ModbusMaster::ChooseProbe(std::uint8_t slave, const CommunicationPlan& plan, unsigned index,
                                       bool other) const
{
    // A device that refuses reads refuses every read alike: only a function
    // no owed send has makes a refusal that the probe alone may have drawn.
    if (other && std::none_of(owed_.begin(), owed_.end(),
                              [](const OwedSend& s) { return s.frame.bytes[1] == kInputReadFunction; }))
        return InputReadFrame(slave);
    // Registers the device answered lately, the latest first, then the most
    // it answered at once, then the ones asked for now, then registers from
    // 0: whole reads first (a device may refuse reads that split its blocks),
    // then the fewest registers of each. A read the device refused is not
    // tried again until a read is answered in step. The request's own read
    // comes after the other whole reads: it proves the line as well, and
    // whichever send its answer is, it carries the request's registers; but
    // once proven, the request itself goes out, and the probe's answer is not
    // decoded.
    std::optional<ReadBlock> own;
    if (plan.command[index] == CMD_READ_REGISTERS && plan.count[index] <= kMaxProbeRegisters)
        own = ReadBlock{plan.address[index], plan.count[index]};
    std::vector<ReadBlock> bases;
    const auto add = [&](const ReadBlock& b) {
        if (b.count > 0 && b != own && std::find(bases.begin(), bases.end(), b) == bases.end())
            bases.push_back(b);
    };
    for (const ReadBlock& read : answeredReads_)
        add(read);
    if (widestBase_)
        add(*widestBase_);
    if (own)
        bases.push_back(*own);
    const auto usable = [&](const ReadBlock& read, bool refusedToo) {
        if (owed_.OwesReplyLength(5 + 2 * std::size_t{read.count}))
            return false;
        return refusedToo || std::find(refusedProbes_.begin(), refusedProbes_.end(), read) == refusedProbes_.end();
    };
    for (const bool refusedToo : {false, true}) {
        for (const ReadBlock& base : bases)
            if (usable(base, refusedToo))
                return ReadFrame(slave, base.start, base.count);
        for (const ReadBlock& base : bases)
            for (unsigned k = 1; k < base.count; ++k) {
                const ReadBlock read{base.start, static_cast<std::uint16_t>(k)};
                if (!IsTwoRegisterStart(map_, base.start + k - 1u) && usable(read, refusedToo))
                    return ReadFrame(slave, read.start, read.count);
            }
        for (unsigned k = 1; k <= kMaxProbeRegisters; ++k)
            if (const ReadBlock read{0, static_cast<std::uint16_t>(k)}; usable(read, refusedToo))
                return ReadFrame(slave, read.start, read.count);
    }
    // More lengths than owed sends: unreachable while the bound holds.
    return ReadFrame(slave, 0, 1);
}

ModbusResult ModbusMaster::Prove(ISerialConnection& port, const ComSetup& link, const CommunicationPlan& plan,
                                 unsigned index, bool other)
{
    // Answers that came since the last listen ended close what they answer:
    // with all of them answered, the line is in step.
    HearWaiting(port, std::nullopt);
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    if (owed_.Empty()) {
        mustProve_ = false;
        return MODBUS_OK;
    }
    const RequestFrame probe = ChooseProbe(link.address, plan, index, other);
    const bool read = probe.bytes[1] == CMD_READ_REGISTERS;
    const std::chrono::milliseconds wait = TransferTimeout(link, probe.expectedReply);
    port.PurgeInput();
    const Clock::time_point writeBegan = now_();
    const std::size_t written = port.Write(Sent(probe), TransferTimeout(link, probe.length));
    const Clock::time_point sentAt = timing_.SentBy(writeBegan, written, now_());
    if (written == 0 && !port.LineLost())
        return MODBUS_NOT_PROVEN; // nothing went out, nothing is owed
    NoteSend(probe, sentAt, wait);
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    owed_.Add(probe, sentAt, wait);
    if (written != probe.length)
        return MODBUS_NOT_PROVEN; // a part may have gone out
    const OwedSend awaited = owed_.Latest();
    const Heard heard = Listen(port, {}, awaited, TakeFor::Proof, sentAt, wait);
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    if (read && (heard.refusal != 0 || heard.refusedMaybe)) {
        const ReadBlock block = ReadOf(probe);
        if (std::find(refusedProbes_.begin(), refusedProbes_.end(), block) == refusedProbes_.end())
            refusedProbes_.push_back(block);
    }
    // Only a frame that the probe alone may have drawn closes it, and with it
    // everything before it: the device answers in order. A refusal does too.
    if (heard.taken || (owed_.Empty() && heard.quiet)) {
        owed_.Clear();
        mustProve_ = false;
        silentOtherProbes_ = 0;
        return MODBUS_OK;
    }
    if (heard.refusedMaybe)
        return kProbeRefused;
    if (!heard.quiet) {
        unsettled_ = true;
        quietFor_ = wait;
        return MODBUS_LINE_NOT_QUIET;
    }
    // Answers to earlier sends came: the device is late. Nothing at all: the
    // device is silent, which the request's result must still tell (the
    // window shows silence by it). A spoilt answer: the request was held
    // back, and the window tells the device's answers as spoilt, by what was
    // wrong with this one.
    if (heard.recognised)
        return CountLateFailure(MODBUS_NOT_PROVEN);
    // A device may ignore a function it does not know, or answer it in its own
    // way: that tells nothing of its silence or of its answers to reads. Nor
    // does one silence: on a lossy line the probe or its answer was lost, and
    // a read probe is tried again. But a device that says nothing for longer
    // than any answer would take owes nothing: once such probes went
    // unanswered with the line not proven between, it is in step when it has
    // been quiet that long, which is waited for rather than proven with reads
    // whose refusals may be any read's, for good.
    if (!read)
    {
        if (++silentOtherProbes_ < kSilentOtherProbes)
            return MODBUS_NOT_PROVEN;
        return QuietOut(port) ? ModbusResult{MODBUS_OK} : kProbeRefused;
    }
    if (!heard.any)
        return MODBUS_PROBE_UNANSWERED;
    if (heard.spoilt == MODBUS_OK || heard.spoilt == MODBUS_NO_REPLY || IsDeviceException(heard.spoilt))
        return MODBUS_NOT_PROVEN;
    const std::lock_guard lock(tallyMutex_);
    tally_.spoiltProbeReply = heard.spoilt;
    return MODBUS_PROBE_SPOILT;
}

ModbusResult ModbusMaster::GetInStep(ISerialConnection& port, const ComSetup& link, const CommunicationPlan& plan,
                                     unsigned index)
{
    // A probe the device refuses, where another send may have drawn that
    // refusal, proves nothing; nor does one whose listen heard only answers
    // to earlier sends (the device is late, and alive): another is tried, and
    // the request is held back if none proves the line. A read probe that
    // heard nothing at all is not followed by another: a silent device costs
    // one probe an attempt (a probe of the other function that heard nothing
    // is, by a read probe: see Prove).
    // A probe refused that way is followed by one of another function, whose
    // refusal nothing else may have drawn.
    bool refused = false;
    for (int probes = 1;; ++probes) {
        const ModbusResult proof = Prove(port, link, plan, index, refused);
        if (proof == MODBUS_OK)
            return MODBUS_OK;
        refused = proof == kProbeRefused;
        if ((proof == kProbeRefused || proof == MODBUS_NOT_PROVEN) && probes < kProbesPerAttempt)
            continue;
        return proof == kProbeRefused ? ModbusResult{MODBUS_NOT_PROVEN} : proof;
    }
}

ModbusMaster::Heard ModbusMaster::HearWaiting(ISerialConnection& port, const std::optional<OwedSend>& awaited)
{
    Scratch chunk{};
    // The line is known quiet until this look, not until the program reads
    // the clock again: a stall of its own after the look is no quiet of the
    // line's, and what came meanwhile is still an owed send's answer.
    const Clock::time_point looked = now_();
    const std::size_t n = owed_.Empty() && !owed_.AnyExpired() ? 0 : port.Read(chunk, std::chrono::milliseconds(0));
    if (n == 0) {
        ExpireOwed(looked);
        return {};
    }
    const Clock::time_point at = now_();
    return Listen(port, {std::span(chunk.data(), n), at, timing_.WaitingTimed(at)}, awaited, TakeFor::Request, at,
                  timing_.Pause());
}

std::chrono::milliseconds ModbusMaster::LongestOwedWait() const
{
    std::chrono::milliseconds longest{};
    for (const OwedSend& s : owed_)
        longest = std::max(longest, s.wait);
    return longest;
}

void ModbusMaster::ExpireOwed(Clock::time_point quietUntil)
{
    if (!owed_.Empty() && timing_.QuietLongerThanOwed(quietUntil, LongestOwedWait())) {
        owed_.Expire();
        mustProve_ = false;
        silentOtherProbes_ = 0;
    }
}

bool ModbusMaster::QuietOut(ISerialConnection& port)
{
    for (;;) {
        const Clock::time_point now = now_();
        const Clock::duration left = timing_.QuietSince() + timing_.OwedQuietSpan(LongestOwedWait()) - now;
        if (left < Clock::duration::zero()) {
            // Judged by a look at the line, which hears what came since.
            // Heard quiet for the whole span, the probes unanswered: nothing
            // the device would still send is owed, expired or not.
            const Heard heard = HearWaiting(port, std::nullopt);
            if (port.LineLost() || heard.any || !owed_.Empty())
                return false;
            owed_.Clear();
            return true;
        }
        // Quiet for a moment past the span, so that the line has been quiet
        // for longer than it when the listen ends.
        const auto quietFor = std::chrono::ceil<std::chrono::milliseconds>(left) + std::chrono::milliseconds(1);
        const Heard heard = Listen(port, {}, std::nullopt, TakeFor::Request, now, quietFor);
        if (port.LineLost() || heard.any || !heard.quiet)
            return false; // the device says something: answers come as the listens take them
    }
}

ModbusResult ModbusMaster::TakeAnswer(const Heard& heard, CommunicationPlan& plan, unsigned index, FrameContext& ctx)
{
    mustProve_ = !owed_.Empty();
    if (heard.refusal != 0)
        return heard.refusal; // drawn by a send of this request alone
    timing_.NoteValuesTaken(std::min(heard.takenAt, now_()), now_());
    // Its answer, or that of an earlier send of the very same frame: its
    // registers either way, and nothing goes out again.
    ctx.now = clock_();
    DecodeReply(plan, index, heard.reply, ctx);
    return MODBUS_OK;
}

ModbusResult ModbusMaster::Perform(CommunicationPlan& plan, unsigned index, ISerialConnection& port,
                                   const ComSetup& link)
{
    FrameContext ctx;
    ctx.slave = link.address;
    ctx.map = map_;
    ctx.floatOrder = GetFloatByteOrder();
    ctx.now = clock_();
    const RequestFrame request = BuildRequestFrame(plan, index, ctx);
    if (port.LineLost())
        return MODBUS_PORT_LOST; // closed until the port is opened again
    if (link.baudRate > 0)
        timing_.SetByteTime(std::chrono::nanoseconds(10'000'000'000LL / link.baudRate)); // ten bits a byte at least
    // A line still sending what an earlier attempt set off gets nothing new.
    if (const ModbusResult settled = Settle(port); settled != MODBUS_OK)
        return settled;
    UseSlave(link.address);
    if (owed_.Empty()) {
        mustProve_ = false;
        silentOtherProbes_ = 0;
    }
    // The link's rule 1: the request goes out only while every owed send is
    // a send of it, and not even then after a frame was taken with one owed.
    if (!owed_.Empty() && (mustProve_ || !owed_.OnlySendsOf(request))) {
        if (const ModbusResult proof = GetInStep(port, link, plan, index); proof != MODBUS_OK)
            return proof;
    }
    return Send(plan, index, port, link, request, ctx);
}

ModbusResult ModbusMaster::Send(CommunicationPlan& plan, unsigned index, ISerialConnection& port, const ComSetup& link,
                                const RequestFrame& request, FrameContext& ctx)
{
    if (!owed_.Empty() || owed_.AnyExpired()) {
        // An answer to an earlier send of this very request may have come
        // since the last listen ended: it is taken, and nothing goes out
        // again (a write runs once). A line quiet for longer than any answer
        // would take owes nothing. An expired send's answer closes it.
        const Heard heard = HearWaiting(port, owed_.Empty() ? std::nullopt : std::optional(owed_.Latest()));
        if (port.LineLost())
            return MODBUS_PORT_LOST;
        if (heard.taken)
            return TakeAnswer(heard, plan, index, ctx);
    }
    Attempt attempt = WriteAttempt(port, link, request);
    // Nothing went out (the transfers were cancelled): nothing can answer it.
    if (attempt.written == 0 && !port.LineLost())
        return MODBUS_NO_REPLY;
    NoteSend(request, attempt.sentAt, attempt.wait);
    const std::uint8_t command = plan.command[index];
    if (command == CMD_READ_FILE_RECORD || command == CMD_WRITE_FILE_RECORD)
        plan.busy.store(true);
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    if (attempt.written == request.length) {
        ReadInWait(port, attempt);
        if (port.LineLost())
            return MODBUS_PORT_LOST;
    }
    if (attempt.result == MODBUS_OK && owed_.MayAnswerExpired(attempt.reply)) {
        // It may be the late answer of a send that expired (a device that
        // paused past every span): never taken in step for this request. The
        // listen below takes it only where the rule does (the same frame's).
        mustProve_ = true;
        attempt.result = CountLateFailure(MODBUS_OUT_OF_STEP);
    }
    if (attempt.result == MODBUS_OK)
        if (const std::optional<ModbusResult> taken = TakeInTime(port, attempt, plan, index, ctx))
            return *taken;
    return ReadAnswer(port, attempt, plan, index, ctx);
}

ModbusMaster::Attempt ModbusMaster::WriteAttempt(ISerialConnection& port, const ComSetup& link,
                                                 const RequestFrame& request)
{
    Attempt attempt{.request = request, .wait = TransferTimeout(link, request.expectedReply), .inStep = owed_.Empty()};
    // Whatever is waiting now was not sent for this request.
    attempt.headWaiting = attempt.inStep && DropWaiting(port);
    port.PurgeInput();
    attempt.writeBegan = now_();
    attempt.written = port.Write(Sent(request), TransferTimeout(link, request.length));
    attempt.sentAt = timing_.SentBy(attempt.writeBegan, attempt.written, now_());
    attempt.stalledAtSend = stalled_();
    attempt.readEnd = attempt.sentAt;
    attempt.firstByteAt = attempt.sentAt;
    return attempt;
}

void ModbusMaster::ReadInWait(ISerialConnection& port, Attempt& attempt)
{
    const RequestFrame& request = attempt.request;
    Scratch reply{};
    // The first byte apart, timed: the closing listen waits for no more
    // than the first byte of an answer a copy may have displaced.
    std::size_t received = port.Read(std::span(reply.data(), 1), attempt.wait);
    attempt.firstByteAt = now_();
    attempt.firstByteStall = stalled_() - attempt.stalledAtSend;
    if (received == 1 && request.expectedReply > 1 && !port.LineLost()) {
        // What came with it: bytes waiting tell how early the first was on
        // the line, however late the program read it. Bytes are dated by
        // their count wherever they are read (they come no closer together
        // than a byte's time), so until no answer could have begun yet they
        // are read as they come, each read dating the bytes before it.
        const Clock::time_point earliest = timing_.EarliestAnswer(attempt.writeBegan, attempt.written);
        for (Clock::time_point readAt = attempt.firstByteAt;;) {
            received += port.Read(std::span(reply.data() + received, request.expectedReply - received),
                                  std::chrono::milliseconds(0));
            readAt = now_();
            attempt.onTheLine = std::max(attempt.onTheLine, timing_.BytesBeforeAnyAnswer(attempt.writeBegan,
                                                                                          attempt.written, readAt,
                                                                                          received));
            if (received >= request.expectedReply || readAt >= earliest || port.LineLost())
                break;
            const auto toEarliest = std::chrono::ceil<std::chrono::milliseconds>(earliest - readAt);
            const std::size_t more = port.Read(std::span(reply.data() + received, 1), toEarliest);
            if (more == 0)
                break;
            received += more;
        }
        const auto left = std::max(std::chrono::milliseconds::zero(),
                                   attempt.wait - std::chrono::ceil<std::chrono::milliseconds>(now_() - attempt.sentAt));
        if (received < request.expectedReply && !port.LineLost())
            received += port.Read(std::span(reply.data() + received, request.expectedReply - received), left);
    } else if (received == 1) {
        attempt.onTheLine = timing_.BytesBeforeAnyAnswer(attempt.writeBegan, attempt.written, attempt.firstByteAt, 1);
    }
    attempt.readEnd = now_(); // the listen after it goes on from here, whatever the program does meanwhile
    attempt.readEndStall = stalled_() - attempt.stalledAtSend;
    // Bytes on the line as the request went out are the rest of a frame
    // the request cut short, unless that frame was counted by its head
    // found waiting, or they begin as its answer does (a line faster
    // than its baud rate, as a pseudo-terminal is, brings that early).
    if (attempt.headWaiting ||
        (received >= 2 && reply[0] == request.bytes[0] && (reply[1] & 0x7F) == request.bytes[1]))
        attempt.onTheLine = 0;
    attempt.reply.assign(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(received));
    attempt.result = CheckReply(Sent(request), request.expectedReply, attempt.reply);
}

std::optional<ModbusResult> ModbusMaster::TakeInTime(ISerialConnection& port, Attempt& attempt,
                                                     CommunicationPlan& plan, unsigned index, FrameContext& ctx)
{
    const RequestFrame& request = attempt.request;
    const Clock::time_point sentAt = attempt.sentAt;
    const Clock::time_point readEnd = attempt.readEnd;
    ctx.now = clock_();
    // The pause after a good reply listens to the line: bytes right behind
    // the reply make it part of a longer frame, which answers nothing.
    Scratch trailing{};
    const std::size_t behind = port.Read(trailing, timing_.Pause());
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    if (behind == 0) {
        const Clock::time_point answerAt = now_();
        const Clock::time_point previousAnswer = timing_.NoteReplyTaken(readEnd, answerAt);
        // A stall of the program's own delayed only when it heard the
        // reply: the frame ended, and the values would have been taken,
        // that much earlier, and the device took that much less.
        const Clock::duration answerStall = stalled_() - attempt.stalledAtSend;
        const Clock::time_point sentJustBefore = std::min(sentAt + std::chrono::microseconds(1), answerAt);
        timing_.NoteValuesTaken(std::max(readEnd - attempt.readEndStall, sentJustBefore),
                                std::max(answerAt - answerStall, sentJustBefore));
        if (attempt.inStep) {
            const Clock::duration firstByte =
                std::max(attempt.firstByteAt - sentAt - attempt.firstByteStall, Clock::duration::zero());
            timing_.NoteTurnaround(request, std::max(readEnd - sentAt - attempt.readEndStall, firstByte), firstByte);
            timing_.NoteUnqueued(sentAt, previousAnswer, readEnd);
            timing_.NoteLongestTurnaround(readEnd - sentAt);
        }
        NoteAnsweredRead(request, attempt.inStep);
        NoteHeard(attempt.reply);
        if (!attempt.inStep) {
            // A send of the same frame was owed: this answers it or this
            // send, its registers either way; this send may still be owed.
            // The device answers in order: the oldest, unless unheard.
            const OwedSend before = *owed_.begin();
            const Clock::duration beforeTurnaround = timing_.TurnaroundOf(before.sentAt, previousAnswer, answerAt);
            timing_.NoteLongestTurnaround(beforeTurnaround);
            owed_.CloseThrough(owed_.begin()->serial);
            NoteTakenLate(owed_.Add(request, sentAt, attempt.wait), before, answerAt, previousAnswer,
                          beforeTurnaround);
            mustProve_ = true;
        }
        DecodeReply(plan, index, attempt.reply, ctx);
        return MODBUS_OK;
    }
    attempt.result = MODBUS_REPLY_TOO_LONG;
    attempt.reply.insert(attempt.reply.end(), trailing.begin(), trailing.begin() + static_cast<std::ptrdiff_t>(behind));
    return std::nullopt;
}

ModbusResult ModbusMaster::ReadAnswer(ISerialConnection& port, const Attempt& attempt, CommunicationPlan& plan,
                                      unsigned index, FrameContext& ctx)
{
    const RequestFrame& request = attempt.request;
    const Clock::time_point sentAt = attempt.sentAt;
    const std::chrono::milliseconds wait = attempt.wait;
    ModbusResult result = attempt.result;
    // The device may still be sending, or answer late: this send is owed, and
    // the line is listened to until it has been quiet for as long as this
    // attempt waited (or the device's lateness has passed).
    owed_.Add(request, sentAt, wait);
    const OwedSend awaited = owed_.Latest();
    // What the read got came within its wait (a refusal waits it out): no
    // later than the wait's end, however late the read returned; and the
    // line was read until then.
    const Heard heard = Listen(port,
                               {attempt.reply, std::min(attempt.readEnd, sentAt + wait), true, attempt.inStep, true,
                                attempt.onTheLine},
                               awaited, TakeFor::Request, attempt.readEnd, wait);
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    if (heard.taken) {
        if (owed_.Empty() && attempt.inStep) {
            NoteAnsweredRead(request, true);
            // Noise or our own frame ahead of it: the device's pace all the
            // same, when it came within its wait.
            const ModbusResult taken = TakeAnswer(heard, plan, index, ctx);
            if (heard.refusal == 0 && heard.takenAt - sentAt <= wait)
                timing_.NoteTurnaround(request, heard.takenAt - sentAt, heard.takenAt - sentAt);
            return taken;
        }
        return TakeAnswer(heard, plan, index, ctx);
    }
    if (!heard.quiet) {
        unsettled_ = true;
        quietFor_ = wait;
    }
    if (heard.echoed) {
        // A sound echo of this write came, with bytes of the line behind it:
        // the device carried the write out, and a retry would run it twice.
        port.PurgeInput();
        mustProve_ = !owed_.Empty();
        return MODBUS_OK;
    }
    // The read ends with the wait; a reply that came later, or ended later
    // (a stall of the device's or of the program's own), is heard out in the
    // listen: judged by all of it, a spoilt reply is told as such, never as
    // no reply or a short one.
    if ((result == MODBUS_NO_REPLY || result == MODBUS_WRONG_LENGTH) && heard.quiet && heard.spoiltBegun &&
        heard.spoilt != MODBUS_OK && !IsDeviceException(heard.spoilt))
        result = heard.spoilt;
    // Line noise alone is no reply, within the wait as after it: the read
    // ends with the wait only if the program runs then, and one stalled at
    // the wait's end reads bytes that came after it as within.
    else if (result == MODBUS_WRONG_LENGTH && heard.quiet && heard.lineNoise)
        result = MODBUS_NO_REPLY;
    port.PurgeInput();
    if (IsDeviceException(result)) {
        // Another send may have drawn this refusal: taken for none, and the
        // next attempt proves the line, so that the device's own refusal is
        // told as such.
        mustProve_ = true;
        return CountLateFailure(MODBUS_OUT_OF_STEP);
    }
    return result;
}

void ModbusMaster::NoteHeard(std::span<const std::uint8_t> frame)
{
    const std::span<const std::uint8_t> tail = frame.last(std::min(frame.size(), kHeardTailBytes));
    std::erase_if(heardLately_, [&](const std::vector<std::uint8_t>& t) {
        return std::equal(t.begin(), t.end(), tail.begin(), tail.end());
    });
    heardLately_.insert(heardLately_.begin(), std::vector<std::uint8_t>(tail.begin(), tail.end()));
    if (heardLately_.size() > kHeardKept)
        heardLately_.pop_back();
}

void ModbusMaster::NoteUndrawn()
{
    ++undrawn_;
    timing_.NoteUndrawn(now_());
}

void ModbusMaster::NoteSend(const RequestFrame& frame, Clock::time_point sentAt, std::chrono::milliseconds wait)
{
    timing_.NoteSend(frame, sentAt, wait);
    const std::span<const std::uint8_t> sent = Sent(frame);
    lastFrame_.assign(sent.begin(), sent.end());
}

bool ModbusMaster::DropWaiting(ISerialConnection& port)
{
    // Nothing is owed, so nothing waiting was drawn (comm/StrayFrames.h
    // tells what it shows). It is dropped either way.
    std::vector<std::uint8_t> waiting;
    Scratch chunk{};
    for (std::size_t n = port.Read(chunk, std::chrono::milliseconds(0)); n > 0 && waiting.size() < 4 * kFrameBytes;
         n = port.Read(chunk, std::chrono::milliseconds(0)))
        waiting.insert(waiting.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    const std::vector<std::uint8_t> ours[] = {lastFrame_};
    if (!ShowsUndrawnAnswers(ClassifyStrays(slave_, waiting, ours, heardLately_), StrayPlace::Waiting))
        return false;
    NoteUndrawn();
    return true;
}

void ModbusMaster::HearLineOut(ISerialConnection& port)
{
    if (port.LineLost() || !timing_.AnySent())
        return;
    // Until the answer a copy may have left over would be in (LinkTiming's
    // closing listen), and the line is quiet for the pause after a reply:
    // what comes meanwhile is an owed send's late answer, or one that no send
    // drew. Once that time has passed, what came already is heard.
    const Clock::time_point start = now_();
    const LinkTiming::ClosingListen listen = timing_.ClosingListenAt(start);
    Scratch chunk{};
    const std::size_t waiting = listen.passed ? port.Read(chunk, std::chrono::milliseconds(0)) : 0;
    if (listen.passed && waiting == 0)
        return;
    const Seed seed{std::span(chunk.data(), waiting), start, timing_.WaitingTimed(start)};
    const Heard heard = Listen(port, seed, std::nullopt, TakeFor::Request, listen.from, listen.quietFor);
    if (!heard.quiet && !port.LineLost()) {
        unsettled_ = true;
        quietFor_ = std::max(timing_.LastWait(), timing_.Pause());
    }
}
