// The synchronous wait on a plan and the worker-failure checks, on a clock
// that moves only when the wait sleeps.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "ComposerFixture.h"
#include "WaitStepClock.h"
#include "comm/ParamComposers.h"
#include "comm/ProgramObjects.h"
#include "comm/WaitFor.h"
#include "lib/Exception.h"
#include "platform/DialogService.h"
#include "platform/MainThreadQueue.h"
#include "platform/StringTable.h"
#include "support/ScriptedDialogs.h"

namespace {

class StepClock : public WaitStepClock {
public:
    StepClock() { now = 0xFFFFFFFFFFFFFF00ULL; } // near the wrap: only differences count
};

// Runs `onSleep` at each step: the worker's side of a scripted run.
class ScriptedClock : public WaitStepClock {
public:
    std::function<void()> onSleep;

protected:
    void OnSleep() override { onSleep(); }
};

class WaitForTest : public ::testing::Test {
protected:
    WaitForTest()
    {
        SetMainThread();
        link.SetSettings(TestLinkSettings());
        check.SetStopTimers([this] { ++timerStops; });
        ScriptedDialogs().Reset();
    }

    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    ComLink link;
    WorkerFailureCheck check;
    StepClock clock;
    PlanWaiter waiter{link, check, clock};
    int timerStops = 0;
    JournalCapture journal;
};

} // namespace

TEST_F(WaitForTest, IdlePlanReturnsAtOnceAndEndsTheBusyRun)
{
    plan.busy.store(true);
    EXPECT_TRUE(waiter.WaitFor(&plan));
    EXPECT_FALSE(plan.busy.load());
    EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(WaitForTest, RunsQueuedMainThreadCallsUntilThePlanIsIdle)
{
    ComposeRequestToReadPmParam(&plan, 300, PM_TYPE_FLOAT);
    StartPlan(&plan);
    plan.busy.store(true);
    // What the worker hands to the main thread runs inside the wait.
    QueueOnMainThread([this] { StopPlan(&plan); });
    EXPECT_TRUE(waiter.WaitFor(&plan));
    EXPECT_FALSE(plan.busy.load());
    EXPECT_LE(clock.sleeps, 1);
}

TEST_F(WaitForTest, TimeOutAfterTheBudgetLeavesThePlanRunning)
{
    ComposeRequestToReadPmParam(&plan, 300, PM_TYPE_FLOAT);
    StartPlan(&plan);
    plan.busy.store(true);
    const std::uint64_t start = clock.now;
    EXPECT_FALSE(waiter.WaitFor(&plan));
    EXPECT_EQ(clock.now - start, 945u); // the whole budget, in steps of 10 ms, and no step past it
    EXPECT_FALSE(IsPlanIdle(&plan));
    EXPECT_TRUE(plan.busy.load());
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(timerStops, 0);
    StopPlan(&plan);
}

// The worker works on a file (file mode's image, read or rewritten) for the
// first 2 s of the wait; or, on the file, it raises a box and waits for the
// user to read it for a minute, and is done with the file as soon as the box
// closes. Then the run ends 300 ms later, or never: the budget is for the
// link, and starts to run only once the file is done with.
TEST_F(WaitForTest, TimeOnAFileOrOnABoxAboutItIsNotSpentFromTheBudget)
{
    for (const bool box : {false, true}) {
        for (const bool ends : {true, false}) {
            SCOPED_TRACE(std::string(box ? "a box" : "the file") + (ends ? ", the run ends" : ", the run never ends"));
            const std::uint64_t fileDone = box ? 60000 : 2000;
            ResetPlan(&plan);
            ComposeRequestToReadPmParam(&plan, 300, PM_TYPE_FLOAT);
            StartPlan(&plan);
            ScriptedClock fileClock;
            const PlanWaiter fileWaiter{link, check, fileClock};
            plan.onFile.store(true);
            if (box)
                QueueOnMainThread([&] {
                    fileClock.now += fileDone;
                    plan.onFile.store(false);
                });
            fileClock.onSleep = [&] {
                if (fileClock.now == fileDone)
                    plan.onFile.store(false);
                if (ends && fileClock.now == fileDone + 300)
                    StopPlan(&plan);
            };
            EXPECT_EQ(fileWaiter.WaitFor(&plan), ends);
            if (!ends) { // 945 ms after the file, in steps of 10 ms
                EXPECT_GE(fileClock.now, fileDone + 930u);
                EXPECT_LE(fileClock.now, fileDone + 960u);
            }
            StopPlan(&plan);
        }
    }
}

// The real clock, counting the wait's sleeps.
class CountedSystemClock : public IWaitClock {
public:
    std::uint64_t Milliseconds() const override { return SystemWaitClock().Milliseconds(); }
    void Sleep(std::chrono::milliseconds duration) override { SystemWaitClock().Sleep(duration); }
    void SleepUntilWoken(std::chrono::milliseconds atMost, std::uint64_t seen) override
    {
        ++sleeps;
        SystemWaitClock().SleepUntilWoken(atMost, seen);
    }
    std::atomic<int> sleeps{0};
};

// A worker that ends its run, or that hands the main thread a call that ends
// it, some time into the wait: the wait is woken by it, not by a tick of its
// own, however long the run took (a tick would make a sleep every 10 ms).
TEST_F(WaitForTest, AWaitIsWokenWhenTheRunEndsOrTheWorkerQueuesACall)
{
    ComSetup slow = TestLinkSettings();
    slow.answerTimeout = 60000; // a budget no busy machine spends
    link.SetSettings(slow);
    for (const bool byCall : {false, true}) {
        SCOPED_TRACE(byCall ? "a queued call ends the run" : "the worker ends the run");
        ResetPlan(&plan);
        ComposeRequestToReadPmParam(&plan, 300, PM_TYPE_FLOAT);
        StartPlan(&plan);
        CountedSystemClock real;
        const PlanWaiter realWaiter{link, check, real};
        std::thread worker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (byCall) {
                QueueOnMainThread([&] { StopPlan(&plan); });
            } else {
                const auto step = plan.LockForStep();
                plan.PublishCursor(-1);
            }
        });
        EXPECT_TRUE(realWaiter.WaitFor(&plan));
        worker.join();
        EXPECT_LE(real.sleeps.load(), 1);
    }
}

TEST_F(WaitForTest, DeadWorkerThrowsOnlyWhenTheBudgetIsSpent)
{
    check.SetWorkerFailedTest([] { return true; });
    ComposeRequestToReadPmParam(&plan, 300, PM_TYPE_FLOAT);
    StartPlan(&plan);
    try {
        waiter.WaitFor(&plan);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.what(), LoadStr(145));
    }
    EXPECT_GE(clock.sleeps, 40);
    EXPECT_EQ(timerStops, 1);
    EXPECT_EQ(journal.Texts(), std::vector<std::string>{"[err] " + LoadStr(144)});
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty());
    StopPlan(&plan);
}

TEST_F(WaitForTest, UnknownDspSubCommandThrowsBeforeWaiting)
{
    plan.command[0] = CMD_DSP;
    plan.address[0] = 7;
    plan.requestCount = 1;
    StartPlan(&plan);
    EXPECT_THROW(waiter.WaitFor(&plan), Exception);
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_FALSE(IsPlanIdle(&plan)); // the caller's run goes on
    StopPlan(&plan);
}

TEST_F(WaitForTest, CheckThreadComTellsTheUserAtEveryCallAfterTheWorkerDied)
{
    EXPECT_TRUE(check.CheckThreadCom());
    EXPECT_NO_THROW(check.CheckThreadComOrThrow());
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty());
    EXPECT_TRUE(journal.lines.empty());

    bool failed = true;
    check.SetWorkerFailedTest([&failed] { return failed; });
    for (int call = 1; call <= 2; ++call) {
        EXPECT_FALSE(check.CheckThreadCom());
        const auto shown = ScriptedDialogs().TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Поток связи неожиданно прекратил работу.\nПерезапустите программу.");
        EXPECT_EQ(shown[0].caption, LoadStr(50));
        EXPECT_EQ(journal.lines.size(), static_cast<std::size_t>(call));
        EXPECT_EQ(timerStops, call);
    }
    EXPECT_EQ(journal.Texts().back(), "[err] Поток связи неожиданно прекратил работу");
}
