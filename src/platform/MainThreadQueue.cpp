#include "platform/MainThreadQueue.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {
std::atomic<std::thread::id> mainThread{};

std::mutex queueMutex;
std::deque<std::function<void()>> pending;     // guarded by queueMutex
std::function<void()> wakeMainThread;          // guarded by queueMutex

std::mutex wakeMutex;
std::condition_variable woken;
std::atomic<std::uint64_t> wakes{0}; // changed under wakeMutex, so that no sleep misses one

// Only the main thread runs the queue, so this flag needs no lock.
bool runningQueue = false;

// What a worker waits on while the main thread runs its call.
struct Rendezvous {
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    std::exception_ptr error;
};

class RunningQueueGuard {
public:
    RunningQueueGuard() { runningQueue = true; }
    ~RunningQueueGuard() { runningQueue = false; }
    RunningQueueGuard(const RunningQueueGuard&) = delete;
    RunningQueueGuard& operator=(const RunningQueueGuard&) = delete;
};
} // namespace

void SetMainThread() { mainThread.store(std::this_thread::get_id()); }

bool IsMainThread() { return mainThread.load() == std::this_thread::get_id(); }

void QueueOnMainThread(std::function<void()> call)
{
    std::function<void()> wakeup;
    {
        std::lock_guard lock(queueMutex);
        pending.push_back(std::move(call));
        wakeup = wakeMainThread;
    }
    if (wakeup)
        wakeup();
    WakeMainThreadWaits();
}

void SynchronizeCall(const std::function<void()>& call)
{
    if (IsMainThread()) {
        call();
        return;
    }
    auto rendezvous = std::make_shared<Rendezvous>();
    QueueOnMainThread([rendezvous, &call] {
        std::exception_ptr error;
        try {
            call();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(rendezvous->mutex);
        rendezvous->error = std::move(error);
        rendezvous->done = true;
        rendezvous->ran.notify_one();
    });
    std::exception_ptr error;
    {
        std::unique_lock lock(rendezvous->mutex);
        rendezvous->ran.wait(lock, [&] { return rendezvous->done; });
        // The exception moves wholly to this thread: its reference count lives in
        // the uninstrumented runtime, so ThreadSanitizer could not follow a last
        // release on the main thread.
        error = std::move(rendezvous->error);
    }
    if (error)
        std::rethrow_exception(error);
}

bool CheckSynchronize()
{
    if (!IsMainThread() || runningQueue)
        return false;
    RunningQueueGuard guard;
    size_t count;
    {
        std::lock_guard lock(queueMutex);
        count = pending.size();
    }
    // Calls queued while these run wait for the next pass, so a call that queues
    // itself cannot hold the main thread here. Calls are taken one at a time: when
    // one throws, the others stay queued and no waiting worker is forgotten.
    for (size_t i = 0; i < count; ++i) {
        std::function<void()> call;
        {
            std::lock_guard lock(queueMutex);
            call = std::move(pending.front());
            pending.pop_front();
        }
        call();
    }
    return count > 0;
}

void SetMainThreadWakeup(std::function<void()> wakeup)
{
    std::lock_guard lock(queueMutex);
    wakeMainThread = std::move(wakeup);
}

std::uint64_t MainThreadWakes() { return wakes.load(std::memory_order_acquire); }

void WakeMainThreadWaits()
{
    {
        std::lock_guard lock(wakeMutex);
        wakes.fetch_add(1, std::memory_order_release);
    }
    woken.notify_all();
}

void SleepUntilMainThreadWake(std::uint64_t seen, std::chrono::milliseconds atMost)
{
    std::unique_lock lock(wakeMutex);
    woken.wait_for(lock, atMost, [seen] { return wakes.load(std::memory_order_acquire) != seen; });
}
