#pragma once
// The tests that the worker thread is still alive, for the waits and the
// supervising timers of the main thread. Once the worker has ended after an
// exception, no plan is worked off again: every wait on a plan must give up
// instead of waiting for the plan to become idle.
#include <functional>

class WorkerFailureCheck {
public:
    // `hasFailed`: whether the worker has ended after an exception (unset: it
    // never has). `stopTimers`: disables the poll timer, then the operation
    // timer (unset: there are none).
    void SetWorkerFailedTest(std::function<bool()> hasFailed) { hasFailed_ = std::move(hasFailed); }
    void SetStopTimers(std::function<void()> stopTimers) { stopTimers_ = std::move(stopTimers); }

    bool WorkerHasFailed() const { return hasFailed_ && hasFailed_(); }

    // True while the worker lives. Otherwise stops the timers, tells the user,
    // journals the failure and gives false; again at every call.
    bool CheckThreadCom() const;
    // Nothing while the worker lives. Otherwise stops the timers, journals the
    // failure and throws Exception with the text that tells the user to restart.
    void CheckThreadComOrThrow() const;

private:
    void StopTimers() const;

    std::function<bool()> hasFailed_;
    std::function<void()> stopTimers_;
};
