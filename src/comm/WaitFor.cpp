#include "comm/WaitFor.h"

#include "comm/PlanTimeBudget.h"
#include "platform/MainThreadQueue.h"

bool PlanWaiter::WaitFor(CommunicationPlan* plan) const
{
    if (IsPlanIdle(plan)) {
        plan->busy.store(false);
        return true;
    }
    const auto budget = static_cast<std::uint64_t>(WaitForBudget(plan, link_.Settings()).count());
    std::uint64_t start = clock_.Milliseconds();
    bool wasOnFile = false;
    for (;;) {
        // Taken before the look: an end or a call that comes after the look
        // wakes the sleep below.
        const std::uint64_t seen = MainThreadWakes();
        if (IsPlanIdle(plan)) {
            plan->busy.store(false);
            return true;
        }
        // The budget is for the link: it starts again after the file.
        const bool onFile = plan->onFile.load();
        if (onFile || wasOnFile)
            start = clock_.Milliseconds();
        wasOnFile = onFile;
        // A call the worker waits on (a box it raised about the file) stays as
        // long as the user reads it, and the worker ends its step only after
        // it: that time is nobody's link time. Once it is over the file may be
        // done with before the flag above is read again.
        const std::uint64_t calls = clock_.Milliseconds();
        const bool ran = CheckSynchronize();
        start += clock_.Milliseconds() - calls;
        const std::uint64_t spent = clock_.Milliseconds() - start;
        if (spent >= budget)
            break;
        if (!ran) // a call that ran may have ended the run: look again first
            clock_.SleepUntilWoken(std::chrono::milliseconds(budget - spent), seen);
    }
    workerCheck_.CheckThreadComOrThrow();
    return false;
}
