#include "app/WindowRunState.h"

void WindowRunState::Enter(LinkState next)
{
    // A new spell of current values starts whenever they become current again.
    const bool wasCurrent = ValuesCurrent();
    link_ = next;
    if (!wasCurrent && ValuesCurrent())
        ++spell_;
}

bool WindowRunState::CycleUnanswered(bool portLost)
{
    assert((link_ == LinkState::Connected || LinkDown()) && "an unanswered cycle while not polling");
    unansweredCycle_ = true;
    if (portLost) {
        // The silence, if it was told, goes on as a lost port: its count still ends it.
        if (silence_.Active())
            silence_.Occurred();
        Enter(LinkState::Lost);
        return false;
    }
    Enter(LinkState::Silent);
    return silence_.Occurred();
}

EndedPollFaults WindowRunState::CycleAnswered()
{
    assert((link_ == LinkState::Connected || LinkDown()) && "an answered cycle while not polling");
    Enter(LinkState::Connected);
    return {.silentCycles = silence_.End()};
}

EndedPollFaults WindowRunState::EndPoll(LinkState next)
{
    unansweredCycle_ = false;
    cycleLate_ = cycleOverBudget_ = false;
    Enter(next);
    return {.silentCycles = silence_.End(),
            .lateTicks = late_.End(),
            .overBudgetTicks = overBudget_.End(),
            .partialCycles = partial_.End()};
}

EndedPollFaults WindowRunState::PollStopped()
{
    assert(link_ != LinkState::OffLine && link_ != LinkState::FileMode && "no poll to stop");
    return EndPoll(LinkState::PollStopped);
}

EndedPollFaults WindowRunState::WentOffline() { return EndPoll(LinkState::OffLine); }

void WindowRunState::PollCycleStarted(double at)
{
    cycleStart_ = at;
    cycleLate_ = cycleOverBudget_ = false;
}

bool WindowRunState::PollTickLate()
{
    cycleLate_ = true;
    return late_.Occurred();
}

bool WindowRunState::PollTickOverBudget()
{
    cycleOverBudget_ = true;
    return overBudget_.Occurred();
}

EndedPollFaults WindowRunState::PollCycleEnded(bool failures)
{
    EndedPollFaults ended;
    if (!failures)
        ended.partialCycles = partial_.End();
    if (!cycleLate_)
        ended.lateTicks = late_.End();
    if (!cycleOverBudget_)
        ended.overBudgetTicks = overBudget_.End();
    return ended;
}
