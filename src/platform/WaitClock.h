#pragma once
// The millisecond tick count and the sleep of the synchronous waits, behind
// an interface so that tests of time-outs need no real time.
#include <chrono>
#include <cstdint>

class IWaitClock {
public:
    virtual ~IWaitClock() = default;
    // Milliseconds since some fixed moment; only differences count.
    virtual std::uint64_t Milliseconds() const = 0;
    virtual void Sleep(std::chrono::milliseconds duration) = 0;
};

// The steady system clock and a real sleep.
IWaitClock& SystemWaitClock();
