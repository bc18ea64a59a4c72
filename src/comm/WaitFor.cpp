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
        CheckSynchronize();
        clock_.Sleep(kPollPause);
    }
    workerCheck_.CheckThreadComOrThrow();
    return false;
}
