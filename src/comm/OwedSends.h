#pragma once
// The sends whose answers may still come, oldest first, and the one rule by
// which the link trusts what it hears.
//
// A Modbus RTU reply carries no tag of the request it answers: only its
// slave, its function, its length and (for some) an echo. A slave that is
// slow answers every request it received, in order, however late, so after
// one send went unanswered, the next frame of the same shape may be that
// send's answer. The master therefore keeps every send that may still be
// answered ("owed") and holds to this rule:
//
// The sends are a slave's own: another address's answers carry that address.
//
//  1. A request goes out only while every owed send is a send of the very
//     same frame (none at all, or earlier attempts of this request): whatever
//     answer then comes carries this request's registers.
//  2. A frame heard closes every owed send up to the oldest it may answer:
//     the device answers in order, so whichever send it answers, those before
//     it are answered or lost. Sends after that one stay owed.
//  3. A frame is taken as the answer of the send listened for only when it may
//     answer that send and every send it may answer is a send of the same
//     frame (its registers either way). It proves the line in step, and a
//     device exception is taken as the send's refusal, only when it may
//     answer that send alone: then nothing before it is still due, and no
//     other send drew it.
//
// A send the device had the time to answer expires: once the line has been
// quiet, since the latest send and the last byte heard, for longer than any
// answer the link would still take (LinkTiming::OwedQuietSpan), nothing is
// owed any more. The device answers in order, each answer within that span
// of the later of its send and the answer before it, so whatever it would
// still send has come: a send it never answers (a function it ignores) is
// not owed for good, and a request is never held back for a proof that
// cannot come. The link waits for that quiet once the probes of the other
// function went unanswered twice with the line not proven between (one may
// be lost on a lossy line, which a read probe then proves).
//
// An expired send is not forgotten: a device may pause past any span (while
// it saves its settings) and then answer after all. It no longer holds a
// request back, but the frames it may answer are still matched against it,
// the oldest of all: its answer closes it, and is never taken for another
// request's. Only a proof (a frame that only the probe could draw) or the
// line heard quiet for the whole span clears it.
//
// Rule 3 is `Takes`. A proof is never a frame that an earlier send of the same
// frame may have drawn: that earlier send's answer comes first, and the later
// send's answer would follow and be decoded as the next request's.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "comm/ModbusFrames.h"

struct OwedSend {
    using Clock = std::chrono::steady_clock;
    RequestFrame frame;
    Clock::time_point sentAt;
    std::chrono::milliseconds wait{};
    std::uint64_t serial = 0; // which send: told with every frame that closes it
    // A frame taken for this send may have answered the send of the same
    // frame before it, this late after that one: its lateness, once a later
    // frame shows that this send was answered after it.
    Clock::duration lateBefore{};
    Clock::duration toldBefore{}; // the device's turnaround, told for it
    std::chrono::milliseconds waitBefore{};
};

// The owed sends a frame may answer: the oldest and the latest of them, and
// whether all of them are sends of one frame. A device exception carries
// `refusal`, its code.
struct FrameMatch {
    std::uint64_t oldest = 0;
    std::uint64_t latest = 0;
    std::uint64_t beforeLatest = 0; // the latest but one, 0 when it may answer one send only
    bool alike = false;
    std::uint8_t refusal = 0;
};

enum class TakeFor { Request, Proof };

class OwedSends {
public:
    using Clock = OwedSend::Clock;

    // Remembers a send; the oldest is forgotten beyond a bound of 64 sends:
    // the rule holds for a device that answers fewer sends than that late
    // (and within the quiet span after which every send expires).
    // The send's serial.
    std::uint64_t Add(const RequestFrame& frame, Clock::time_point sentAt, std::chrono::milliseconds wait);

    // The sends still owed; expired ones are kept apart (Expire).
    bool Empty() const { return sends_.empty(); }
    std::size_t Size() const { return sends_.size(); }
    const OwedSend& Latest() const { return sends_.back(); }
    auto begin() const { return sends_.begin(); }
    auto end() const { return sends_.end(); }

    // The owed sends expire: requests go out again, but what they may answer
    // is still matched against them.
    void Expire();
    bool AnyExpired() const { return !expired_.empty(); }
    // Whether `reply` may answer an expired send (as a reply or a refusal).
    bool MayAnswerExpired(std::span<const std::uint8_t> reply) const;

    // Rule 1: whether `frame` may go out as a request now.
    bool OnlySendsOf(const RequestFrame& frame) const;
    // Whether a reply of this many bytes may answer an owed or expired send.
    bool OwesReplyLength(std::size_t length) const;

    // Which owed sends the frame ending `heard` may answer, counting only
    // bytes from `from` on; nullopt when none.
    std::optional<FrameMatch> Match(std::span<const std::uint8_t> heard, std::size_t from) const;
    // Rule 2: closes every send up to the send `serial`.
    void CloseThrough(std::uint64_t serial);
    // The send of that serial, while it is owed.
    const OwedSend* Find(std::uint64_t serial) const;
    // A frame taken for the send `serial` came at `at`, after `before`, the
    // send of the same frame before it, and after the answer before it (a
    // device that works its requests off one by one turns to a send once it
    // has answered the one before); `told`: the device's turnaround from
    // `before`, had it answered that.
    void NoteTakenLate(std::uint64_t serial, const OwedSend& before, Clock::time_point at,
                       Clock::time_point previousAnswer, Clock::duration told);

    // Nothing is owed, nor expired.
    void Clear()
    {
        sends_.clear();
        expired_.clear();
    }

private:
    std::deque<OwedSend> sends_;
    std::deque<OwedSend> expired_; // older than every send owed
    std::uint64_t nextSerial_ = 1;
};

// Rule 3: whether a frame that `match` describes is the answer of `awaited`,
// for a request or as a proof that the line is in step.
bool Takes(const FrameMatch& match, const OwedSend& awaited, TakeFor purpose);

bool SameFrame(const RequestFrame& a, const RequestFrame& b);
