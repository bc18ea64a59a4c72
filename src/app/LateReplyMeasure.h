#pragma once
// How late the device answered, as the poll tells it: the one number the user
// gets for "Таймаут ответа", so only what the link's tally shows to be true.
#include <algorithm>
#include <optional>

#include "app/WindowRunState.h"
#include "comm/ModbusResult.h"

struct LateReplyMeasure {
    unsigned latenessMs = 0; // when the latest late reply came after its request; 0: none was late
    unsigned waitMs = 0;     // the wait that reply missed
    ModbusResult spoiltProbeReply = MODBUS_OK;
    friend bool operator==(const LateReplyMeasure&, const LateReplyMeasure&) = default;
};

// The cycle's measure from the link's tally (`ModbusMaster::LateReplyTally`).
// A reply is late only beyond the wait it missed (the tally's `waitMs`: the
// answer time-out and the reply's time on the wire) and beyond the answer
// time-out now in force: one within that time-out was measured against an
// earlier one, and telling it would bid the user raise a time-out the device
// already meets. The wait told is the answer time-out in force, the setting
// the text names and the user raises.
template <typename Tally>
LateReplyMeasure MeasureLateReplies(const std::optional<Tally>& tally, unsigned answerTimeoutMs)
{
    LateReplyMeasure measure;
    if (!tally)
        return measure;
    measure.spoiltProbeReply = tally->spoiltProbeReply;
    unsigned missed = 0;
    if constexpr (requires { tally->waitMs; })
        missed = static_cast<unsigned>(tally->waitMs);
    if (tally->largestLatenessMs > std::max(missed, answerTimeoutMs)) {
        measure.latenessMs = tally->largestLatenessMs;
        measure.waitMs = answerTimeoutMs;
    }
    return measure;
}

// The figure the journal told of the late replies, which status panel 1's tip
// tells too: the one of the cycle that started them, or started them again.
// That is the device as it is now. Not the largest of the episode so far,
// which would keep one odd reply, or one of an episode before a flap, for as
// long as the device stays late; a cycle's tally is already the latest any
// of its replies came, so a time-out raised past it reads such a cycle whole.
class LateRepliesTold {
public:
    // After the journal lines of `verdict`, judged with `cycle`'s measure.
    void Follow(const PollVerdict& verdict, const LateReplyMeasure& cycle)
    {
        if (verdict.ended.lateReplyCycles)
            told_ = LateReplyMeasure{};
        if (verdict.lateRepliesStarted)
            told_ = cycle;
    }
    // Off line, or a stopped poll: the late replies were told over.
    void Forget() { told_ = LateReplyMeasure{}; }
    unsigned LatenessMs() const { return told_.latenessMs; }
    unsigned WaitMs() const { return told_.waitMs; }

private:
    LateReplyMeasure told_;
};
