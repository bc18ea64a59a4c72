#include "comm/WaitFor.h"

#include "comm/PlanTimeBudget.h"
#include "platform/MainThreadQueue.h"

namespace {
constexpr std::chrono::milliseconds kPollPause{10};
}

bool PlanWaiter::WaitFor(CommunicationPlan* plan) const
{
    if (IsPlanIdle(plan)) {
        plan->busy.store(false);
        return true;
    }
    const auto budget = static_cast<std::uint64_t>(WaitForBudget(plan, link_.Settings()).count());
    std::uint64_t start = clock_.Milliseconds();
    while (clock_.Milliseconds() - start < budget) {
        if (IsPlanIdle(plan)) {
            plan->busy.store(false);
            return true;
        }
        if (plan->onFile.load())
            start = clock_.Milliseconds(); // the budget is for the link: it starts again after the file
        // A call the worker waits on (a box it raised about the file) stays as
        // long as the user reads it, and the worker ends its step only after
        // it: that time is nobody's link time. Once it is over the file may be
        // done with before the flag above is read again.
        const std::uint64_t calls = clock_.Milliseconds();
        CheckSynchronize();
        start += clock_.Milliseconds() - calls;
        clock_.Sleep(kPollPause);
    }
    workerCheck_.CheckThreadComOrThrow();
    return false;
}
