#include "comm/ModbusMaster.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "comm/ModbusCrc.h"
#include "comm/ReplyCheck.h"
#include "comm/ReplyDecoding.h"

namespace {

using Scratch = std::array<std::uint8_t, kFrameBytes>;

// Spans of quiet listened for before a line that keeps sending counts as
// unsettled: enough for one late reply that straddles two of them.
constexpr int kSettleSpans = 4;
// Owed attempts remembered; a reply later than this many attempts (each at
// least one wait) is beyond any device, and the probe lengths stay free.
constexpr std::size_t kOwedLimit = 64;
// A probe with no other read to take reads from register 0, at most this many.
constexpr std::uint16_t kFallbackProbeRegisters = 8;
constexpr std::uint16_t kMaxProbeRegisters = (kFrameBytes - 5) / 2;
constexpr std::size_t kExceptionReplyLength = 5;
// Probes one attempt may send while the device refuses them.
constexpr int kProbesPerAttempt = 3;
// What ProveInStep gives for a probe the device refused (any device
// exception would do): never a request's result.
constexpr ModbusResult kProbeRefused = 1;
// A listen for a late answer lasts the device's lateness and an eighth more,
// at most this many of the longest wait owed.
constexpr int kLateListenWaits = 5;
constexpr std::uint8_t kExceptionBit = 0x80;

bool SameFrame(const RequestFrame& a, const RequestFrame& b)
{
    return a.length == b.length && std::equal(a.bytes.begin(), a.bytes.begin() + a.length, b.bytes.begin());
}

std::span<const std::uint8_t> Sent(const RequestFrame& frame) { return {frame.bytes.data(), frame.length}; }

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

ModbusMaster::ModbusMaster(const IRegisterMap* pmMap)
    : map_(pmMap), clock_(NowAsDateTime), now_([] { return Clock::now(); })
{
}

void ModbusMaster::SetRegisterMap(const IRegisterMap* pmMap)
{
    map_ = pmMap;
    probeBase_.reset();
    widestBase_.reset();
    refusedProbes_.clear();
}

void ModbusMaster::SetFloatByteOrder(unsigned mode)
{
    if (IsValidFloatByteOrder(mode))
        floatOrder_.store(static_cast<FloatByteOrderMode>(mode), std::memory_order_relaxed);
}

std::optional<ModbusMaster::LateReplyTally> ModbusMaster::TakeLateReplyTally()
{
    const std::lock_guard lock(tallyMutex_);
    if (tally_.largestLatenessMs == 0 && tally_.outOfStepFailures == 0 && tally_.spoiltProbeReply == MODBUS_OK)
        return std::nullopt;
    return std::exchange(tally_, LateReplyTally{});
}

void ModbusMaster::NoteLateness(Clock::duration late)
{
    lateness_ = std::max(lateness_, late);
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(late).count();
    const std::lock_guard lock(tallyMutex_);
    tally_.largestLatenessMs = std::max(tally_.largestLatenessMs, static_cast<unsigned>(std::max<long long>(ms, 1)));
}

ModbusMaster::Clock::duration ModbusMaster::LateListen(std::chrono::milliseconds wait) const
{
    if (lateness_ <= Clock::duration::zero())
        return Clock::duration::zero();
    return std::min<Clock::duration>(lateness_ + lateness_ / 8, kLateListenWaits * wait);
}

void ModbusMaster::NoteAnsweredInStep(const CommunicationPlan& plan, unsigned index)
{
    if (plan.command[index] != CMD_READ_REGISTERS || plan.count[index] == 0)
        return;
    probeBase_ = ReadBlock{plan.address[index], plan.count[index]};
    if (!widestBase_ || widestBase_->count <= probeBase_->count)
        widestBase_ = probeBase_;
    refusedProbes_.clear();
}

ModbusResult ModbusMaster::CountFailure(ModbusResult result)
{
    if (result == MODBUS_OUT_OF_STEP) {
        const std::lock_guard lock(tallyMutex_);
        ++tally_.outOfStepFailures;
    }
    return result;
}

void ModbusMaster::Owe(const RequestFrame& frame, Clock::time_point sentAt, std::chrono::milliseconds wait)
{
    owed_.push_back({frame, sentAt, wait});
    if (owed_.size() > kOwedLimit)
        owed_.pop_front();
}

bool ModbusMaster::OnlyOwedIs(const RequestFrame& request) const
{
    return std::all_of(owed_.begin(), owed_.end(), [&](const Attempt& a) { return SameFrame(a.frame, request); });
}

bool ModbusMaster::MayAnswer(const Attempt& a, std::span<const std::uint8_t> heard, std::size_t from)
{
    const std::size_t length = a.frame.expectedReply;
    if (length == 0 || heard.size() < from + length)
        return false;
    const auto tail = heard.subspan(heard.size() - length);
    return tail[0] == a.frame.bytes[0] && CheckReply(Sent(a.frame), length, tail) == MODBUS_OK;
}

bool ModbusMaster::OnlySendsOfMayAnswer(const RequestFrame& frame, std::span<const std::uint8_t> heard,
                                        std::size_t from) const
{
    bool any = false;
    for (const Attempt& a : owed_) {
        if (!MayAnswer(a, heard, from))
            continue;
        if (!SameFrame(a.frame, frame))
            return false;
        any = true;
    }
    return any;
}

bool ModbusMaster::StrikeOffAnswered(std::span<const std::uint8_t> heard, std::size_t from, Clock::time_point at)
{
    // The device answers in order: a frame that answers owed attempt i also
    // closes every attempt before it, whichever of the alike ones it answers.
    std::optional<std::size_t> earliest;
    std::optional<std::size_t> latest;
    for (std::size_t i = 0; i < owed_.size(); ++i) {
        if (!MayAnswer(owed_[i], heard, from))
            continue;
        earliest = earliest.value_or(i);
        latest = i;
    }
    if (!earliest)
        return false;
    if (earliest == latest && owed_[*earliest].lateBefore > Clock::duration::zero())
        NoteLateness(owed_[*earliest].lateBefore);
    // Late by at least this much: the latest attempt it may answer, once that
    // attempt's own wait has passed.
    if (const Clock::duration late = owed_[*latest].LateAt(at); late > Clock::duration::zero())
        NoteLateness(late);
    // Should a later frame answer one of the other alike attempts, this one
    // answered an attempt before it.
    const Attempt* before = &owed_[*earliest];
    for (std::size_t i = *earliest + 1; i <= *latest; ++i)
        if (SameFrame(owed_[i].frame, before->frame)) {
            owed_[i].lateBefore = before->LateAt(at);
            before = &owed_[i];
        }
    owed_.erase(owed_.begin(), owed_.begin() + static_cast<std::ptrdiff_t>(*earliest + 1));
    return true;
}

ModbusMaster::Heard ModbusMaster::Listen(ISerialConnection& port, std::uint8_t slave, std::span<const std::uint8_t> seed,
                                         const Attempt* awaited, Clock::time_point start,
                                         std::chrono::milliseconds quietFor)
{
    Heard heard;
    std::vector<std::uint8_t> bytes(seed.begin(), seed.end());
    std::size_t from = 0;    // bytes before it belong to a frame already recognised
    std::size_t scanned = 0; // frame ends looked at so far
    std::optional<std::size_t> takenEnd; // where a frame that may be taken for `awaited` ended

    // While the device answers late, the awaited answer may come that long
    // after its send, or after the answer before it, by the longest wait owed.
    std::chrono::milliseconds longestWait = quietFor;
    for (const Attempt& a : owed_)
        longestWait = std::max(longestWait, a.wait);
    const Clock::duration lateListen = awaited != nullptr ? LateListen(longestWait) : Clock::duration::zero();
    Clock::time_point expectUntil = awaited != nullptr ? awaited->sentAt + lateListen : start;

    const auto scan = [&](Clock::time_point at) {
        for (std::size_t end = std::max<std::size_t>(scanned, from) + 1; end <= bytes.size(); ++end) {
            const std::span<const std::uint8_t> upTo(bytes.data(), end);
            const bool takeable = awaited != nullptr && OnlySendsOfMayAnswer(awaited->frame, upTo, from);
            if (StrikeOffAnswered(upTo, from, at)) {
                from = end;
                heard.recognised = true;
                takenEnd = takeable ? std::optional(end) : std::nullopt;
                if (lateListen > Clock::duration::zero())
                    expectUntil = std::max(expectUntil, at + lateListen); // the next answer takes its time too
            }
        }
        scanned = bytes.size();
    };
    const auto endsInRefusal = [&] {
        if (bytes.size() < from + kExceptionReplyLength)
            return false;
        const auto tail = std::span(bytes).subspan(bytes.size() - kExceptionReplyLength);
        return tail[0] == slave && tail[1] == (awaited->frame.bytes[1] | kExceptionBit) && HasValidModbusCrc(tail);
    };

    // Quiet once nothing came for `quietFor`, and nothing awaited is still
    // due; still sending at `limit`: not quiet.
    Clock::time_point until = start + quietFor;
    const auto limit = [&] { return std::max(start + kSettleSpans * quietFor, expectUntil + quietFor); };
    const auto done = [&] { return std::max(until, expectUntil); };
    Scratch chunk{};
    // A frame is whole only with silence behind it.
    const auto takeIfWhole = [&](Clock::time_point at) {
        if (!takenEnd || *takenEnd != bytes.size())
            return false;
        const std::size_t behind = port.Read(chunk, pause_);
        if (port.LineLost())
            return false;
        if (behind == 0) {
            heard.taken = true;
            heard.quiet = true;
            const std::size_t length = awaited->frame.expectedReply;
            heard.reply.assign(bytes.end() - static_cast<std::ptrdiff_t>(length), bytes.end());
            return true;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(behind));
        scan(at);
        return false;
    };
    if (!bytes.empty()) {
        heard.any = true;
        const Clock::time_point at = now_();
        scan(at);
        if (takeIfWhole(at) || port.LineLost())
            return heard;
    }
    for (;;) {
        const Clock::time_point now = now_();
        if (now >= done()) {
            heard.quiet = true;
            break;
        }
        if (now >= limit())
            break;
        // One byte as soon as it comes, then whatever is there already: each
        // frame is looked at as it ends, and the quiet is timed from the last byte.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(std::min(done(), limit()) - now);
        std::size_t n = port.Read(std::span(chunk.data(), 1), left);
        if (n > 0)
            n += port.Read(std::span(chunk.data() + 1, chunk.size() - 1), std::chrono::milliseconds(0));
        if (port.LineLost())
            return heard;
        if (n == 0) {
            heard.quiet = done() <= limit(); // else the line was still sending at the limit
            break;
        }
        heard.any = true;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        const Clock::time_point at = now_();
        scan(at);
        if (takeIfWhole(at) || port.LineLost())
            return heard;
        heard.refused = awaited != nullptr && endsInRefusal();
        if (heard.refused)
            expectUntil = std::min(expectUntil, at); // an answer came: nothing more is due
        if (bytes.size() > 4 * kFrameBytes) {
            // Only the last frame's worth can still end a frame.
            const std::size_t drop = bytes.size() - kFrameBytes;
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(drop));
            from = from > drop ? from - drop : 0;
            scanned = bytes.size();
            takenEnd.reset();
        }
        until = std::max(until, at + quietFor);
    }
    if (!heard.any && lateListen > Clock::duration::zero())
        lateness_ = Clock::duration::zero(); // the device no longer answers late: it is silent
    if (awaited != nullptr && !heard.taken && !heard.refused && bytes.size() > from) {
        // Told as the request itself would be: a sound frame with bytes
        // behind is a longer one, else what the check finds wrong.
        const std::span<const std::uint8_t> rest = std::span(bytes).subspan(from);
        const std::size_t expected = awaited->frame.expectedReply;
        const bool longer =
            rest.size() > expected && CheckReply(Sent(awaited->frame), expected, rest.first(expected)) == MODBUS_OK;
        heard.spoilt = longer ? ModbusResult{MODBUS_REPLY_TOO_LONG} : CheckReply(Sent(awaited->frame), expected, rest);
    }
    return heard;
}

RequestFrame ModbusMaster::ChooseProbe(std::uint8_t slave, const CommunicationPlan& plan, unsigned index)
{
    // Registers the device answered lately, then the most it answered at
    // once, then the ones asked for now, then the first few: the later ones
    // only when the earlier have no free length. A read the device refused is
    // not tried again until a read is answered in step, and once one was, the
    // whole reads go first (a device may refuse reads shorter than its blocks).
    std::vector<ReadBlock> bases;
    const auto add = [&](const ReadBlock& b) {
        if (b.count > 0 && std::find(bases.begin(), bases.end(), b) == bases.end())
            bases.push_back(b);
    };
    if (probeBase_)
        add(*probeBase_);
    if (widestBase_)
        add(*widestBase_);
    if (plan.command[index] == CMD_READ_REGISTERS && plan.count[index] <= kMaxProbeRegisters)
        add({plan.address[index], plan.count[index]});
    add({0, kFallbackProbeRegisters});
    const auto owedLength = [&](std::size_t length) {
        return std::any_of(owed_.begin(), owed_.end(), [&](const Attempt& a) { return a.frame.expectedReply == length; });
    };
    const auto refused = [&](const ReadBlock& b) {
        return std::find(refusedProbes_.begin(), refusedProbes_.end(), b) != refusedProbes_.end();
    };
    const auto free = [&](const ReadBlock& read) {
        return !owedLength(5 + 2 * std::size_t{read.count}) && !refused(read);
    };
    for (;;) {
        if (!refusedProbes_.empty())
            for (const ReadBlock& base : bases)
                if (free(base))
                    return ReadFrame(slave, base.start, base.count);
        // The fewest registers whose reply length no owed attempt shares (the
        // shortest wait), not ending inside a two-register value.
        for (const ReadBlock& base : bases)
            for (unsigned k = 1; k <= base.count; ++k) {
                const ReadBlock read{base.start, static_cast<std::uint16_t>(k)};
                const bool splits = k < base.count && IsTwoRegisterStart(map_, base.start + k - 1u);
                if (!splits && free(read))
                    return ReadFrame(slave, read.start, read.count);
            }
        if (!refusedProbes_.empty() && owed_.empty()) {
            refusedProbes_.clear(); // every read refused: try them again, nothing else is known
            continue;
        }
        // Every length is owed: the last read sent goes again. Its reply, or
        // its twin's, closes everything before it, which frees the lengths;
        // it cannot pass for a proof, as its length is owed.
        if (owed_.back().frame.bytes[1] == CMD_READ_REGISTERS && owed_.back().frame.length == 8)
            return owed_.back().frame;
        owed_.pop_front(); // after a write or a device command, never sent twice: the oldest is forgotten
    }
}

ModbusResult ModbusMaster::ProveInStep(ISerialConnection& port, const ComSetup& link, const CommunicationPlan& plan,
                                       unsigned index)
{
    const RequestFrame probe = ChooseProbe(link.address, plan, index);
    const std::chrono::milliseconds wait = TransferTimeout(link, probe.expectedReply);
    port.PurgeInput();
    const Clock::time_point sentAt = now_();
    const std::size_t written = port.Write(Sent(probe), TransferTimeout(link, probe.length));
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    Owe(probe, sentAt, wait);
    if (written != probe.length)
        return MODBUS_NOT_PROVEN; // a part may have gone out
    const Attempt awaited = owed_.back();
    const Heard heard = Listen(port, link.address, {}, &awaited, sentAt, wait);
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    // Only a frame that the probe alone may have drawn strikes it off, and
    // with it everything before it: the device answers in order.
    if (heard.taken || (owed_.empty() && heard.quiet)) {
        retryTaken_ = false;
        return MODBUS_OK;
    }
    if (heard.refused) {
        const ReadBlock read{static_cast<std::uint16_t>(probe.bytes[2] << 8 | probe.bytes[3]),
                             static_cast<std::uint16_t>(probe.bytes[4] << 8 | probe.bytes[5])};
        if (std::find(refusedProbes_.begin(), refusedProbes_.end(), read) == refusedProbes_.end())
            refusedProbes_.push_back(read);
        return kProbeRefused;
    }
    if (!heard.quiet) {
        unsettled_ = true;
        quietFor_ = wait;
        return MODBUS_LINE_NOT_QUIET;
    }
    // Answers to earlier attempts came: the device is late. Nothing at all:
    // the device is silent, which the request's result must still tell (the
    // window shows silence by it). A spoilt answer: the request was held
    // back, and the window tells the device's answers as spoilt, by what
    // was wrong with this one.
    if (heard.recognised)
        return MODBUS_OUT_OF_STEP;
    if (!heard.any)
        return MODBUS_PROBE_UNANSWERED;
    if (heard.spoilt == MODBUS_OK || heard.spoilt == MODBUS_NO_REPLY || IsDeviceException(heard.spoilt))
        return MODBUS_NOT_PROVEN;
    const std::lock_guard lock(tallyMutex_);
    tally_.spoiltProbeReply = heard.spoilt;
    return MODBUS_PROBE_SPOILT;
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
    // A line still sending what an earlier attempt set off gets nothing new.
    if (unsettled_) {
        const Heard heard = Listen(port, link.address, {}, nullptr, now_(), quietFor_);
        if (port.LineLost())
            return MODBUS_PORT_LOST;
        if (!heard.quiet)
            return MODBUS_LINE_NOT_QUIET;
        unsettled_ = false;
    }
    // Another slave's answers carry its own address and are refused as such:
    // what was sent to another address is owed by no device this one is.
    std::erase_if(owed_, [&](const Attempt& a) { return a.frame.bytes[0] != link.address; });
    bool inStep = owed_.empty();
    if (inStep)
        retryTaken_ = false; // late replies heard in full may have struck off every owed attempt
    // The same frame may go out unproven until it is answered; after that it
    // proves the line like any other, or a request repeated alone (a plan of
    // one read) would stay out of step for good and its device's refusals
    // would pass for lateness.
    // A probe the device refuses proves nothing and answers nothing: another
    // is tried, and the request is held back if none proves the line.
    for (int probes = 1; !inStep && (retryTaken_ || !OnlyOwedIs(request)); ++probes) {
        const ModbusResult proof = ProveInStep(port, link, plan, index);
        if (proof == kProbeRefused && probes < kProbesPerAttempt)
            continue;
        if (proof != MODBUS_OK)
            return CountFailure(proof == kProbeRefused ? ModbusResult{MODBUS_NOT_PROVEN} : proof);
        inStep = true;
    }

    // Whatever is waiting now was not sent for this request.
    port.PurgeInput();
    const std::span<const std::uint8_t> sent = Sent(request);
    const Clock::time_point sentAt = now_();
    const std::size_t written = port.Write(sent, TransferTimeout(link, request.length));
    const std::uint8_t command = plan.command[index];
    if (command == CMD_READ_FILE_RECORD || command == CMD_WRITE_FILE_RECORD)
        plan.busy.store(true);
    if (port.LineLost())
        return MODBUS_PORT_LOST;

    const std::chrono::milliseconds wait = TransferTimeout(link, request.expectedReply);
    Scratch reply{};
    Scratch trailing{};
    std::size_t received = 0;
    std::size_t behind = 0;
    ModbusResult result = MODBUS_NO_REPLY; // also when the frame did not all go out
    if (written == request.length) {
        received = port.Read(std::span(reply.data(), request.expectedReply), wait);
        if (port.LineLost())
            return MODBUS_PORT_LOST;
        result = CheckReply(sent, request.expectedReply, std::span<const std::uint8_t>(reply.data(), received));
    }
    if (result == MODBUS_OK) {
        ctx.now = clock_();
        // The pause after a good reply listens to the line: bytes right behind
        // the reply make it part of a longer frame, which answers nothing.
        behind = port.Read(trailing, pause_);
        if (behind > 0)
            result = MODBUS_REPLY_TOO_LONG;
        if (port.LineLost())
            return MODBUS_PORT_LOST;
    }
    if (result == MODBUS_OK) {
        if (inStep)
            NoteAnsweredInStep(plan, index);
        if (!inStep) {
            // The same frame again: its registers, whichever attempt this
            // answers; the oldest is done, this one may still be owed.
            const Clock::duration late = owed_.back().LateAt(now_());
            lateness_ = std::max(lateness_, late); // if it was that one's: enough to listen by
            owed_.pop_front();
            Owe(request, sentAt, wait);
            owed_.back().lateBefore = late;
            retryTaken_ = true;
        }
        DecodeReply(plan, index, std::span<const std::uint8_t>(reply.data(), received), ctx);
        return MODBUS_OK;
    }
    if (IsDeviceException(result)) {
        if (inStep)
            return result;
        // Out of step, a refusal may be an earlier attempt's: taken for none,
        // and the next attempt proves the line, so that the device's own
        // refusal is told as such.
        retryTaken_ = true;
        result = MODBUS_OUT_OF_STEP;
    }
    // The device may still be sending, or answer late: this attempt is owed,
    // and the line is listened to until it has been quiet for as long as this
    // attempt waited (or the device's lateness has passed).
    Owe(request, sentAt, wait);
    std::vector<std::uint8_t> heardSoFar(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(received));
    heardSoFar.insert(heardSoFar.end(), trailing.begin(), trailing.begin() + static_cast<std::ptrdiff_t>(behind));
    const Attempt awaited = owed_.back();
    const Heard heard = Listen(port, link.address, heardSoFar, &awaited, now_(), wait);
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    if (heard.taken) {
        // Its answer, or that of an earlier send of the very same frame: its
        // registers either way, and nothing goes out again. Should a send of
        // it still be owed, the next attempt proves the line.
        if (owed_.empty() && inStep)
            NoteAnsweredInStep(plan, index);
        retryTaken_ = !owed_.empty();
        ctx.now = clock_();
        DecodeReply(plan, index, heard.reply, ctx);
        return MODBUS_OK;
    }
    if (!heard.quiet) {
        unsettled_ = true;
        quietFor_ = wait;
    }
    port.PurgeInput();
    return CountFailure(result);
}
