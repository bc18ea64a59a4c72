/*
 * Adds requests to a plan by checking the room first and only then chaining valueIndex, so a
 * refused request leaves the plan untouched.
 */
#include "comm/PlanAppend.h"

#include "lib/Exception.h"

bool PlanHasRoomFor(const CommunicationPlan* plan, unsigned requests, unsigned words)
{
    const unsigned n = plan->requestCount;
    if (n + requests >= kPlanRequests)
        return false;
    return plan->valueIndex[n] + static_cast<std::size_t>(words) <= kPlanValues;
}

unsigned AppendPlanRequest(CommunicationPlan* plan, const NewRequest& request, const std::string& function)
{
    if (!PlanHasRoomFor(plan, 1, request.words))
        throw Exception("Request plan is full! Function " + function + "()");
    const unsigned n = plan->requestCount;
    plan->command[n] = request.command;
    plan->address[n] = request.address;
    plan->count[n] = request.count;
    plan->aux[n] = request.aux;
    // The entry after the new request becomes the next free word; the room check keeps a slot free
    // for it.
    plan->valueIndex[n + 1] = static_cast<std::uint16_t>(plan->valueIndex[n] + request.words);
    plan->requestCount = static_cast<std::uint16_t>(n + 1);
    return n;
}
