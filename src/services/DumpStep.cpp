/*
 * Starts a composed plan with a tick budget and watches it from a timer: StartDumpStep, then
 * SuperviseDumpStep on each tick until it returns nullopt, then TakeStepResult to collect the
 * result.
 */
#include "services/DumpStep.h"

#include "comm/PlanTimeBudget.h"
#include "services/InPlaceRun.h"

void StartDumpStep(const DumpLinks& links, unsigned intervalMs)
{
    CalcPlanWaitTicks(links.plan, intervalMs, links.link->Settings());
    StartPlan(links.plan);
}

std::optional<DumpTick> SuperviseDumpStep(const DumpLinks& links)
{
    CommunicationPlan* plan = links.plan;
    if (IsPlanIdle(plan))
        return std::nullopt;
    // Tested before the decrement, so the count cannot wrap below zero: a budget of 3 gives three
    // Running ticks and times out on the fourth.
    if (plan->waitTicks == 0) {
        StopPlan(plan); // waits for the worker's request under way
        plan->busy.store(false);
        return DumpTick::TimedOut;
    }
    --plan->waitTicks;
    return DumpTick::Running;
}

ModbusResult TakeStepResult(CommunicationPlan* plan)
{
    // An empty plan reports no reply, since success would claim an exchange that did not happen.
    ModbusResult code = plan->requestCount == 0 ? MODBUS_NO_REPLY : MODBUS_OK;
    for (unsigned i = 0; i < plan->requestCount && code == MODBUS_OK; ++i)
        code = plan->result[i];
    plan->busy.store(false);
    return code;
}

bool CloseProtectedAccess(const DumpLinks& links)
{
    return RunInPlace({links.plan, links.composers, links.waiter},
                      [&](CommunicationPlan* plan) { links.composers->CloseAccessToProtectedParameters(plan); });
}
