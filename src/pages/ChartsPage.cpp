/*
 * Plots six live quantities against time, one chart each. A completed chart read runs
 * UpdateCharts, which takes one time for the whole cycle, adds the values read to each chart's
 * series and bounded window, and moves the axes. Series and window are kept in step: a point goes
 * into the series when the window accepts it and leaves when the window drops it. Checking the
 * poll box on line empties both, and the next update then starts a new time axis.
 */
#include "pages/ChartsPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <bit>

#include "comm/ProgramObjects.h"
#include "pages/LiveDataPage.h"
#include "pages/PageWidgets.h"
#include "platform/StringTable.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"

namespace {
struct ChartLook {
    const char* name;
    int title; // string-table text
    TColor colour;
};
constexpr TColor kDarkRed = 164;
// The index ties each entry to TrendCharts, windows_ and kLiveQuantities, so a changed order here
// would put a title over another quantity's line.
constexpr ChartLook kLooks[6] = {
    {"ChartMassFlow", 1000, clBlack},   {"ChartVolumeFlow", 1001, clBlack},
    {"ChartDensity", 1002, kDarkRed},   {"ChartTemperature", 1005, kDarkRed},
    {"ChartCorrVolumeFlow", 1004, clNavy}, {"ChartRefDensity", 1003, clNavy},
};
// The first point of a fresh series is drawn a hair below the second, so that
// a single reading already shows as a line.
constexpr double kFirstPointFactor = 0.9999999;
} // namespace

void ChartsPage::Attach(PageHost& host, CompletionRefreshers& refreshers)
{
    host_ = &host;
    contents_.BuildBeforeShown(host.Sheet("PageCharts"), [this] { BuildControls(); });
    host.OfferPollSwitch(PollSource::Charts, [this] { return PollChartsChecked(); });
    refreshers.Set(Charts, [this](CommunicationPlan&) {
        // Has to come first: the charts and the wait label are null pointers until the page is
        // built.
        EnsureBuilt();
        RunRefresher(causes_, [this] { UpdateCharts(); });
        LabelWaitForCharts->SetVisible(false);
    });
    host.AfterLanguageSwitch([this] {
        if (contents_.Built())
            SetTitles();
    });
}

void ChartsPage::BuildControls()
{
    TTabSheet* sheet = host_->Sheet("PageCharts");
    auto* page = new QVBoxLayout(sheet);
    auto* top = new QHBoxLayout;
    CheckBoxPollCharts = new TCheckBox(sheet, "CheckBoxPollCharts");
    LabelWaitForCharts = new TLabel(sheet, "LabelWaitForCharts");
    LabelWaitForCharts->SetVisible(false);
    top->addWidget(CheckBoxPollCharts);
    top->addWidget(LabelWaitForCharts);
    top->addStretch(1);
    page->addLayout(top);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (std::size_t i = 0; i < TrendCharts.size(); ++i) {
        TChart* chart = new TChart(sheet, kLooks[i].name);
        chart->AddSeries()->SetColor(kLooks[i].colour);
        chart->SetLegendVisible(false);
        chart->SetBottomAxisDateTime("hh:nn:ss");
        TrendCharts[i] = chart;
        // Two charts to a row: index 3 lands in row 1, column 1.
        grid->addWidget(chart, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    page->addLayout(grid, 1);
    CheckBoxPollCharts->OnClick = [this](TObject*) { CheckBoxPollChartsClick(); };
    ApplyFormCaptions(sheet);
    SetTitles();
}

void ChartsPage::SetTitles()
{
    for (std::size_t i = 0; i < TrendCharts.size(); ++i)
        TrendCharts[i]->SetTitleLine(0, LoadStr(kLooks[i].title));
}

// Both must be emptied together, because UpdateCharts deletes as many points from a series as its
// window reports dropped. The empty first series is also what makes the next update reset
// startTime_.
void ChartsPage::ClearSeries()
{
    for (std::size_t i = 0; i < TrendCharts.size(); ++i) {
        TrendCharts[i]->Series(0)->Clear();
        windows_[i].Clear();
    }
}

// A page never shown has its box as made: unchecked.
bool ChartsPage::PollChartsChecked() const { return contents_.Built() && CheckBoxPollCharts->Checked(); }

void ChartsPage::UncheckPollCharts()
{
    if (contents_.Built())
        CheckBoxPollCharts->SetChecked(false);
}

void ChartsPage::CheckBoxPollChartsClick()
{
    // Off line the check is taken back at once, and the old points stay.
    if (!IsOnline(*host_)) {
        CheckBoxPollCharts->SetChecked(false);
    } else if (CheckBoxPollCharts->Checked()) {
        // The label stays until the next completed chart read hides it.
        LabelWaitForCharts->SetVisible(true);
        ClearSeries();
    }
}

void ChartsPage::UpdateCharts()
{
    const double now = ToVclDateTime(Now());
    const TParametersStorage& store = Program().PmParamsStorage;
    const ParamTextFn text = PmValueText(*host_);
    // Decided before the loop, since its first pass may already put a point into chart 0; the
    // other five would then miss their extra first point.
    const bool fresh = TrendCharts[0]->Series(0)->Count() == 0;
    if (fresh)
        startTime_ = now;
    const std::uint32_t spell = host_->CurrentSpell();
    // Compares with the spell of the last update and stores the new one in the same step. A change
    // breaks all six lines.
    const bool newSpell = spell != std::exchange(spell_, spell);
    const AxisRange range = ChartAxisRange(startTime_, now);
    for (std::size_t i = 0; i < TrendCharts.size(); ++i) {
        TFastLineSeries* series = TrendCharts[i]->Series(0);
        if (newSpell)
            gapPending_[i] = true;
        if (!ReadThisCycle(*host_, kLiveQuantities[i].value)) {
            gapPending_[i] = true;
        } else {
            // The flag is held until a value arrives, so several missed cycles leave a single gap.
            // On an empty series it is cleared without drawing one, as there is no line to break.
            if (std::exchange(gapPending_[i], false) && series->Count() > 0)
                series->AddGap();
            // The charts plot the raw values, not the display texts.
            const double value = store.GetValue(kLiveQuantities[i].value).AsFloat();
            TimeWindowSeries& window = windows_[i];
            // For a first value of 1000 this point is 999.9999, at the same time as the real one.
            const bool firstAdded = fresh && window.Append(now, value * kFirstPointFactor);
            const bool added = window.Append(now, value);
            // The series keeps what the axis shows, so a day of polling keeps
            // three minutes and a step of points; they go a step at a time,
            // with the axis, so that Qt's line changes once in most cycles.
            series->DeleteFirst(static_cast<int>(window.DropBefore(range.min)));
            if (firstAdded)
                series->AddXY(now, value * kFirstPointFactor);
            if (added)
                series->AddXY(now, value);
        }
        // Also done for a quantity not read this cycle, so the six time axes stay aligned.
        TrendCharts[i]->BottomAxis().SetTickCount(range.ticks);
        TrendCharts[i]->BottomAxis().SetMinMax(range.min, range.max);
        TrendCharts[i]->SetTitleLine(0, ComposeChartTitle(TrendCharts[i]->TitleLine(0), text(kLiveQuantities[i].unit, 0)));
    }
}
