#include "comm/OwedSends.h"

#include <algorithm>

#include "comm/ModbusCrc.h"
#include "comm/ReplyCheck.h"

namespace {

// Sends remembered; a reply later than this many sends (each at least one
// wait) is beyond any device.
constexpr std::size_t kOwedLimit = 64;
constexpr std::size_t kExceptionReplyLength = 5;
constexpr std::uint8_t kExceptionBit = 0x80;

std::span<const std::uint8_t> Sent(const RequestFrame& frame) { return {frame.bytes.data(), frame.length}; }

// The reply or the device exception that the frame ending `heard` is to
// `send`: 0 for a reply, the exception code for a refusal; nullopt when it
// answers it in neither way.
std::optional<std::uint8_t> AnswerTo(const OwedSend& send, std::span<const std::uint8_t> heard, std::size_t from)
{
    const RequestFrame& f = send.frame;
    const std::size_t length = f.expectedReply;
    if (length != 0 && heard.size() >= from + length) {
        const auto tail = heard.subspan(heard.size() - length);
        if (tail[0] == f.bytes[0] && CheckReply(Sent(f), length, tail) == MODBUS_OK)
            return std::uint8_t{0};
    }
    if (length == kExceptionReplyLength || heard.size() < from + kExceptionReplyLength || f.bytes[1] == CMD_DSP_RESET)
        return std::nullopt;
    const auto tail = heard.subspan(heard.size() - kExceptionReplyLength);
    if (tail[0] != f.bytes[0] || tail[1] != (f.bytes[1] | kExceptionBit) || tail[2] == 0 || !HasValidModbusCrc(tail))
        return std::nullopt;
    return tail[2];
}

} // namespace

bool SameFrame(const RequestFrame& a, const RequestFrame& b)
{
    return a.length == b.length && std::equal(a.bytes.begin(), a.bytes.begin() + a.length, b.bytes.begin());
}

std::uint64_t OwedSends::Add(const RequestFrame& frame, Clock::time_point sentAt, std::chrono::milliseconds wait)
{
    sends_.push_back({frame, sentAt, wait, nextSerial_++});
    if (sends_.size() > kOwedLimit)
        sends_.pop_front();
    return sends_.back().serial;
}

bool OwedSends::OnlySendsOf(const RequestFrame& frame) const
{
    return std::all_of(sends_.begin(), sends_.end(), [&](const OwedSend& s) { return SameFrame(s.frame, frame); });
}

bool OwedSends::OwesReplyLength(std::size_t length) const
{
    const auto of = [&](const OwedSend& s) { return s.frame.expectedReply == length; };
    return std::any_of(sends_.begin(), sends_.end(), of) || std::any_of(expired_.begin(), expired_.end(), of);
}

void OwedSends::Expire()
{
    expired_.insert(expired_.end(), sends_.begin(), sends_.end());
    sends_.clear();
    while (expired_.size() > kOwedLimit)
        expired_.pop_front();
}

bool OwedSends::MayAnswerExpired(std::span<const std::uint8_t> reply) const
{
    return std::any_of(expired_.begin(), expired_.end(),
                       [&](const OwedSend& s) { return AnswerTo(s, reply, 0).has_value(); });
}

std::optional<FrameMatch> OwedSends::Match(std::span<const std::uint8_t> heard, std::size_t from) const
{
    // A frame is a reply or a refusal: both may not end the same bytes for
    // one match, so the reply (the longer) is looked for first.
    for (const bool refusals : {false, true}) {
        std::optional<FrameMatch> match;
        const OwedSend* first = nullptr;
        const auto look = [&](const OwedSend& s) {
            const std::optional<std::uint8_t> answer = AnswerTo(s, heard, from);
            if (!answer || (*answer != 0) != refusals)
                return;
            if (!match) {
                match = FrameMatch{.oldest = s.serial, .latest = s.serial, .alike = true, .refusal = *answer};
                first = &s;
            }
            if (match->latest != s.serial)
                match->beforeLatest = match->latest;
            match->latest = s.serial;
            match->alike = match->alike && SameFrame(s.frame, first->frame);
        };
        // The expired first: they are the oldest.
        for (const OwedSend& s : expired_)
            look(s);
        for (const OwedSend& s : sends_)
            look(s);
        if (match)
            return match;
    }
    return std::nullopt;
}

void OwedSends::CloseThrough(std::uint64_t serial)
{
    while (!expired_.empty() && expired_.front().serial <= serial)
        expired_.pop_front();
    while (!sends_.empty() && sends_.front().serial <= serial)
        sends_.pop_front();
}

const OwedSend* OwedSends::Find(std::uint64_t serial) const
{
    const auto is = [&](const OwedSend& s) { return s.serial == serial; };
    if (const auto it = std::find_if(expired_.begin(), expired_.end(), is); it != expired_.end())
        return &*it;
    const auto it = std::find_if(sends_.begin(), sends_.end(), is);
    return it == sends_.end() ? nullptr : &*it;
}

void OwedSends::NoteTakenLate(std::uint64_t serial, const OwedSend& before, Clock::time_point at,
                              Clock::time_point previousAnswer, Clock::duration told)
{
    for (OwedSend& s : sends_)
        if (s.serial == serial) {
            s.lateBefore = at - std::max(before.sentAt, previousAnswer);
            s.toldBefore = told;
            s.waitBefore = before.wait;
        }
}

bool Takes(const FrameMatch& match, const OwedSend& awaited, TakeFor purpose)
{
    if (match.latest != awaited.serial)
        return false; // it cannot answer the send listened for
    // A proof, and a device exception, only where nothing else could have drawn it.
    if (purpose == TakeFor::Proof || match.refusal != 0)
        return match.oldest == awaited.serial;
    return match.alike;
}
