/*
 * Lays out two signal pages of the same shape and runs signal recording and transfer for them.
 * BuildPage makes the chart and buttons of one page from a PageControls record. A recording runs
 * in place and ends with an outcome, while a transfer only composes the operation plan and starts
 * it. The refreshers set in Attach then call ShowSignals, which draws from the program's shared
 * sample buffer. The chart pointer tells throughout which signal pair is meant.
 */
#include "pages/SignalPages.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "window/MainState.h"
#include "comm/ProgramObjects.h"
#include "comm/SignalTransfer.h"
#include "comm/ThreadCom.h"
#include "lib/Journal.h"
#include "pages/PageGrids.h"
#include "pages/PageWidgets.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/PageControl.h"

// The button entries point to the class's own button fields, so that BuildPage can store the new
// buttons there.
struct SignalPages::PageControls {
    const char* chart;
    TColor colours[2];
    TButton** capture;
    TButton** transfer;
    TButton** save;
    TButton** load;
    const char* names[4]; // capture, transfer, save, load
};

namespace {
// A TColor holds blue in its high byte and red in its low one: 0xFF0000 is pure blue, and 4194432
// is 0x400080, blue 0x40 with red 0x80.
constexpr TColor clBlue = 0xFF0000, clTeal = 0x808000, kPurple = 4194432;
// String table numbers for LoadStr: the message for a recording that failed to start, and the
// question asked before a transfer.
constexpr int kTextExchangeError = 118;
constexpr int kTextTransferQuestion = 137;
} // namespace

void SignalPages::Attach(PageHost& host, CompletionRefreshers& refreshers)
{
    // Set before BuildPage, which takes its sheet from the host.
    host_ = &host;
    ChartSignals = BuildPage("PageSignals", {"ChartSignals", {clBlue, clTeal}, &ButtonCapture, &ButtonTransferSignals,
                                             &ButtonSignalsSave, &ButtonSignalsLoad,
                                             {"ButtonCapture", "ButtonTransferSignals", "ButtonSignalsSave",
                                              "ButtonSignalsLoad"}});
    ChartFiltered = BuildPage("PageFiltered", {"ChartFiltered", {kPurple, clFuchsia}, &Button2,
                                               &ButtonTransferFiltered, &ButtonFilteredSave, &ButtonFilteredLoad,
                                               {"Button2", "ButtonTransferFiltered", "ButtonFilteredSave",
                                                "ButtonFilteredLoad"}});
    refreshers.Set(SourceSignals, [this](CommunicationPlan&) { ShowSignals(ChartSignals); });
    refreshers.Set(FilteredSignals, [this](CommunicationPlan&) { ShowSignals(ChartFiltered); });
}

TChart* SignalPages::BuildPage(const char* sheetName, const PageControls& names)
{
    TTabSheet* sheet = host_->Sheet(sheetName);
    auto* page = new QVBoxLayout(sheet);
    auto* chart = new TChart(sheet, names.chart);
    for (int s = 0; s < 2; ++s) {
        TFastLineSeries* series = chart->AddSeries();
        series->SetTitle("Signal #" + std::to_string(s + 1));
        series->SetColor(names.colours[s]);
    }
    // The stretch of 1 gives the chart the spare height; the button row below keeps its own.
    page->addWidget(chart, 1);
    auto* buttons = new QHBoxLayout;
    // The order must match names.names, since one index picks both the field and the control name.
    TButton** slots[] = {names.capture, names.transfer, names.save, names.load};
    for (int b = 0; b < 4; ++b) {
        *slots[b] = new TButton(sheet, names.names[b]);
        buttons->addWidget(*slots[b]);
        // The gap after the second button keeps capture and transfer on the left and pushes save
        // and load to the right.
        if (b == 1)
            buttons->addStretch(1);
    }
    // The handlers that follow capture the local chart, because ChartSignals or ChartFiltered is
    // assigned only after this method returns.
    page->addLayout(buttons);
    (*names.capture)->OnClick = [this](TObject*) { ButtonCaptureClick(); };
    (*names.transfer)->OnClick = [this, chart](TObject*) { ButtonTransferSignalsClick(chart); };
    (*names.save)->OnClick = [chart](TObject*) { SaveChartToCsv(chart); };
    (*names.load)->OnClick = [chart](TObject*) { LoadChartFromCsv(chart); };
    ApplyFormCaptions(sheet);
    return chart;
}

// A chart other than ChartSignals counts as the filtered one.
std::uint8_t SignalPages::PairOf(const TChart* chart) const
{
    return chart == ChartSignals ? SourceSignalPair : FilteredSignalPair;
}

// Off line the button asks to connect and, once connected, acts; an image
// holds no signals, so in file mode it does nothing.
void SignalPages::OfferToConnect(const std::function<void()>& repeat)
{
    if (host_->Mode() == WorkMode::Offline)
        host_->OfferToGoOnline([repeat](TObject*) { repeat(); });
}

// The capture buttons of both pages end here, as a recording is not tied to a chart. Once
// connected, the repeat enters from the top and checks the mode again.
void SignalPages::ButtonCaptureClick()
{
    if (!IsOnline(*host_)) {
        OfferToConnect([this] { ButtonCaptureClick(); });
        return;
    }
    const CaptureOutcome outcome = RunSignalCapture(&Program().OperationPlan, host_->Waiter(),
                                                    [](const std::string& text, int kind) { WriteToLog(text, kind); }, captureLimits);
    // Only a failed start opens a message box; other outcomes show no box here.
    if (outcome == CaptureOutcome::StartFailed)
        Dialogs().MessageBox(LoadStr(kTextExchangeError), MessageCaption, MB_OK | MB_ICONERROR);
}

void SignalPages::ButtonTransferSignalsClick(TChart* chart)
{
    if (!IsOnline(*host_)) {
        OfferToConnect([this, chart] { ButtonTransferSignalsClick(chart); });
        return;
    }
    // Asked before the plan is touched, so Cancel leaves it as it was.
    if (Dialogs().MessageBox(LoadStr(kTextTransferQuestion), MessageCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    CommunicationPlan* plan = &Program().OperationPlan;
    // The order matters: wait for the running operation, then empty the plan, then compose.
    // Resetting before the wait would wipe an operation still in progress.
    host_->Waiter().WaitFor(plan);
    ResetPlan(plan);
    ComposeSignalTransfer(plan, PairOf(chart));
    // No poll cycle between the sample reads.
    host_->StartOperationWithoutPoll();
}

void SignalPages::ShowSignals(TChart* chart)
{
    const SignalSamples samples = ExtractSignalSamples(Program().Samples, PairOf(chart));
    for (int s = 0; s < 2; ++s) {
        TFastLineSeries* series = chart->Series(s);
        // Clearing first makes a repeated transfer replace the curve instead of lengthening it.
        series->Clear();
        for (double y : s == 0 ? samples.first : samples.second)
            series->AddY(y);
    }
}
