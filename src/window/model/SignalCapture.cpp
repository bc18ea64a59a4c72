/*
 * Starts a recording on the device, then polls its status until a good reply says it is recorded
 * or the time runs out. Both phases reuse the caller's plan through RunOnce, which starts it,
 * waits and reduces the outcome to one bool.
 */
#include "window/model/SignalCapture.h"

#include "comm/SignalTransfer.h"
#include "lib/Journal.h"
#include "platform/StringTable.h"

namespace {

enum : int {
    kTextStartFailed = 133,
    kTextStatusFailed = 134,
    kTextRecorded = 135,
    kTextNotRecorded = 136,
};

bool RunOnce(CommunicationPlan* plan, const PlanWaiter& waiter)
{
    StartPlan(plan);
    const bool finished = waiter.WaitFor(plan);
    const bool good = finished && !HasPlanFailures(plan);
    if (!finished)
        StopPlan(plan); // the worker stays off a request the next poll rewrites
    // The failures are already counted in good; clearing them keeps one bad poll from making the
    // next one look failed.
    ClearPlanFailures(plan);
    return good;
}

} // namespace

CaptureOutcome RunSignalCapture(CommunicationPlan* plan, const PlanWaiter& waiter, const CaptureJournal& journal,
                                CaptureLimits limits)
{
    waiter.WaitFor(plan); // lets an operation in progress end; a time-out is no reason to stop
    ResetPlan(plan);
    ComposeCaptureStart(plan);
    if (!RunOnce(plan, waiter)) {
        journal(LoadStr(kTextStartFailed), LogError);
        return CaptureOutcome::StartFailed;
    }
    IWaitClock& clock = waiter.Clock();
    const std::uint64_t start = clock.Milliseconds();
    bool failureJournalled = false;
    for (;;) {
        ComposeCaptureStatusPoll(plan);
        const bool good = RunOnce(plan, waiter);
        if (good && CaptureRecorded(*plan).value_or(false)) {
            journal(LoadStr(kTextRecorded), LogInfo);
            return CaptureOutcome::Recorded;
        }
        if (!good && !failureJournalled) {
            journal(LoadStr(kTextStatusFailed), LogError);
            failureJournalled = true;
        }
        // The limit is tested after a poll, so even a zero limit gets one poll, and the capture
        // can overrun the limit by the length of the last poll and pause.
        if (clock.Milliseconds() - start >= static_cast<std::uint64_t>(limits.total.count())) {
            journal(LoadStr(kTextNotRecorded), LogError);
            return CaptureOutcome::NotRecorded;
        }
        clock.Sleep(limits.pollPause);
    }
}
