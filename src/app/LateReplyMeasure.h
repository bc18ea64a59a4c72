#pragma once
// How late the device answered, as the poll tells it: the one number the user
// gets for "Таймаут ответа", so only what the link's tally shows to be true.
#include <algorithm>
#include <optional>

#include "app/WindowRunState.h"
#include "comm/ModbusResult.h"

struct LateReplyMeasure {
    unsigned latenessMs = 0; // when the device's latest late reply came after its request; 0: none was late
    unsigned waitMs = 0;     // the wait that reply missed
    ModbusResult spoiltProbeReply = MODBUS_OK;
    friend bool operator==(const LateReplyMeasure&, const LateReplyMeasure&) = default;
};

// The cycle's measure from the link's tally (`ModbusMaster::LateReplyTally`).
// A reply is late only beyond the wait it missed (the tally's `waitMs`: the
// answer time-out and the reply's time on the wire) and beyond the answer
// time-out now in force: one within that time-out was measured against an
// earlier one, and telling it would bid the user raise a time-out the device
// already meets. The figure is the device's latest turnaround (the tally's
// `latestLatenessMs`), the one a time-out must meet now; the largest of the
// cycle only where the latest met the time-out in force. The wait told is the
// answer time-out in force, the setting the text names and the user raises.
template <typename Tally>
LateReplyMeasure MeasureLateReplies(const std::optional<Tally>& tally, unsigned answerTimeoutMs)
{
    LateReplyMeasure measure;
    if (!tally)
        return measure;
    measure.spoiltProbeReply = tally->spoiltProbeReply;
    unsigned missed = 0, latest = 0;
    if constexpr (requires { tally->waitMs; })
        missed = static_cast<unsigned>(tally->waitMs);
    if constexpr (requires { tally->latestLatenessMs; })
        latest = static_cast<unsigned>(tally->latestLatenessMs);
    if (tally->largestLatenessMs > std::max(missed, answerTimeoutMs)) {
        measure.latenessMs = latest > answerTimeoutMs ? latest : tally->largestLatenessMs;
        measure.waitMs = answerTimeoutMs;
    }
    return measure;
}

// The figure status panel 1's tip tells of the late replies, and the journal
// with the line that starts them: the device's latest turnaround, measured in
// the latest cycle of this episode that measured one. That is the device as
// it is now, the figure to set "Таймаут ответа" from: not the first of the
// episode while the device got later, nor one of an episode before a flap.
// Late replies back within the minute go on, counted, not retold; but where
// such a return measures a lateness longer than the journal last gave, the
// journal gives it (`NewFigure`), once a return: a user sets the time-out
// from the journal's figure.
class LateRepliesTold {
public:
    // After each judged cycle, with `cycle`'s measure, before its journal
    // lines; true when the figure told changed (the tip is told again).
    bool Follow(const PollVerdict& verdict, const LateReplyMeasure& cycle)
    {
        const LateReplyMeasure was = told_;
        if (verdict.ended.lateReplyCycles)
            *this = LateRepliesTold{};
        // A start measured nothing: no figure of another episode stands for it.
        if (verdict.lateRepliesStarted || cycle.latenessMs > 0)
            told_ = cycle;
        newFigure_ = std::nullopt;
        if (verdict.lateRepliesStarted) {
            journalledMs_ = told_.latenessMs;
            returning_ = false;
        } else if (verdict.lateRepliesFlapping) {
            // The return's first figure: its cycle may have measured none.
            returning_ = returning_ || verdict.lateRepliesBack;
            if (returning_ && cycle.latenessMs > 0) {
                returning_ = false;
                if (cycle.latenessMs > journalledMs_) {
                    journalledMs_ = cycle.latenessMs;
                    newFigure_ = verdict.lateRepliesFlapping;
                }
            }
        }
        return !(told_ == was);
    }
    // Off line, or a stopped poll: the late replies were told over.
    void Forget() { *this = LateRepliesTold{}; }
    unsigned LatenessMs() const { return told_.latenessMs; }
    unsigned WaitMs() const { return told_.waitMs; }
    // After `Follow`: the late replies' count so far where the journal gives
    // the figure of a return now.
    std::optional<unsigned> NewFigure() const { return newFigure_; }

private:
    LateReplyMeasure told_;
    unsigned journalledMs_ = 0; // the figure the journal gave last in this episode
    bool returning_ = false;    // back while they flap, and no figure measured since
    std::optional<unsigned> newFigure_;
};
