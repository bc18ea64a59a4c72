// A day of 1 s polling into the bounded live views: the six trend series and a
// live grid of seven columns. The counters show what stays in memory at the
// end; it is the same after an hour as after a day.
//
// With the window's library (offscreen), what one poll cycle costs the GUI
// thread, side by side with plain Qt doing the same, the CPU column per round:
//  - GridAppend and PlainTableAppend: a reading appended to a shown grid of
//    seven columns holding 100, 10,000 or the cap's rows (at the cap the oldest
//    row goes), the current row following, the window then drawn.
//  - ChartPoint and PlainChartPoint: a point added to a trend whose window
//    holds 180 or 1,800 points while the oldest goes, the time axis moved;
//    shown (1) or on a hidden page (0), the window then drawn.
//  - ChartPointWithGaps: the same, shown, over a link that falls silent for a
//    poll every `gap` polls (30, or 2 for one that fails every other poll), so
//    that the window holds stretches between gaps as they come and go.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "window/model/BoundedSeries.h"

#ifdef KANTRELO_BENCH_WIDGETS
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QTableWidget>
#include <QValueAxis>

#include "pages/PageGrids.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/StringGrid.h"
#endif

namespace {

constexpr double kSecond = 1.0 / 86400.0;

void BM_DayOfChartPolling(benchmark::State& state)
{
    const auto seconds = static_cast<int>(state.range(0));
    std::size_t kept = 0;
    for (auto _ : state) {
        std::array<TimeWindowSeries, 6> charts;
        for (int s = 0; s < seconds; ++s)
            for (std::size_t c = 0; c < charts.size(); ++c)
                charts[c].Add(45000.0 + s * kSecond, std::sin(s * 0.01 + static_cast<double>(c)));
        kept = 0;
        for (const auto& chart : charts)
            kept += chart.Points().size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["points_kept"] = static_cast<double>(kept);
    state.counters["bytes_kept"] = static_cast<double>(kept * sizeof(ChartPoint));
}
BENCHMARK(BM_DayOfChartPolling)->Arg(3600)->Arg(86400)->Unit(benchmark::kMillisecond);

void BM_DayOfLiveGridRows(benchmark::State& state)
{
    const auto seconds = static_cast<std::size_t>(state.range(0));
    std::size_t kept = 0;
    for (auto _ : state) {
        std::deque<std::vector<std::string>> rows;
        for (std::size_t s = 0; s < seconds; ++s) {
            rows.push_back(std::vector<std::string>(7, "12345,678"));
            for (std::size_t n = RowsToDrop(rows.size()); n > 0; --n)
                rows.pop_front();
        }
        kept = rows.size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["rows_kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_DayOfLiveGridRows)->Arg(3600)->Arg(86400)->Unit(benchmark::kMillisecond);

#ifdef KANTRELO_BENCH_WIDGETS
constexpr int kGridColumns = 7;
const int kCap = static_cast<int>(kGridRowCap);

void EnsureApp()
{
    static int argc = 1;
    static char name[] = "bench_live_views";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

std::vector<std::string> Reading(int n)
{
    std::vector<std::string> cells{"10:00:" + std::to_string(n % 60)};
    for (int c = 1; c < kGridColumns; ++c)
        cells.push_back(std::to_string(12345 + n + c) + ",678");
    return cells;
}

// Below the cap the grid is brought back to its size between rounds, untimed.
void BM_GridAppend(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    QWidget window;
    window.resize(560, 400);
    auto* grid = new TStringGrid(&window, "GridLive");
    grid->setGeometry(0, 0, 560, 400);
    AllowSmallCells(grid);
    grid->SetColCount(kGridColumns);
    grid->SetRowCount(rows + 2);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetDefaultRowHeight(15);
    for (int r = 1; r <= rows; ++r) {
        const std::vector<std::string> cells = Reading(r);
        for (int c = 0; c < kGridColumns; ++c)
            grid->SetCell(c, r, cells[static_cast<std::size_t>(c)]);
    }
    window.show();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        AppendGridRow(grid, Reading(n++));
        QApplication::processEvents();
        if (rows < kCap) {
            state.PauseTiming();
            grid->DeleteRows(1, 1);
            state.ResumeTiming();
        }
    }
    state.counters["rows"] = grid->RowCount() - 2;
}
BENCHMARK(BM_GridAppend)->Arg(100)->Arg(10000)->Arg(kCap)->Unit(benchmark::kMicrosecond);

void BM_PlainTableAppend(benchmark::State& state)
{
    EnsureApp();
    const int rows = static_cast<int>(state.range(0));
    QWidget window;
    window.resize(560, 400);
    auto* table = new QTableWidget(rows + 2, kGridColumns, &window);
    table->setGeometry(0, 0, 560, 400);
    for (int r = 1; r <= rows; ++r) {
        const std::vector<std::string> cells = Reading(r);
        for (int c = 0; c < kGridColumns; ++c)
            table->setItem(r, c, new QTableWidgetItem(QString::fromStdString(cells[static_cast<std::size_t>(c)])));
    }
    window.show();
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        const std::vector<std::string> cells = Reading(n++);
        const int row = table->rowCount() - 1;
        for (int c = 0; c < kGridColumns; ++c)
            table->setItem(row, c, new QTableWidgetItem(QString::fromStdString(cells[static_cast<std::size_t>(c)])));
        table->insertRow(row + 1);
        if (table->rowCount() - 2 > kCap)
            table->removeRow(1);
        table->setCurrentCell(table->rowCount() - 1, 0);
        QApplication::processEvents();
        if (rows < kCap) {
            state.PauseTiming();
            table->removeRow(1);
            state.ResumeTiming();
        }
    }
    state.counters["rows"] = table->rowCount() - 2;
}
BENCHMARK(BM_PlainTableAppend)->Arg(100)->Arg(10000)->Arg(kCap)->Unit(benchmark::kMicrosecond);

constexpr double kStart = 46370.0; // a day, as a date-time

// A window with one page, on which the chart fills the page; the page is
// shown or hidden as a tab of the main window is.
// The application comes before the window's widgets, also when a chart
// benchmark runs alone.
struct WithApp {
    WithApp() { EnsureApp(); }
};

struct ChartWindow : WithApp {
    explicit ChartWindow(const benchmark::State& state)
        : points(static_cast<int>(state.range(0))), shown(state.range(1) != 0)
    {
        window.resize(400, 300);
        page.setGeometry(0, 0, 400, 300);
    }
    void Show()
    {
        page.setVisible(shown);
        window.show();
    }
    int points;
    bool shown;
    QWidget window;
    QWidget page{&window};
};

// Polls a shown or hidden trend; every `gapEvery` polls (0: never) one gets
// no answer, which leaves a gap and no point.
void RunChartPoint(benchmark::State& state, ChartWindow& on, int gapEvery)
{
    const int points = on.points;
    auto* chart = new TChart(&on.page, "ChartMassFlow");
    chart->setGeometry(0, 0, 400, 300);
    TFastLineSeries* series = chart->AddSeries();
    chart->SetLegendVisible(false);
    chart->SetBottomAxisDateTime("hh:nn:ss");
    const double step = kChartTimeWindow / points;
    int n = 0;
    for (; n < points; ++n)
        series->AddXY(kStart + n * step, std::sin(n * 0.01));
    on.Show();
    chart->Flush();
    QApplication::processEvents();
    for (auto _ : state) {
        const double now = kStart + n * step;
        if (gapEvery == 0)
            series->DeleteFirst(1);
        else // what left the time window, fewer points than polls
            while (series->Count() > 0 && series->XValue(0) < now - kChartTimeWindow + step / 2)
                series->DeleteFirst(1);
        if (gapEvery > 0 && n % gapEvery == 0)
            series->AddGap();
        else
            series->AddXY(now, std::sin(n * 0.01));
        ++n;
        chart->BottomAxis().SetMinMax(now - kChartTimeWindow, now);
        chart->SetTitleLine(0, "Массовый расход, кг/ч");
        QApplication::processEvents();
    }
}

void BM_ChartPoint(benchmark::State& state)
{
    ChartWindow on(state);
    RunChartPoint(state, on, 0);
}
BENCHMARK(BM_ChartPoint)->ArgsProduct({{180, 1800}, {1, 0}})->Unit(benchmark::kMicrosecond);

void BM_ChartPointWithGaps(benchmark::State& state)
{
    ChartWindow on(state);
    RunChartPoint(state, on, static_cast<int>(state.range(2)));
}
BENCHMARK(BM_ChartPointWithGaps)->ArgsProduct({{180, 360}, {1}, {30, 2}})->Unit(benchmark::kMicrosecond);

void BM_PlainChartPoint(benchmark::State& state)
{
    ChartWindow on(state);
    const int points = on.points;
    auto* view = new QChartView(&on.page);
    view->setGeometry(0, 0, 400, 300);
    auto* line = new QLineSeries;
    auto* axisX = new QDateTimeAxis;
    axisX->setFormat(QStringLiteral("hh:mm:ss"));
    auto* axisY = new QValueAxis;
    view->chart()->addSeries(line);
    view->chart()->addAxis(axisX, Qt::AlignBottom);
    view->chart()->addAxis(axisY, Qt::AlignLeft);
    view->chart()->legend()->hide();
    view->chart()->setTitle(QStringLiteral("Массовый расход, кг/ч"));
    line->attachAxis(axisX);
    line->attachAxis(axisY);
    axisY->setRange(-1, 1);
    const double step = kChartTimeWindow / points;
    const auto ms = [](double day) { return (day - 25569.0) * 86400000.0; }; // since 1970
    int n = 0;
    QList<QPointF> start;
    for (; n < points; ++n)
        start.append(QPointF(ms(kStart + n * step), std::sin(n * 0.01)));
    line->replace(start);
    on.Show();
    QApplication::processEvents();
    for (auto _ : state) {
        const double now = kStart + n * step;
        line->remove(0);
        line->append(ms(now), std::sin(n++ * 0.01));
        axisX->setRange(QDateTime::fromMSecsSinceEpoch(qint64(ms(now - kChartTimeWindow))),
                        QDateTime::fromMSecsSinceEpoch(qint64(ms(now))));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PlainChartPoint)->ArgsProduct({{180, 1800}, {1, 0}})->Unit(benchmark::kMicrosecond);
#endif

} // namespace
