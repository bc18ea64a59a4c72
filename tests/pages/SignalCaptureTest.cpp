// The capture's rules on a device that answers on cue: the plan is worked off
// whenever the wait sleeps, on a clock that moves only then.
#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "comm/ComLink.h"
#include "comm/ParamComposers.h"
#include "window/model/SignalCapture.h"
#include "platform/MainThreadQueue.h"

namespace {

// Plays both the device and the clock: each Sleep moves the time and, if the plan holds requests,
// settles them all before it returns. A wait that never slept would see neither time pass nor a
// reply.
class CueDevice : public IWaitClock {
public:
    explicit CueDevice(CommunicationPlan& plan) : plan_(plan) {}
    std::uint64_t Milliseconds() const override { return now; }
    void Sleep(std::chrono::milliseconds duration) override
    {
        now += static_cast<std::uint64_t>(duration.count());
        if (IsPlanIdle(&plan_))
            return;
        // The cursor is the index of the last pending request and work runs down to 0, so one
        // sleep settles the whole plan.
        for (int i = plan_.Cursor(); i >= 0; --i) {
            const bool isStart = plan_.address[i] == DSP_START_RECORDING;
            std::optional<std::uint8_t> status = isStart ? startStatus : std::optional<std::uint8_t>(0x01);
            // Each poll uses up one cue. When none are left the answer is 0x01, still recording,
            // so running out of cues never looks like success.
            if (!isStart && !statuses.empty()) {
                status = statuses.front();
                statuses.pop_front();
            }
            if (!isStart)
                ++polls;
            if (!status) { // silent: the worker gives the request up
                plan_.result[i] = 128;
                ++plan_.failedCount;
                continue;
            }
            plan_.result[i] = 0;
            plan_.values[plan_.valueIndex[i] + 1] = *status;
        }
        // Leaves nothing pending; otherwise the next sleep would answer the same requests again
        // and use up more cues.
        SetPlanCursor(&plan_, -1);
    }

    std::uint64_t now = 0;
    std::optional<std::uint8_t> startStatus = 0x02; // the start's reply carries the bit: it must not count
    std::deque<std::optional<std::uint8_t>> statuses;
    int polls = 0;

private:
    CommunicationPlan& plan_;
};

struct SignalCaptureTest : ::testing::Test {
    SignalCaptureTest()
    {
        SetMainThread();
        ComSetup setup;
        setup.timeUnit = 1;
        setup.answerTimeout = 100;
        link.SetSettings(setup);
    }
    CaptureOutcome Capture()
    {
        return RunSignalCapture(&plan, waiter, [this](const std::string& text, int kind) {
            journal.push_back((kind == 2 ? "inf " : "err ") + text);
        });
    }

    // Members are built in this order, so the plan must precede the device that refers to it, and
    // the link, check and device must precede the waiter.
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    ComLink link;
    WorkerFailureCheck check;
    CueDevice device{plan};
    PlanWaiter waiter{link, check, device};
    std::vector<std::string> journal;
};

} // namespace

TEST_F(SignalCaptureTest, RecordedAfterTheInProgressPolls)
{
    plan.requestMask = 0x0400;
    // The first 0x01 keeps the polling going, the silent poll is logged but does not end it, the
    // next 0x01 goes on, and 0x02 finishes it: four polls.
    device.statuses = {0x01, std::nullopt, 0x01, 0x02};
    EXPECT_EQ(Capture(), CaptureOutcome::Recorded);
    EXPECT_EQ(device.polls, 4);
    EXPECT_EQ(plan.requestMask, 0); // the plan was reset first
    EXPECT_EQ(journal, (std::vector<std::string>{"err Ошибка связи при опросе состояния записи графиков",
                                                 "inf Графики записаны в память расходомера"}));
}

TEST_F(SignalCaptureTest, AStartThatFailsPollsNothing)
{
    device.startStatus = std::nullopt;
    EXPECT_EQ(Capture(), CaptureOutcome::StartFailed);
    EXPECT_EQ(device.polls, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"err Ошибка связи при отправке команды записи графиков"}));
    // The device counted the silent start in failedCount, so the capture must have cleared the
    // failures before returning.
    EXPECT_FALSE(HasPlanFailures(&plan));
}

TEST_F(SignalCaptureTest, ASilentStatusEndsInBoundedTimeWithoutSuccess)
{
    // Far more silent cues than the polls allowed below, so the default 0x01 never steps in.
    device.statuses.assign(100000, std::nullopt);
    EXPECT_EQ(Capture(), CaptureOutcome::NotRecorded);
    // These are milliseconds of the fake clock: 25 seconds pass without any real waiting.
    EXPECT_GE(device.now, 25000u);
    EXPECT_LT(device.now, 26000u);
    EXPECT_LT(device.polls, 1000);
    ASSERT_EQ(journal.size(), 2u); // one line for the failing polls, not one per poll
    EXPECT_EQ(journal.back(), "err Графики НЕ записаны в память расходомера");
}
