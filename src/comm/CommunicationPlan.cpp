/*
 * Carries a plan through its run on the GUI's side. Once the columns are filled, StartPlan marks
 * the requests as not performed and publishes the cursor through SetPlanCursor; the run is over
 * when the cursor is negative, and the result queries then describe it. Failures are kept twice,
 * as a count and as a code for each request, and the queries differ in which of the two they use.
 */
#include "comm/CommunicationPlan.h"

#include <algorithm>

#include "comm/MainThreadLock.h"
#include "comm/ModbusResult.h"

CommunicationPlan::CommunicationPlan(PlanCompletedCallback onCompletedCallback, SampleBuffer& buffer)
    : sampleBuffer(buffer), onCompleted(std::move(onCompletedCallback))
{
    ResetPlan(this);
}

void ResetPlan(CommunicationPlan* plan)
{
    const auto lock = LockServingMainThread(plan->stepMutex_);
    plan->address.fill(0);
    plan->count.fill(0);
    plan->aux.fill(0);
    plan->valueIndex.fill(0);
    plan->result.fill(0);
    plan->command.fill(0);
    plan->values.fill(0);
    plan->stamps.fill(0.0);
    plan->requestCount = 0;
    plan->requestMask = 0;
    plan->waitTicks = 0;
    plan->consecutiveErrors = 0;
    plan->failedCount = 0;
    plan->busy.store(false);
    plan->stopRequest.store(false);
    // A new number even without a start, so nothing kept for the earlier run is taken as belonging
    // to the requests filled in next.
    ++plan->runNumber_;
    // Stored directly because SetPlanCursor would lock stepMutex_ a second time. It comes last, so
    // whoever reads -1 here also sees the cleared columns.
    plan->cursor_.store(-1, std::memory_order_release);
    plan->cursor_.notify_all();
}

void StartPlan(CommunicationPlan* plan)
{
    // Requests past the columns cannot run; a plan of 0 requests stays idle.
    const int last = std::min<int>(plan->requestCount, kPlanRequests) - 1;
    // Until the worker stores a request's result, the request was not
    // performed: a run that ends early leaves it so, never as answered.
    std::fill(plan->result.begin(), plan->result.begin() + (last + 1), MODBUS_NOT_PERFORMED);
    // A count of 300 starts at cursor 255; a count of 0 gives -1, which starts no run and notifies
    // no worker.
    SetPlanCursor(plan, static_cast<std::int16_t>(last));
}

void StopPlan(CommunicationPlan* plan)
{
    SetPlanCursor(plan, -1);
}

void SetPlanCursor(CommunicationPlan* plan, std::int16_t cursor)
{
    {
        const auto lock = LockServingMainThread(plan->stepMutex_);
        // Stopping keeps the number; a restart at any cursor of 0 or above counts as a new run.
        if (cursor >= 0)
            ++plan->runNumber_;
        plan->cursor_.store(cursor, std::memory_order_release);
    }
    plan->cursor_.notify_all();
    // Notified after the cursor is stored and the step lock released, so a woken worker finds the
    // run and can take the lock.
    if (PlanWakeup* wakeup = plan->wakeup_.load(std::memory_order_acquire); wakeup != nullptr && cursor >= 0)
        wakeup->Notify();
}

bool IsPlanIdle(const CommunicationPlan* plan) { return plan->Cursor() < 0; }

void WaitPlanIdle(const CommunicationPlan* plan)
{
    // The cursor also changes between requests, so one wake-up does not mean the end; the loop
    // waits again on the new value until it is negative.
    for (std::int16_t cursor = plan->Cursor(); cursor >= 0; cursor = plan->Cursor())
        plan->cursor_.wait(cursor, std::memory_order_acquire);
}

bool HasPlanFailures(const CommunicationPlan* plan) { return plan->failedCount != 0; }

bool AllPlanRequestsFailed(const CommunicationPlan* plan) { return plan->failedCount == plan->requestCount; }

bool AllPlanRequestsAnswered(const CommunicationPlan* plan)
{
    // With no requests and no failures the range is empty and the answer is true.
    const auto end = plan->result.begin() + std::min<std::size_t>(plan->requestCount, kPlanRequests);
    return !HasPlanFailures(plan) &&
           std::all_of(plan->result.begin(), end, [](std::uint8_t result) { return result == MODBUS_OK; });
}

// The result codes stay, so AllPlanRequestsAnswered can still be false afterwards.
void ClearPlanFailures(CommunicationPlan* plan) { plan->failedCount = 0; }

std::uint8_t GetRequestCommand(const CommunicationPlan* plan, unsigned index)
{
    return index < kPlanRequests ? plan->command[index] : 0;
}

void SetRequestCommand(CommunicationPlan* plan, unsigned index, std::uint8_t command)
{
    if (index < kPlanRequests)
        plan->command[index] = command;
}

std::int16_t GetPlanCursor(const CommunicationPlan* plan) { return plan->Cursor(); }

bool IsRegisterInPlan(const CommunicationPlan* plan, std::uint16_t reg)
{
    // Unused entries are zero after a reset and would otherwise match register 0.
    const auto n = std::min<std::size_t>(plan->requestCount, kPlanRequests);
    return std::find(plan->address.begin(), plan->address.begin() + n, reg) != plan->address.begin() + n;
}

void NotifyPlanCompleted(CommunicationPlan* plan)
{
    if (plan->onCompleted)
        plan->onCompleted(plan);
}
