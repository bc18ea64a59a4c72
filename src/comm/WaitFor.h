#pragma once
// The synchronous way to run a plan: after StartPlan the main thread waits
// here until the worker has finished the plan or the run's time budget is
// spent. Meanwhile it runs only the calls that the worker queued for the main
// thread (never the GUI's own event handlers), and it is woken the moment the
// run ends or the worker queues a call: no look a tick later.
// Time the worker spends on a file in place of the link (onFile) is not spent
// from the budget, nor is time spent in the calls it queued (a box it raised
// stays up while the user reads it).
// A finished run has its busy flag cleared; results, failures and the mask are
// the caller's. A time-out leaves the plan as it is, still running.
#include "comm/ComLink.h"
#include "comm/CommunicationPlan.h"
#include "platform/WaitClock.h"
#include "comm/WorkerFailureCheck.h"

class PlanWaiter {
public:
    // The link gives the time unit and answer time-out of the budget. All three
    // must outlive the waiter.
    PlanWaiter(const ComLink& link, const WorkerFailureCheck& workerCheck, IWaitClock& clock = SystemWaitClock())
        : link_(link), workerCheck_(workerCheck), clock_(clock)
    {
    }

    // Main thread only. True when the plan finished, false on time-out. Throws
    // Exception for a DSP sub-command without a known frame size (before any
    // waiting; the plan keeps running), and on time-out when the worker has ended.
    bool WaitFor(CommunicationPlan* plan) const;

    IWaitClock& Clock() const { return clock_; }

private:
    const ComLink& link_;
    const WorkerFailureCheck& workerCheck_;
    IWaitClock& clock_;
};
