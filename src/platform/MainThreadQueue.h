#pragma once
// Calls that another thread hands to the main thread (the VCL's Synchronize and
// CheckSynchronize). The worker never touches the GUI; what it must show or
// change there it queues here.
#include <chrono>
#include <cstdint>
#include <functional>

// The calling thread becomes the main thread (done once at start, and by tests).
void SetMainThread();
bool IsMainThread();

// Queue `call` for the main thread and return at once.
void QueueOnMainThread(std::function<void()> call);

// Run `call` on the main thread and wait until it has run; on the main thread
// itself it runs at once. An exception of the call is re-thrown in the caller.
// The main thread must keep calling CheckSynchronize (its loop does, and so must
// any wait of it on the worker), or the worker waits for ever.
void SynchronizeCall(const std::function<void()>& call);

// Run what is queued; called by the main loop and by waits on the main thread.
// Returns true when something ran. Calls are not nested: a call made while the
// queue is being run (from inside a queued call) runs nothing, and so does a call
// from another thread. Calls queued during a pass run in the next one. A queued
// call's exception leaves CheckSynchronize; the calls after it stay queued.
bool CheckSynchronize();

// The GUI installs this to be woken when something is queued.
void SetMainThreadWakeup(std::function<void()> wakeup);

// The main thread's waits on another thread (a plan's run, a queued call) are
// woken the moment what they wait for happens, not at their next look: take
// the count before looking, and sleep only while it is still the same.
std::uint64_t MainThreadWakes();
// Wakes every such wait; cheap where none sleeps. QueueOnMainThread calls it.
void WakeMainThreadWaits();
// Sleeps until a wake after `seen` was counted, or `atMost` has passed.
void SleepUntilMainThreadWake(std::uint64_t seen, std::chrono::milliseconds atMost);
