#pragma once
// The millisecond tick count and the sleep of the synchronous waits, behind
// an interface so that tests of time-outs need no real time.
#include <algorithm>
#include <chrono>
#include <cstdint>

class IWaitClock {
public:
    virtual ~IWaitClock() = default;
    // Milliseconds since some fixed moment; only differences count.
    virtual std::uint64_t Milliseconds() const = 0;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
    // The sleep of a wait on another thread: it ends once a wake after `seen`
    // was counted (MainThreadWakes), or at `atMost`. A clock of its own time,
    // which nothing wakes, steps a tick at a time.
    virtual void SleepUntilWoken(std::chrono::milliseconds atMost, std::uint64_t seen)
    {
        (void)seen;
        Sleep(std::min(atMost, kTick));
    }
    static constexpr std::chrono::milliseconds kTick{10};
};

// The steady system clock and a real sleep.
IWaitClock& SystemWaitClock();
