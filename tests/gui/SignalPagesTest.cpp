/*
 * Runs the signal pages against the simulated device: recording the signals in the device,
 * transferring them into the charts, and refusing both when off line. A transfer goes from a
 * button handler into the operation plan, then through the waiter to its completion, after which
 * the chart is compared with samples read separately from the same device. What a capture came to
 * is read from the journal list of the main window.
 */
#include <gtest/gtest.h>

#include "gui/LivePagesSimFixture.h"

#include <chrono>
#include <thread>

#include "comm/ModbusCommunicator.h"
#include "platform/vcl/Chart.h"
#include "support/ScriptedDialogs.h"

namespace {
// Adds the steps the tests share: reading the journal, running a transfer to its end and comparing
// a chart with samples.
class SignalPagesTest : public PagesSimTest {
protected:
    std::vector<std::string> Journal() const
    {
        // Returns a copy, so later journal lines don't change what a test already took. The
        // const_cast is there because Main() can't be called on a const fixture.
        std::vector<std::string> lines;
        for (int i = 0; i < const_cast<SignalPagesTest*>(this)->Main().ListBoxLog->ItemCount(); ++i)
            lines.push_back(const_cast<SignalPagesTest*>(this)->Main().ListBoxLog->Item(i));
        return lines;
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& text)
    {
        // Looks for the text anywhere in a line, so whatever stands before or after it in the
        // journal doesn't matter.
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // "Получить" for `chart`, run to its end as the operation timer does.
    void Transfer(TChart* chart)
    {
        // The click only fills the plan. Waiting for the plan and completing it are done here by
        // hand, and the chart can be checked only after Complete.
        signalPages->ButtonTransferSignalsClick(chart);
        CommunicationPlan* plan = &objects->OperationPlan;
        EXPECT_EQ(plan->requestCount, 40u);
        ASSERT_TRUE(objects->Waiter.WaitFor(plan));
        ASSERT_FALSE(HasPlanFailures(plan));
        Complete(plan);
    }

    // The pair as the device communicator reads it on its own.
    std::pair<std::vector<double>, std::vector<double>> DeviceSamples(std::uint8_t pair)
    {
        // Uses the same operation plan as the pages, so it must run after a transfer has
        // completed. The method returns a value and so checks with EXPECT, as googletest's ASSERT
        // macros need a void function.
        ModbusCommunicator communicator(&objects->OperationPlan, objects->Waiter);
        std::vector<double> x, y;
        EXPECT_TRUE(communicator.ReadSignalsToVectors(pair, x, y));
        return {x, y};
    }

    // Compares for exact equality, as both sides should hold the same device values with no
    // arithmetic between them. Each vector needs at least 1000 entries, and a point's X is its
    // index, 0 to 999.
    static void ExpectSeries(TChart* chart, const std::vector<double>& first, const std::vector<double>& second)
    {
        ASSERT_EQ(chart->SeriesCount(), 2);
        ASSERT_EQ(chart->Series(0)->Count(), 1000);
        ASSERT_EQ(chart->Series(1)->Count(), 1000);
        for (int p = 0; p < 1000; ++p) {
            ASSERT_EQ(chart->Series(0)->YValue(p), first[static_cast<std::size_t>(p)]) << p;
            ASSERT_EQ(chart->Series(1)->YValue(p), second[static_cast<std::size_t>(p)]) << p;
            ASSERT_EQ(chart->Series(0)->XValue(p), p);
        }
    }
};

// The two series must be there from the start, before a transfer has run.
TEST_F(SignalPagesTest, ChartsHaveTwoTitledSeries)
{
    StartPages();
    for (TChart* chart : {signalPages->ChartSignals, signalPages->ChartFiltered}) {
        ASSERT_EQ(chart->SeriesCount(), 2);
        EXPECT_EQ(chart->Series(0)->Title(), "Signal #1");
        EXPECT_EQ(chart->Series(1)->Title(), "Signal #2");
    }
    EXPECT_EQ(signalPages->ChartSignals->TitleLine(0), "Исходные сигналы");
    EXPECT_EQ(signalPages->ChartFiltered->TitleLine(0), "Сигналы на выходе цифрового фильтра");
}

TEST_F(SignalPagesTest, CaptureThenTransferShowsTheDevicesSamples)
{
    StartPages();
    Connect(10, 7);
    signalPages->ButtonCaptureClick();
    // Taken right after the click, which returns only when the capture is over. The success text
    // isn't part of the failure text, which has "НЕ" in the middle, so the two can be told apart.
    const auto journal = Journal();
    EXPECT_TRUE(Has(journal, "Графики записаны в память расходомера"));
    EXPECT_FALSE(Has(journal, "Графики НЕ записаны"));

    Transfer(signalPages->ChartSignals);
    auto [x, y] = DeviceSamples(SourceSignalPair);
    ExpectSeries(signalPages->ChartSignals, x, y);

    Transfer(signalPages->ChartFiltered);
    auto [fx, fy] = DeviceSamples(FilteredSignalPair);
    ExpectSeries(signalPages->ChartFiltered, fx, fy);
    // A fractional part proves the filtered samples weren't read as whole numbers; a chart
    // compared with equally rounded values would pass.
    EXPECT_NE(fx[1], std::floor(fx[1])); // floats, not integers

    for (const char* page : {"PageSignals", "PageFiltered"}) {
        Main().PageControl1->SetActivePageIndex(PageIndexOf(page));
        // Lets the newly active page be laid out and painted before the picture is taken.
        QApplication::processEvents();
        Shot(&Main(), std::string("signals-") + page);
    }
}

// The capture must give up and report failure when the device stops answering midway.
TEST_F(SignalPagesTest, ASilentStatusEndsTheCaptureInBoundedTime)
{
    StartPages();
    Connect(10, 7);
    signalPages->captureLimits.total = std::chrono::milliseconds(1500);
    // Clears the requests counted while connecting, so the first one handled from here on is the
    // start command.
    sim->ResetCounters();
    // The start command is answered; from then on the device is silent.
    std::thread silencer([this] {
        // Runs in a thread of its own because the click below blocks the test until the capture
        // ends.
        sim->WaitForHandled(1, std::chrono::seconds(10));
        sim->InjectFault(devsim::Fault::Silence(), 1000);
    });
    const auto started = std::chrono::steady_clock::now();
    signalPages->ButtonCaptureClick();
    const auto took = std::chrono::steady_clock::now() - started;
    // Joined before the faults are cleared; otherwise the thread could still inject its fault
    // afterwards.
    silencer.join();
    sim->ClearFaults();
    // Ends at all: the limit plus the silent requests' answer time-outs, with
    // room for a loaded machine.
    EXPECT_LT(took, std::chrono::seconds(60));
    const auto journal = Journal();
    EXPECT_TRUE(Has(journal, "Ошибка связи при опросе состояния записи графиков"));
    EXPECT_TRUE(Has(journal, "Графики НЕ записаны в память расходомера"));
    EXPECT_FALSE(Has(journal, "Графики записаны в память расходомера"));
}
// Off line both buttons of either page ask to connect, as the other page
// actions do; "Нет" leaves the plan untouched.
TEST_F(SignalPagesTest, OffLineTheButtonsAskToConnect)
{
    StartPages();
    auto& dialogs = ScriptedDialogs();
    for (TButton* button : {signalPages->ButtonCapture, signalPages->Button2, signalPages->ButtonTransferSignals,
                            signalPages->ButtonTransferFiltered}) {
        SCOPED_TRACE(button->Name());
        // Queued before the click, because the question is asked and answered while Click runs.
        dialogs.QueueAnswer(IDNO);
        button->Click();
        const auto shown = dialogs.TakeShown();
        // Exactly one dialog in each round also relies on TakeShown emptying the list for the next
        // button.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Страница недоступна в режиме 'Оффлайн'.\nЖелаете подключить расходомер?");
        EXPECT_EQ(objects->OperationPlan.requestCount, 0u);
        EXPECT_EQ(Main().ComThread()->GetWorkMode(), WorkMode::Offline);
    }
}

} // namespace
