// The poll hold in the whole window on line with the simulator: each holder
// lets go of its own hold only, so what used to switch the poll on again for
// everybody (a language switch, an operation's time-out, a signal transfer's
// completion) leaves another party's hold in place.
#include <gtest/gtest.h>

#include "gui/OnlineFixture.h"
#include "pages/SignalPages.h"
#include "platform/StringTable.h"
#include "platform/vcl/Chart.h"

namespace {

class PollHoldTest : public OnlineTest {
protected:
    WindowRunState& Run() { return Main().RunState(); }
    bool PollHeld() { return !Run().PollRuns() && !Main().TimerPoll->Enabled(); }

    // "Получить" on the source signals' page, answered "OK".
    void TransferSignals()
    {
        ScriptedDialogs().QueueAnswer(IDOK);
        SignalPages& signals = Main().Features().Signals();
        signals.ButtonTransferSignalsClick(signals.ChartSignals);
    }
    // The operation timer gives up on the operation under way at its next tick.
    void TimeOutTheOperation()
    {
        ASSERT_TRUE(Run().OperationRuns());
        ASSERT_FALSE(IsPlanIdle(&objects->OperationPlan));
        objects->OperationPlan.waitTicks = 0;
        ASSERT_TRUE(SpinUntil([&] { return !Run().OperationRuns(); }));
        EXPECT_TRUE(Journalled(LoadStr(115)));
    }
    bool OperationPlanDone()
    {
        return SpinUntil([&] {
            return !Run().OperationRuns() && IsPlanIdle(&objects->OperationPlan) && !objects->OperationPlan.busy.load();
        });
    }
};

TEST_F(PollHoldTest, AHoldOutlastsASwitchATransferAndATimeOutUntilItsHolderLetsGo)
{
    CopyLanguageModule();
    StartDevice();
    Start();
    Connect();
    ASSERT_TRUE(Run().PollRuns());
    // A party that needs the plans to itself for a while holds the poll.
    PollHold held = Run().HoldPoll();
    ASSERT_TRUE(SpinUntil([&] { return IsPlanIdle(&objects->PollPlan) && !objects->PollPlan.busy.load(); }));
    EXPECT_TRUE(PollHeld());

    Main().MenuEnglish->Click();
    EXPECT_TRUE(PollHeld()) << "after the language switch";

    // A signal transfer holds the poll for its own operation and lets go of that alone.
    TransferSignals();
    EXPECT_TRUE(Run().OperationRuns());
    ASSERT_TRUE(OperationPlanDone());
    EXPECT_EQ(Main().Features().Signals().ChartSignals->Series(0)->Count(), 1000);
    EXPECT_TRUE(PollHeld()) << "after the transfer";

    // A page read that the device leaves unanswered until the timer gives up.
    sim->InjectFault(devsim::Fault::Silence(), 1000);
    ClickPage(6);
    TimeOutTheOperation();
    EXPECT_TRUE(PollHeld()) << "after the time-out";
    sim->ClearFaults();
    ASSERT_TRUE(SpinUntil([&] { return IsPlanIdle(&objects->OperationPlan); }, 120000));

    // The last holder lets go: the poll runs and reads again.
    const std::uint32_t answers = Main().ComThread()->Counters().goodAnswers.load();
    held.Release();
    EXPECT_TRUE(Run().PollRuns());
    EXPECT_TRUE(Main().TimerPoll->Enabled());
    EXPECT_TRUE(SpinUntil([&] { return Main().ComThread()->Counters().goodAnswers.load() > answers; }, 60000));
}

// The transfer's own hold goes with its operation, also when the operation
// timer gives up on it: nobody else holds, so the poll runs again.
TEST_F(PollHoldTest, ATransfersHoldEndsWithItsOperationAlsoWhenItTimesOut)
{
    StartDevice();
    Start();
    Connect();
    ASSERT_TRUE(Run().PollRuns());
    ASSERT_TRUE(SpinUntil([&] { return IsPlanIdle(&objects->PollPlan) && !objects->PollPlan.busy.load(); }));
    sim->InjectFault(devsim::Fault::Silence(), 1000);
    TransferSignals();
    EXPECT_TRUE(PollHeld()) << "while the samples are read";
    TimeOutTheOperation();
    EXPECT_TRUE(Run().PollRuns());
    EXPECT_TRUE(Main().TimerPoll->Enabled());
}

} // namespace
