/*
 * Turns a plan's link time into operation timer ticks.
 */
#include "window/OperationBudget.h"

#include "comm/PlanTimeBudget.h"

std::uint16_t OperationWaitTicks(const CommunicationPlan& plan, const ComSetup& link)
{
    return PlanWaitTicks(plan, kOperationTickMs, link);
}
