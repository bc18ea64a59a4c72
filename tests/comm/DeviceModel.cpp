/*
 * Simulates a device on a shared serial line in virtual time, answering Modbus requests with
 * configurable delays, losses, noise and restarts. Write puts a master's frame on the line and,
 * unless something collided with it, hands it to Receive, which queues it with the turnaround and
 * faults drawn for it. AdvanceTo then works the due events in time order, and these fill line_
 * with timed bytes that Read takes off. The clock now_ moves in Write, Idle and Read (ReadClock
 * through Idle), while AdvanceTo leaves it alone, so callers set it themselves. Random draws come
 * from seeded generators, so their order is part of a run's outcome.
 */
#include "DeviceModel.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "comm/ModbusCrc.h"

namespace devicemodel {

namespace {

constexpr std::uint8_t kRead = 0x03;
constexpr std::uint8_t kWrite = 0x10;
constexpr std::uint8_t kInputRead = 0x04;
constexpr std::uint8_t kIllegalFunction = 1;
constexpr std::uint8_t kIllegalAddress = 2;
constexpr std::uint8_t kIllegalValue = 3;
// Means "no such event": it loses each std::min against a real time, so the search for the next
// event needs no special case for empty queues.
constexpr Clock::time_point kNever = Clock::time_point::max();
// A restart drawn after a frame comes this long after it at most: it may cut
// that frame's answer, or the next ones.
constexpr milliseconds kRestartWithin{400};

// Modbus sends the high byte first: 0x01 0x2C gives 300. The caller must have checked that at + 1
// lies inside the frame.
unsigned Word(const Frame& f, std::size_t at) { return static_cast<unsigned>(f[at] << 8 | f[at + 1]); }

// The checksum goes out low byte first, the reverse of the register words.
Frame WithCrc(Frame frame)
{
    const std::uint16_t crc = CalcModbusCrc(frame);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    return frame;
}

// Length of a normal reply, used for timing and for placing damage before the reply exists. A read
// of 3 registers gives 5 + 6 = 11: address, function, byte count, data and two CRC bytes. A write
// is confirmed in 8. A refusal is shorter than either figure suggests, which BeginAnswer allows
// for.
std::size_t ReplyLength(const Frame& request)
{
    if (request.size() == 8 && (request[1] == kRead || request[1] == kInputRead))
        return 5 + 2 * std::size_t{Word(request, 4)};
    return 8;
}

microseconds Micros(double us) { return microseconds(static_cast<long long>(us)); }

} // namespace

// Stray noise has a generator of its own, so turning it on does not shift the draws that random_
// gives to everything else.
DeviceModel::DeviceModel(Behaviour behaviour, std::uint64_t seed, std::function<microseconds(std::size_t)> waitFor)
    : b_(behaviour), random_(seed), waitFor_(std::move(waitFor)), regs_(kRegisters), strayRandom_(seed ^ 0x57a7)
{
    for (unsigned r = 0; r < kRegisters; ++r)
        regs_[r] = ValueFor(r, 0);
}

// The list stays sorted by start because NextEvent and AdvanceTo take the first silence not yet
// begun as the earliest one.
void DeviceModel::ScheduleSilence(Clock::time_point start, microseconds length)
{
    silences_.push_back({start, start + length});
    std::sort(silences_.begin(), silences_.end(), [](const Silence& a, const Silence& b) { return a.start < b.start; });
}

// The first byte falls at start itself and none at or after the end. The step must be above zero,
// or the babble's next time would stand still and AdvanceTo would not finish.
void DeviceModel::ScheduleBabble(Clock::time_point start, microseconds length, microseconds every)
{
    babbles_.push_back({start, start + length, every});
}

Clock::time_point DeviceModel::NextBabbleAt() const
{
    Clock::time_point next = kNever;
    for (const Babble& b : babbles_)
        if (b.next < b.end)
            next = std::min(next, b.next);
    return next;
}

// The start belongs to the silence and the end does not, so a frame arriving exactly at the end
// can be heard.
bool DeviceModel::SilentAt(Clock::time_point t) const
{
    return std::any_of(silences_.begin(), silences_.end(), [&](const Silence& s) { return s.start <= t && t < s.end; });
}

// A copy that falls due while the line is busy waits until the device's current transmission ends.
Clock::time_point DeviceModel::NextCopyAt() const
{
    return copies_.empty() ? kNever : std::max(copies_.front().due, freeAt_);
}

Clock::time_point DeviceModel::NextEvent() const
{
    Clock::time_point next = std::min({NextCopyAt(), nextStrayAt_, NextBabbleAt()});
    if (!pending_.empty()) {
        const Pending& p = pending_.front();
        // With relayHold the turnaround runs while an earlier answer is still going out; without
        // it, it starts once the line is free. For a request arrived at 10 ms, a line free at 14
        // and a turnaround of 3, the answer starts at 17; with a hold of 2 it starts at max(15,
        // 14) = 15.
        next = std::min(next, b_.relayHold ? std::max(p.arrivedAt + p.turnaround + *b_.relayHold, freeAt_)
                                           : std::max(p.arrivedAt, freeAt_) + p.turnaround);
    }
    // The sorted order lets the search stop at the first silence still to come.
    for (const Silence& s : silences_)
        if (!s.begun) {
            next = std::min(next, s.start);
            break;
        }
    return next;
}

// Works the events up to and including t. The next event is looked up afresh after each one, since
// an event can add, move or drop others.
void DeviceModel::AdvanceTo(Clock::time_point t)
{
    // The first stray is drawn from zero up to the longest gap, so it need not wait out the
    // shortest one.
    if (b_.strayEveryMost > microseconds::zero() && nextStrayAt_ == kNever)
        nextStrayAt_ = now_ + Micros(std::uniform_real_distribution<double>(
                                  0, static_cast<double>(b_.strayEveryMost.count()))(strayRandom_));
    for (Clock::time_point next = NextEvent(); next <= t; next = NextEvent()) {
        const auto silence = std::find_if(silences_.begin(), silences_.end(), [](const Silence& s) { return !s.begun; });
        // At equal times the restart goes first: it empties the queues, so an answer or copy due
        // at that very moment is not sent.
        if (silence != silences_.end() && silence->start <= next)
            Restart(*silence);
        else if (nextStrayAt_ == next)
            SendStray();
        else if (NextBabbleAt() == next)
            SendBabbleByte(next);
        else if (NextCopyAt() == next)
            SendCopy();
        else
            BeginAnswer(next);
    }
}

// What was queued is forgotten without being executed, since registers change only when an answer
// begins. The next request heard gets the slow first turnaround.
void DeviceModel::Restart(Silence& silence)
{
    silence.begun = true;
    ++restarts_;
    pending_.clear();
    // Answers are stored in order of time, so the walk back from the newest stops at the first one
    // that had ended before the restart.
    for (auto a = answers_.rbegin(); a != answers_.rend() && a->end > silence.start; ++a) {
        a->end = std::max(a->start, silence.start);
        a->cut = true;
        a->intact = false;
    }
    // A byte is stamped with the moment it is complete, so one half sent at the restart is lost
    // too. With wholeFrames the bytes share the frame's end time, and a cut answer disappears
    // entirely.
    std::erase_if(line_, [&](const Byte& byte) { return byte.at > silence.start; });
    freeAt_ = std::min(freeAt_, silence.start);
    slowNext_ = true;
    copies_.clear();
}

// The request is carried out here, when its answer starts, and not when it was received. A request
// dropped from the queue before this point therefore leaves the registers untouched.
void DeviceModel::BeginAnswer(Clock::time_point at)
{
    const Pending p = pending_.front();
    pending_.pop_front();
    bool exception = false;
    bool executed = false;
    Frame reply = AnswerTo(p.frame, p.refuseWith, exception, executed);
    // The extra bytes follow the CRC, so the frame before them remains valid while the line stays
    // busy longer.
    if ((p.frame[1] == kRead && Word(p.frame, 2) == b_.garbageBehindReadsOf) ||
        (p.frame[1] == kWrite && Word(p.frame, 2) == b_.garbageBehindWritesTo))
        reply.insert(reply.end(), b_.garbageBytes, std::uint8_t{0xA5});
    Answer answer{p.frame, at, at + static_cast<long long>(reply.size()) * b_.byteTime, exception,
                  !p.replyLost && p.damageAt < 0, false};
    // The index stored is that of the answer pushed further down, so nothing may be added to
    // answers_ in between.
    if (executed)
        executions_.push_back({p.frame, p.sentAt, answers_.size()});
    // The position was drawn for a normal reply, so it is wrapped into the real one: position 9 in
    // a 5-byte refusal hits byte 4. XOR with a nonzero value is sure to change the byte.
    if (p.damageAt >= 0)
        reply[static_cast<std::size_t>(p.damageAt) % reply.size()] ^= 0x5A;
    // Noise is put ahead of the transmitted bytes alone; reply stays without it for a later copy.
    // The value 0xFFFF makes answers to all kinds of request eligible, not just reads of one
    // address.
    Frame sent = reply;
    if ((b_.noiseAheadOfReadsOf == 0xFFFF || (p.frame[1] == kRead && Word(p.frame, 2) == b_.noiseAheadOfReadsOf)) &&
        Chance(b_.noiseAheadChance)) {
        Frame noise(b_.noiseAheadBytes, b_.noiseAheadByte);
        if (b_.noiseAheadRandom) {
            // Draws a length from 1 to noiseAheadBytes, which must not be zero here because it is
            // the divisor.
            noise.resize(1 + random_() % b_.noiseAheadBytes);
            for (std::uint8_t& byte : noise)
                byte = static_cast<std::uint8_t>(random_() & 0xFF);
        }
        sent.insert(sent.begin(), noise.begin(), noise.end());
        answer.end += static_cast<long long>(noise.size()) * b_.byteTime;
    }

    if (!p.replyLost)
        Transmit(sent, at);
    answers_.push_back(std::move(answer));
    // A lost reply puts nothing on the line but still takes up its time, so later answers are
    // delayed as if it had been sent.
    freeAt_ = answers_.back().end;
    if (!p.replyLost && (p.copyAfter || Chance(b_.copyChance)))
        ScheduleCopy(reply, freeAt_, p.copyAfter);
}

// With a byte time of 1 ms, three bytes sent at 10 ms arrive at 11, 12 and 13; with wholeFrames
// they arrive together at 13.
void DeviceModel::Transmit(const Frame& bytes, Clock::time_point at)
{
    const Clock::time_point end = at + static_cast<long long>(bytes.size()) * b_.byteTime;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const Clock::time_point byteEnd = at + static_cast<long long>(i + 1) * b_.byteTime;
        line_.push_back({bytes[i], b_.wholeFrames ? end : byteEnd});
    }
}

void DeviceModel::ScheduleCopy(const Frame& reply, Clock::time_point answerEnd, std::optional<microseconds> lag)
{
    Copy copy{reply, answerEnd + (lag ? *lag
                                      : Micros(Uniform(static_cast<double>(b_.copyLagLeast.count()),
                                                       static_cast<double>(b_.copyLagMost.count()))))};
    // Refusals have 5 bytes and a different function code, so they are repeated unchanged.
    if (b_.copyFromSecondDevice && reply.size() > 5 && reply[1] == kRead) {
        // The same registers, holding what tells others.
        copy.frame.resize(reply.size() - 2);
        // Each value is traced back to its register and replaced by that of the register half the
        // map away. The result has the right shape and a valid CRC but other contents, so a
        // checksum test cannot tell it from the true answer.
        for (std::size_t k = 3; k + 1 < copy.frame.size(); k += 2) {
            const unsigned reg = RegisterOf(static_cast<std::uint16_t>(reply[k] << 8 | reply[k + 1]));
            const std::uint16_t other = ValueFor((reg + kRegisters / 2) % kRegisters, 0);
            copy.frame[k] = static_cast<std::uint8_t>(other >> 8);
            copy.frame[k + 1] = static_cast<std::uint8_t>(other & 0xFF);
        }
        copy.frame = WithCrc(std::move(copy.frame));
    }
    // Inserting after equal due times keeps copies in the order they were scheduled; SendCopy
    // relies on the front being the earliest.
    const auto at = std::upper_bound(copies_.begin(), copies_.end(), copy.due,
                                     [](Clock::time_point due, const Copy& c) { return due < c.due; });
    copies_.insert(at, std::move(copy));
}

// The start time must be taken before the pop, as it depends on the front copy. Moving freeAt_
// makes answers and further copies wait their turn.
void DeviceModel::SendCopy()
{
    const Clock::time_point at = NextCopyAt();
    const Copy copy = copies_.front();
    copies_.pop_front();
    Transmit(copy.frame, at);
    freeAt_ = at + static_cast<long long>(copy.frame.size()) * b_.byteTime;
    ++copiesSent_;
    // Copies are not entered in answers_, so Write needs this short list to notice a collision
    // with one; the latest 8 are kept.
    copiesOnLine_.push_back({at, freeAt_});
    if (copiesOnLine_.size() > 8)
        copiesOnLine_.erase(copiesOnLine_.begin());
}

// Sends one byte per call. A second babble due at the same moment is still due afterwards, so the
// loop in AdvanceTo comes back for it.
void DeviceModel::SendBabbleByte(Clock::time_point at)
{
    for (Babble& b : babbles_)
        if (b.next == at) {
            PutNoise(at, 0xFF);
            b.next += b.every;
            return;
        }
}

void DeviceModel::SendStray()
{
    const Clock::time_point at = nextStrayAt_;
    nextStrayAt_ += Micros(std::uniform_real_distribution<double>(static_cast<double>(b_.strayEveryLeast.count()),
                                                                  static_cast<double>(b_.strayEveryMost.count()))(
        strayRandom_));
    PutNoise(at, static_cast<std::uint8_t>(b_.strayByte ? *b_.strayByte : strayRandom_() & 0xFF));
}

// Noise does not wait for a free line and does not move freeAt_. The times are kept so that Write
// can see whether it hit a frame from the master.
void DeviceModel::PutNoise(Clock::time_point at, std::uint8_t byte)
{
    const Clock::time_point end = at + b_.byteTime;
    straysAt_.push_back(at);
    if (straysAt_.size() > 8)
        straysAt_.pop_front();
    // A byte of an answer or a copy on the line meanwhile is spoilt.
    bool met = false;
    // A byte occupies the byte time before its stamp. With 1 ms bytes, noise from 5.5 to 6.5 ms
    // spoils those stamped 6 and 7. A zero noise byte would change nothing under XOR, so 0x5A is
    // used instead.
    for (Byte& b : line_)
        if (b.at > at && b.at - b_.byteTime < end) {
            b.byte ^= byte == 0 ? 0x5A : byte;
            met = true;
        }
    for (auto a = answers_.rbegin(); a != answers_.rend() && a->end > at; ++a)
        if (a->start < end)
            a->intact = false;
    // Noise that met a byte has merged with it; otherwise it becomes a byte of its own, inserted
    // by time because Read takes the front as the next to arrive.
    if (!met)
        line_.insert(std::upper_bound(line_.begin(), line_.end(), end,
                                      [](Clock::time_point t, const Byte& b) { return t < b.at; }),
                     Byte{byte, end});
}

// The order of the checks decides which refusal wins: one set for this request, then the general
// one, then those the request earns itself. Only a write that passes its checks sets executed.
Frame DeviceModel::AnswerTo(const Frame& request, std::uint8_t refuseWith, bool& exception, bool& executed)
{
    const std::uint8_t fn = request[1];
    const auto refuse = [&](std::uint8_t code) {
        exception = true;
        // The function code comes back with its top bit set, 0x03 as 0x83, followed by the reason.
        return WithCrc({b_.slave, static_cast<std::uint8_t>(fn | 0x80), code});
    };
    if (refuseWith != 0)
        return refuse(refuseWith);
    if (b_.refuseReadsWith != 0 && (fn == kRead || b_.refuseEverything))
        return refuse(b_.refuseReadsWith);
    // Input registers read as zeros. A count outside 1 to 125 falls through to the
    // illegal-function refusal at the end.
    if (fn == kInputRead && b_.answersInputReads && request.size() == 8 && Word(request, 4) >= 1 &&
        Word(request, 4) <= 125) {
        Frame reply{b_.slave, kInputRead, static_cast<std::uint8_t>(2 * Word(request, 4))};
        reply.resize(reply.size() + 2 * Word(request, 4), 0);
        return WithCrc(std::move(reply));
    }
    if (fn == kRead && request.size() == 8) {
        const unsigned start = Word(request, 2);
        const unsigned count = Word(request, 4);
        if (count == 0 || count > 125)
            return refuse(kIllegalValue);
        // A range that merely touches the hole is refused whole; its end is exclusive, so a read
        // may start at kHoleEnd.
        if (start + count > kRegisters || (start < kHoleEnd && start + count > kHoleStart))
            return refuse(kIllegalAddress);
        // Start and count must match a known block exactly; part of a block is refused too.
        if (b_.refuseNonBlocks && !blocks_.contains({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(count)}))
            return refuse(kIllegalAddress);
        Frame reply{b_.slave, kRead, static_cast<std::uint8_t>(2 * count)};
        // One step per read gives the measured values of a single answer the same generation.
        // Writable registers come from regs_ even then, so a written value reads back.
        ++liveGeneration_;
        for (unsigned r = start; r < start + count; ++r) {
            const bool measured = b_.liveValues && (r < kWritableStart || r >= kWritableEnd);
            const std::uint16_t value = measured ? ValueFor(r, liveGeneration_) : regs_[r];
            reply.push_back(static_cast<std::uint8_t>(value >> 8));
            reply.push_back(static_cast<std::uint8_t>(value & 0xFF));
        }
        return WithCrc(std::move(reply));
    }
    if (fn == kWrite && request.size() >= 9) {
        const unsigned start = Word(request, 2);
        const unsigned count = Word(request, 4);
        // The byte count and the frame length must both agree with the register count: 2 registers
        // need 4 in byte 6 and 13 bytes in all. The range is checked next, before anything is
        // stored, so a refused write changes no register.
        if (count == 0 || request[6] != 2 * count || request.size() != 9 + 2 * count)
            return refuse(kIllegalValue);
        if (start < kWritableStart || start + count > kWritableEnd)
            return refuse(kIllegalAddress);
        for (unsigned k = 0; k < count; ++k)
            regs_[start + k] = static_cast<std::uint16_t>(Word(request, 7 + 2 * k));
        ++writes_;
        executed = true;
        // The confirmation repeats address, function, start and count under a new CRC.
        return WithCrc(Frame(request.begin(), request.begin() + 6));
    }
    return refuse(kIllegalFunction);
}

// Lists answers not finished by t, newest first, then requests still waiting. Lost answers count
// as well, until their time has passed.
std::vector<Frame> DeviceModel::OwedAt(Clock::time_point t) const
{
    std::vector<Frame> owed;
    for (auto a = answers_.rbegin(); a != answers_.rend() && a->end > t; ++a)
        owed.push_back(a->request);
    for (const Pending& p : pending_)
        owed.push_back(p.frame);
    return owed;
}

// Expects the frame to be the last entry of sends_, since a prepared fate is found by that index
// and the heard mark is set there.
void DeviceModel::Receive(const Frame& frame, Clock::time_point sentAt, Clock::time_point arrivedAt)
{
    const auto fated = fates_.find(sends_.size() - 1);
    const Fate fate = fated != fates_.end() ? fated->second : Fate{};
    if (SilentAt(arrivedAt) || Chance(b_.requestLossChance) || fate.unheard)
        return;
    // A waiting request marked deaf makes the device miss whatever comes in before its answer
    // starts.
    if (std::any_of(pending_.begin(), pending_.end(), [](const Pending& p) { return p.deaf; }))
        return;
    if (frame.size() < 8 || frame[0] != b_.slave || !HasValidModbusCrc(frame))
        return;
    // Set before the function is looked at, so a request that is understood but deliberately
    // ignored still appears as heard in the trace.
    sends_.back().heard = true;
    if ((frame[1] == kInputRead && b_.ignoresInputReads) ||
        (frame[1] != kRead && frame[1] != kWrite && b_.ignoresAllBut3And16))
        return;
    Pending p{frame, sentAt, arrivedAt};
    const std::size_t replyLength = ReplyLength(frame);
    // The first request after a restart takes the slow range, given in milliseconds. A late one is
    // scaled from the wait for its reply: 1.5 waits of 40 ms make 60 ms. The slow-read range and
    // then the fate may still replace the result, and the draws made up to there are spent
    // regardless.
    if (slowNext_) {
        p.turnaround = Micros(Uniform(1000.0 * static_cast<double>(b_.slowFirstLeast.count()),
                                      1000.0 * static_cast<double>(b_.slowFirstMost.count())));
        slowNext_ = false;
    } else if (Chance(b_.lateChance)) {
        p.turnaround = b_.lateTurnaround ? *b_.lateTurnaround
                                         : Micros(Uniform(b_.lateLeastWaits, b_.lateMostWaits) *
                                                  static_cast<double>(waitFor_(replyLength).count()));
    } else {
        p.turnaround = Micros(Uniform(static_cast<double>(b_.promptLeast.count()), static_cast<double>(b_.promptMost.count())));
    }
    if (frame[1] == kRead && Word(frame, 2) == b_.slowReadsOf)
        p.turnaround = Micros(Uniform(static_cast<double>(b_.slowReadLeast.count()),
                                      static_cast<double>(b_.slowReadMost.count())));
    if (fate.turnaround)
        p.turnaround = *fate.turnaround;
    p.refuseWith = fate.refuseWith;
    p.copyAfter = fate.copyAfter;
    p.deaf = fate.deafMeanwhile;
    p.replyLost = Chance(b_.replyLossChance);
    if (Chance(b_.damageChance))
        p.damageAt = static_cast<int>(Uniform(0, static_cast<double>(replyLength)));
    // No restart is drawn while another is still to come, so random ones do not pile up.
    if (Chance(b_.silenceChance) && std::all_of(silences_.begin(), silences_.end(), [](const Silence& s) { return s.begun; })) {
        const double from = Uniform(0, 1000.0 * static_cast<double>(kRestartWithin.count()));
        const double length = Uniform(1000.0 * static_cast<double>(b_.silenceLeast.count()),
                                      1000.0 * static_cast<double>(b_.silenceMost.count()));
        ScheduleSilence(arrivedAt + Micros(from), Micros(length));
    }
    // With a single buffer the newest request replaces one still waiting, which then gets no
    // answer and is not executed.
    if (b_.singleBuffer)
        pending_.clear();
    pending_.push_back(std::move(p));
}

// Catching up first puts the bytes already due on the line. Bytes complete by now are dropped,
// while the rest of an answer under way still arrives.
void DeviceModel::PurgeInput()
{
    AdvanceTo(now_);
    while (!line_.empty() && line_.front().at <= now_)
        line_.pop_front();
}

std::size_t DeviceModel::Write(std::span<const std::uint8_t> bytes, milliseconds)
{
    const Clock::time_point start = now_;
    const Clock::time_point end = start + static_cast<long long>(bytes.size()) * b_.byteTime;
    AdvanceTo(start);
    // The debts are noted after catching up to the start and before the frame's own time passes,
    // so they show what the device owed when the master began.
    sends_.push_back({Frame(bytes.begin(), bytes.end()), start, end, false, OwedAt(start)});
    // Answers starting while the frame is going out must be on the line before the overlap checks
    // below.
    AdvanceTo(end);
    // Answers on the line meanwhile collide with the frame: answers are sent
    // one after the other, so only the latest few can overlap it.
    bool collided = false;
    for (auto a = answers_.rbegin(); a != answers_.rend() && a->end > start; ++a)
        if (a->start < end) {
            collided = true;
            a->intact = false;
        }
    for (const auto& [from, until] : copiesOnLine_)
        collided = collided || (from < end && until > start);
    for (const Clock::time_point stray : straysAt_)
        collided = collided || (stray < end && stray + b_.byteTime > start);
    // Both sides of a collision suffer: the device's overlapping bytes are garbled here, and the
    // frame does not reach Receive. The caller still gets the full length back, as a sender would
    // not notice.
    for (Byte& byte : line_)
        if (byte.at > start && byte.at - b_.byteTime < end)
            byte.byte ^= 0xA5;
    // The echo is added after the garbling, so it shows the bytes as sent even in a collision.
    if (b_.localEcho)
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const Byte echo{bytes[i], start + static_cast<long long>(i + 1) * b_.byteTime};
            line_.insert(std::upper_bound(line_.begin(), line_.end(), echo.at,
                                          [](Clock::time_point at, const Byte& b) { return at < b.at; }),
                         echo);
        }
    now_ = end;
    if (collided)
        ++collisions_;
    else
        Receive(sends_.back().frame, start, end);
    return bytes.size();
}

void DeviceModel::Idle(microseconds length)
{
    now_ += length;
    AdvanceTo(now_);
}

// Jumps from one byte or event to the next instead of ticking. A full buffer returns at the time
// of its last byte; a short read uses up the whole timeout. A zero timeout takes just what has
// already arrived.
std::size_t DeviceModel::Read(std::span<std::uint8_t> buffer, milliseconds timeout)
{
    const Clock::time_point deadline = now_ + timeout;
    std::size_t n = 0;
    while (n < buffer.size()) {
        AdvanceTo(now_);
        const Clock::time_point byteAt = line_.empty() ? kNever : line_.front().at;
        const Clock::time_point eventAt = NextEvent();
        // An event earlier than the next byte has to run first, since it may put noise ahead of
        // that byte or a restart may remove it.
        if (byteAt <= deadline && byteAt <= eventAt) {
            now_ = std::max(now_, byteAt);
            buffer[n++] = line_.front().byte;
            line_.pop_front();
        } else if (eventAt <= deadline && eventAt < byteAt) {
            now_ = std::max(now_, eventAt);
        } else {
            break;
        }
    }
    if (n < buffer.size()) {
        now_ = std::max(now_, deadline);
        AdvanceTo(now_);
    }
    // Each stall happens once, after an empty read with a request still waiting, and delays the
    // caller past the timeout it asked for. Zero-timeout looks and real waits have separate ones.
    microseconds& stall = timeout == milliseconds::zero() ? lookStall_ : waitStall_;
    if (n == 0 && !pending_.empty() && stall > microseconds::zero())
        Idle(std::exchange(stall, microseconds::zero()));
    // A read that leaves bytes on the line arms the frame stall, which the next ReadClock spends.
    frameStallDue_ = frameStallDue_ || (n > 0 && !line_.empty() && frameStall_ > microseconds::zero());
    return n;
}

// Returns the time from before the stall, so the caller goes on with a reading that is already
// old, as if it had been held up just after looking at the clock.
Clock::time_point DeviceModel::ReadClock()
{
    const Clock::time_point at = now_;
    if (std::exchange(frameStallDue_, false))
        Idle(std::exchange(frameStall_, microseconds::zero()));
    return at;
}

// Counts from one hour after the clock's zero: one hour and 250 ms gives 250.0.
double DeviceModel::Ms(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(t - (Clock::time_point{} + std::chrono::hours(1))).count();
}

// A read of 3 registers from 100 gives "fn 03 100+3"; a frame too short to hold a count shows its
// length.
std::string DeviceModel::Describe(const Frame& f)
{
    char text[64];
    if (f.size() >= 6)
        std::snprintf(text, sizeof text, "fn %02x %u+%u", f[1], Word(f, 2), Word(f, 4));
    else
        std::snprintf(text, sizeof text, "%zu bytes", f.size());
    return text;
}

// Merges the caller's lines with the sends and answers from the given indexes on and the silences
// that reach into that span. If sendsFrom is past the last send, each silence begun so far is
// listed.
std::vector<std::string> DeviceModel::Trace(std::size_t sendsFrom, std::size_t answersFrom, std::vector<TraceLine> lines) const
{
    const auto ms = [](Clock::time_point t) { return Ms(t); };
    const auto describe = [](const Frame& f) { return Describe(f); };
    char text[256];
    for (std::size_t i = sendsFrom; i < sends_.size(); ++i) {
        const Send& s = sends_[i];
        std::string owed;
        for (const Frame& f : s.owed)
            owed += " [" + describe(f) + "]";
        std::snprintf(text, sizeof text, "%10.3f ms  master sends  %s%s%s", ms(s.start), describe(s.frame).c_str(),
                      s.heard ? "" : " (not heard)", owed.empty() ? "" : ", device owes:");
        // The list of debts is joined outside the fixed buffer, so its length is not limited by
        // it.
        lines.push_back({s.start, text + owed});
    }
    for (std::size_t i = answersFrom; i < answers_.size(); ++i) {
        const Answer& a = answers_[i];
        std::snprintf(text, sizeof text, "%10.3f ms  device answers %s%s%s%s, until %.3f ms", ms(a.start),
                      describe(a.request).c_str(), a.exception ? " with an exception" : "", a.intact ? "" : " (spoilt/lost)",
                      a.cut ? " (cut by a restart)" : "", ms(a.end));
        lines.push_back({a.start, text});
    }
    for (const Silence& s : silences_)
        if (s.begun && (sendsFrom >= sends_.size() || s.end > sends_[sendsFrom].start)) {
            std::snprintf(text, sizeof text, "%10.3f ms  device silent until %.3f ms", ms(s.start), ms(s.end));
            lines.push_back({s.start, text});
        }
    // A stable sort keeps lines of the same moment in the order they were added: the caller's,
    // sends, answers, silences.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& l : lines)
        out.push_back(std::move(l.second));
    return out;
}

} // namespace devicemodel
