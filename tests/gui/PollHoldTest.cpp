// The poll hold in the whole window on line with the simulator: each holder
// lets go of its own hold only, so what used to switch the poll on again for
// everybody (a language switch, an operation's time-out, a signal transfer's
// completion) leaves another party's hold in place. Whoever holds it, the
// values it no longer reads go grey past their bound, and the lamp and
// status panel 1 say the poll is held.
#include <gtest/gtest.h>

#include "app/FormatsForm.h"
#include "app/RegDumpForm.h"
#include "gui/OnlineFixture.h"
#include "window/model/IndicatorFields.h"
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
    // What the user sees of the values' currency: the indicator's values and
    // the page's greyed text colour, the lamp and status panel 1.
    bool ValuesShownCurrent()
    {
        for (const IndicatorField& field : Main().Indicators)
            if (field.selector->ItemIndex() >= 0 && field.selector->ItemIndex() < static_cast<int>(kIndicatorQuantities) &&
                !field.value->isEnabled())
                return false;
        const QPalette palette = Main().PageControl1->palette();
        return palette.color(QPalette::Active, QPalette::Text) != palette.color(QPalette::Disabled, QPalette::Text);
    }
    bool ValuesShownGrey()
    {
        for (const IndicatorField& field : Main().Indicators)
            if (field.value->isEnabled())
                return false;
        const QPalette palette = Main().PageControl1->palette();
        return palette.color(QPalette::Active, QPalette::Text) == palette.color(QPalette::Disabled, QPalette::Text);
    }
    bool LampWhite() { return Main().ShapeErrorI->styleSheet().contains(QStringLiteral("white")); }
    std::string Panel1() { return Main().StatusBar1->PanelText(1); }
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

// A modal form holds the poll for as long as it is open: once the values
// outlived their bound behind it they are grey, the lamp is white and panel
// 1 says the poll is held. Closed, the poll runs again, and after its first
// cycle the values are current, the lamp the device's own.
TEST_F(PollHoldTest, ValuesAModalFormHoldsPastTheirBoundAreGreyUntilTheNextCycle)
{
    StartDevice();
    Start();
    Connect();
    const std::string connected = "Расходомер подключен";
    const std::string held = "Опрос приостановлен: значения устарели";
    struct Holder {
        const char* what;
        TForm* form;
        TMenuItem* item;
    };
    const Holder holders[] = {{"value formats", FormFormats, Main().MenuFormat},
                              {"register dump", FormRegDump, Main().MenuRegDump}};
    for (const Holder& holder : holders) {
        ASSERT_TRUE(SpinUntil([&] { return Panel1() == connected && ValuesShownCurrent() && !LampWhite(); }, 60000))
            << holder.what << ": " << Panel1();
        bool opened = false, greyed = false;
        SetModalRunner([&](TForm& form) {
            opened = &form == holder.form && form.isVisible();
            greyed = SpinUntil([&] { return Panel1() == held; }, 60000);
            EXPECT_TRUE(ValuesShownGrey()) << holder.what;
            EXPECT_TRUE(LampWhite()) << holder.what << ": " << Main().ShapeErrorI->styleSheet().toStdString();
            EXPECT_FALSE(Run().PollRuns()) << holder.what;
            EXPECT_GE(Run().Now() - Run().LastCurrentAt(), Run().StaleBound()) << holder.what;
            return mrCancel;
        });
        holder.item->Click();
        SetModalRunner(nullptr);
        ASSERT_TRUE(opened) << holder.what;
        ASSERT_TRUE(greyed) << holder.what << ": " << Panel1();
        // Nothing read since: still grey as the poll starts again.
        EXPECT_TRUE(ValuesShownGrey()) << holder.what;
        EXPECT_TRUE(LampWhite()) << holder.what;
        EXPECT_TRUE(Run().PollRuns()) << holder.what;
        ASSERT_TRUE(SpinUntil([&] { return Panel1() == connected; }, 60000)) << holder.what << ": " << Panel1();
        EXPECT_TRUE(ValuesShownCurrent()) << holder.what;
        EXPECT_FALSE(LampWhite()) << holder.what;
        EXPECT_LT(Run().Now() - Run().LastCurrentAt(), Run().StaleBound()) << holder.what;
    }
}

} // namespace
