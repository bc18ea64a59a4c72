/*
 * Runs a composed request plan to its end or stops it, and lets a caller undo the values it staged
 * in a store.
 */
#include "services/InPlaceRun.h"

#include <algorithm>

bool RunInPlace(const InPlaceLinks& links, const std::function<void(CommunicationPlan*)>& compose)
{
    CommunicationPlan* plan = links.plan;
    links.waiter->WaitFor(plan); // only lets earlier work end
    ResetPlan(plan);
    compose(plan);
    StartPlan(plan);
    const bool finished = links.waiter->WaitFor(plan);
    if (!finished)
        StopPlan(plan);
    plan->busy.store(false);
    // The count is capped at kPlanRequests. A plan composed with no requests counts as failed even
    // if it finished.
    const unsigned n = std::min<unsigned>(plan->requestCount, kPlanRequests);
    return finished && n > 0 && AllPlanRequestsAnswered(plan);
}

void StagedStoreValues::Set(const std::string& name, tRawValue value)
{
    // Only the first old value is kept: after 5, 7 and 9, Restore() brings back 5.
    const bool known = std::any_of(old_.begin(), old_.end(), [&](const auto& entry) { return entry.first == name; });
    if (!known)
        old_.emplace_back(name, store_.GetValue(name));
    store_.SetValue(name, value);
}

void StagedStoreValues::Restore()
{
    for (auto it = old_.rbegin(); it != old_.rend(); ++it)
        store_.SetValue(it->first, it->second);
}
