/*
 * Gives the synchronous waits steady time, which a change of the system's date does not move, and
 * a sleep that a main-thread wake can end early.
 */
#include "platform/WaitClock.h"

#include <thread>

#include "platform/MainThreadQueue.h"

namespace {

class SystemClock : public IWaitClock {
public:
    std::uint64_t Milliseconds() const override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
    void SleepUntilWoken(std::chrono::milliseconds atMost, std::uint64_t seen) override
    {
        SleepUntilMainThreadWake(seen, atMost);
    }
};

} // namespace

IWaitClock& SystemWaitClock()
{
    // Made once, on the first call, even when threads race here.
    static SystemClock clock;
    return clock;
}
