#pragma once
// The idle worker's sleep: it ends when a plan is started or the worker is
// told to end, and not before, so an idle program takes no processor time. A
// notice given while the worker is busy is kept, so a start between the
// worker's look at the plans and its sleep is not missed.
#include <chrono>
#include <condition_variable>
#include <mutex>

class PlanWakeup {
public:
    void Notify()
    {
        {
            const std::lock_guard lock(mutex_);
            pending_ = true;
        }
        wake_.notify_one();
    }

    // Returns at a notice, taking it.
    void Wait()
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return pending_; });
        pending_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool pending_ = false;
};
