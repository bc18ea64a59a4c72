#pragma once
// A wait clock that moves only when the wait sleeps, so that time budgets are
// tested without real time.
#include "comm/ComSetup.h"
#include "platform/WaitClock.h"

// The link the budgets of these tests assume: 1 ms units, 100 ms answer time-out.
inline ComSetup TestLinkSettings()
{
    ComSetup setup;
    setup.timeUnit = 1;
    setup.answerTimeout = 100;
    return setup;
}

class WaitStepClock : public IWaitClock {
public:
    std::uint64_t Milliseconds() const override { return now; }
    void Sleep(std::chrono::milliseconds duration) override
    {
        now += static_cast<std::uint64_t>(duration.count());
        ++sleeps;
        OnSleep();
    }
    std::uint64_t now = 0;
    int sleeps = 0;

protected:
    virtual void OnSleep() {}
};
