#include <gtest/gtest.h>

#include "gui/LivePagesSimFixture.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QXYSeries>

#include <cmath>
#include <fstream>

#include "comm/AdcCodes.h"
#include "platform/Codepage.h"
#include "platform/vcl/FileDialogs.h"
#include "comm/ParamComposers.h"
#include "pages/PageGrids.h"
#include "pages/PageWidgets.h"
#include "window/model/BoundedSeries.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/StringGrid.h"

namespace {
constexpr double kSecond = 1.0 / 86400.0;

class LivePagesTest : public PagesSimTest {
protected:
    // A poll cycle with the live switches: "MassFlow" and the twelve after it.
    void LiveCycle(std::uint16_t mask = LiveData | Charts)
    {
        RunCycle(mask, [this](CommunicationPlan* plan) {
            objects->Composers.ComposeRequestToReadSetOfParams(plan, "MassFlow", 13);
        });
    }
};

TEST_F(LivePagesTest, LiveGridHasItsFiguresAndMenu)
{
    StartPages();
    TStringGrid* grid = livePage->GridLive;
    EXPECT_EQ(grid->ColCount(), 7);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 0);
    for (int col = 0; col < 7; ++col)
        EXPECT_GE(grid->ColWidth(col), 68) << col; // wider only where a name needs it
    EXPECT_EQ(grid->ColWidth(0), 68);
    EXPECT_EQ(grid->RowHeight(1), 15);
    EXPECT_EQ(grid->Cell(0, 0), "чч:мм:сс");
    ASSERT_EQ(livePage->MenuGridLive->Count(), 2);
    EXPECT_EQ(livePage->N22->Caption(), "Копировать в буфер");
    EXPECT_EQ(livePage->N24->Caption(), "Очистить");

    // Copy with no row taken: the title row and the empty row, each cell tab-ended.
    livePage->N22->Click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "чч:мм:сс\t\t\t\t\t\t\t\n\t\t\t\t\t\t\t\n");
}

// The names over the columns never run into each other: every word fits its
// column inside the cell's inset, and each name stands over its column.
TEST_F(LivePagesTest, ColumnNamesStandApartInBothLanguages)
{
    CopyLanguageModule();
    StartPages();
    TStringGrid* grid = livePage->GridLive;
    for (const char* language : {"ru", "en"}) {
        if (std::string(language) == "en")
            Main().MenuEnglish->Click();
        for (int col = 0; col < 7; ++col) {
            auto* name = Main().findChild<QLabel*>(QString("LabelLiveColumn%1").arg(col));
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->minimumWidth(), grid->ColWidth(col)) << language << " " << col;
            EXPECT_GE(name->contentsMargins().left() + name->contentsMargins().right(), 4) << language << " " << col;
            for (const QString& word : name->text().split(' ', Qt::SkipEmptyParts)) {
                EXPECT_LE(name->fontMetrics().horizontalAdvance(word), name->minimumWidth() - name->contentsMargins().left() - name->contentsMargins().right())
                    << language << " '" << word.toStdString() << "'";
            }
        }
    }
}

TEST_F(LivePagesTest, PollBoxesStayUncheckedOffLine)
{
    StartPages();
    livePage->CheckBoxPollLive->SetChecked(true);
    EXPECT_FALSE(livePage->CheckBoxPollLive->Checked());
    EXPECT_FALSE(livePage->LabelWaitForLive->Visible());
    chartsPage->CheckBoxPollCharts->SetChecked(true);
    EXPECT_FALSE(chartsPage->CheckBoxPollCharts->Checked());
    EXPECT_FALSE(Features().PollChecked(PollSource::LiveData));
}

TEST_F(LivePagesTest, FiveCyclesFillTheGridAndAUnitChangeRestartsIt)
{
    StartPages();
    Connect(10, 7);
    sim->SetLiveValues(true);
    livePage->CheckBoxPollLive->SetChecked(true);
    ASSERT_TRUE(Features().PollChecked(PollSource::LiveData));
    EXPECT_TRUE(livePage->LabelWaitForLive->Visible());
    for (int cycle = 0; cycle < 5; ++cycle)
        LiveCycle();
    EXPECT_FALSE(livePage->LabelWaitForLive->Visible());
    TStringGrid* grid = livePage->GridLive;
    ASSERT_EQ(grid->RowCount(), 7); // titles, five rows, the empty last row
    const ParamTextFn text = PmValueText(Main());
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(grid->Cell(k, 0), text(kLiveQuantities[k - 1].unit, 0)) << k;
        EXPECT_FALSE(grid->Cell(k, 0).empty()) << k;
        EXPECT_EQ(grid->Cell(k, 5), text(kLiveQuantities[k - 1].value, 0)) << k;
    }
    EXPECT_EQ(grid->Cell(0, 6), "");
    EXPECT_EQ(grid->Row(), 6);

    livePage->N22->Click();
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7);
    for (const QString& line : lines)
        EXPECT_EQ(line.count('\t'), 7);

    const std::string oldUnit = grid->Cell(3, 0);
    sim->SetValue("UnitDensity", objects->PmParamsStorage.GetValue("UnitDensity").AsUShort() == 0 ? 1 : 0);
    LiveCycle();
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_NE(grid->Cell(3, 0), oldUnit);
    EXPECT_EQ(grid->Cell(3, 0), text("UnitDensity", 0));

    livePage->ButtonLiveClear->Click();
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cell(1, 1), "");
    EXPECT_EQ(grid->Cell(3, 0), text("UnitDensity", 0)); // the titles stay
    Main().PageControl1->SetActivePageIndex(PageIndexOf("LiveData"));
    for (int cycle = 0; cycle < 4; ++cycle)
        LiveCycle();
    Shot(&Main(), "live-data-online");
}

// A grid that has polled for hours: at the cap the oldest data rows go and
// the newest stay, below the title row and above the empty row to fill.
TEST_F(LivePagesTest, AGridAtItsCapKeepsTheNewestRows)
{
    StartPages();
    // The poll list's grid has a title column as well.
    auto* titled = new TStringGrid(&Main(), "GridTitled");
    titled->SetColCount(7);
    titled->SetRowCount(2);
    titled->SetFixedCols(1);
    for (TStringGrid* grid : {livePage->GridLive, adcPage->GridAdc, titled}) {
        SCOPED_TRACE(grid->Name());
        const std::string title = grid->Cell(0, 0);
        const int cap = static_cast<int>(kGridRowCap);
        grid->SetRowCount(cap + 1);
        for (int row = 1; row <= cap - 1; ++row)
            grid->SetCell(0, row, "old " + std::to_string(row));
        for (int n = 0; n < 3; ++n)
            AppendGridRow(grid, {"new " + std::to_string(n), "1,5"});
        ASSERT_EQ(grid->RowCount(), cap + 2);
        EXPECT_EQ(grid->Cell(0, 0), title);
        EXPECT_EQ(grid->Cell(0, 1), "old 3") << "the two oldest rows went";
        EXPECT_EQ(grid->Cell(0, cap - 3), "old " + std::to_string(cap - 1));
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(grid->Cell(0, cap - 2 + n), "new " + std::to_string(n));
        EXPECT_EQ(grid->Cell(1, cap), "1,5");
        EXPECT_EQ(grid->Cell(0, cap + 1), "") << "the empty row the next reading fills";
        EXPECT_EQ(grid->Row(), cap + 1);
        // New rows look as the rows the grid was made with: data cells can be
        // selected, title cells cannot.
        for (int col = 0; col < 2; ++col) {
            const bool title = col < grid->FixedCols();
            EXPECT_EQ(grid->item(cap, col)->flags() == Qt::ItemIsEnabled, title) << col;
            EXPECT_EQ(grid->item(cap + 1, col) != nullptr, title) << col;
        }
        EXPECT_EQ(grid->item(0, 1)->flags(), Qt::ItemIsEnabled) << "the title row stays a title";

        ClearGrid(grid);
        EXPECT_EQ(grid->RowCount(), 2);
        EXPECT_EQ(grid->Cell(0, 1), "");
        EXPECT_EQ(grid->Cell(0, 0), title);
    }
}

TEST_F(LivePagesTest, ChartsStartWithTwoPointsAndShowThreeMinutes)
{
    StartPages();
    Connect(10, 7);
    chartsPage->CheckBoxPollCharts->SetChecked(true);
    ASSERT_TRUE(Features().PollChecked(PollSource::Charts));
    sim->SetLiveValues(true);
    DateTime now{2026, 12, 14, 10, 0, 0, 0};
    chartsPage->Now = [&now] { return now; };
    LiveCycle(Charts);
    const double start = ToVclDateTime(now);
    for (TChart* chart : chartsPage->TrendCharts) {
        ASSERT_EQ(chart->Series(0)->Count(), 2);
        EXPECT_DOUBLE_EQ(chart->BottomAxis().Minimum(), start);
        EXPECT_NEAR(chart->BottomAxis().Maximum() - chart->BottomAxis().Minimum(), kChartTimeWindow, 1e-12);
    }
    const float mass = objects->PmParamsStorage.GetValue("MassFlow").AsFloat();
    EXPECT_DOUBLE_EQ(chartsPage->TrendCharts[0]->Series(0)->YValue(1), mass);
    EXPECT_DOUBLE_EQ(chartsPage->TrendCharts[0]->Series(0)->YValue(0), double(mass) * 0.9999999);
    const std::string unit = PmValueText(Main())("UnitMassFlow", 0);
    EXPECT_EQ(chartsPage->TrendCharts[0]->TitleLine(0), "Массовый расход, " + unit);

    // One point per cycle; past three minutes the window slides a label step
    // (a minute) at a time and the points left of the axis go.
    for (int second = 1; second <= 270; ++second) {
        now.minute = second / 60;
        now.second = second % 60;
        LiveCycle(Charts);
    }
    for (TChart* chart : chartsPage->TrendCharts) {
        EXPECT_NEAR(chart->BottomAxis().Minimum(), start + 60 * kSecond, 1e-9);
        EXPECT_NEAR(chart->BottomAxis().Maximum(), start + 300 * kSecond, 1e-9);
        EXPECT_EQ(chart->Series(0)->Count(), 211); // the points from 60 s to 270 s
        EXPECT_GE(chart->Series(0)->XValue(0), chart->BottomAxis().Minimum() - 1e-9);
    }
    // A unit change replaces the unit in the title.
    const std::uint32_t other = objects->PmParamsStorage.GetValue("UnitMassFlow").AsUShort() == 0 ? 1 : 0;
    sim->SetValue("UnitMassFlow", other);
    LiveCycle(Charts);
    EXPECT_EQ(chartsPage->TrendCharts[0]->TitleLine(0), "Массовый расход, " + PmValueText(Main())("UnitMassFlow", 0));
    // The charts drew nothing while their page was hidden; shown, each draws
    // the window it kept meanwhile.
    const auto line = [](TChart* chart) { return static_cast<QXYSeries*>(chart->chart()->series().at(0)); };
    EXPECT_EQ(line(chartsPage->TrendCharts[0])->count(), 0);
    Main().PageControl1->SetActivePageIndex(PageIndexOf("PageCharts"));
    QApplication::processEvents();
    for (TChart* chart : chartsPage->TrendCharts) {
        const TFastLineSeries* series = chart->Series(0);
        ASSERT_EQ(line(chart)->count(), series->Count());
        EXPECT_DOUBLE_EQ(line(chart)->at(0).y(), series->YValue(0));
        EXPECT_DOUBLE_EQ(line(chart)->at(series->Count() - 1).y(), series->YValue(series->Count() - 1));
    }
    // On the page, points go on arriving one by one.
    LiveCycle(Charts);
    QApplication::processEvents();
    EXPECT_EQ(line(chartsPage->TrendCharts[0])->count(), chartsPage->TrendCharts[0]->Series(0)->Count());
    Shot(&Main(), "charts-online");
}

// Each move of the time axis lays its labels out again: on the page, past
// the first three minutes, the axis moves by whole label steps only, while
// every cycle's point reaches the drawn line at once and stands inside it.
TEST_F(LivePagesTest, ChartTimeAxisMovesByWholeLabelStepsWhilePointsAppearAtOnce)
{
    StartPages();
    Connect(10, 7);
    Main().PageControl1->SetActivePageIndex(PageIndexOf("PageCharts"));
    chartsPage->CheckBoxPollCharts->SetChecked(true);
    sim->SetLiveValues(true);
    DateTime now{2026, 12, 14, 10, 0, 0, 0};
    chartsPage->Now = [&now] { return now; };
    TChart* chart = chartsPage->TrendCharts[2];
    auto* axis = qobject_cast<QDateTimeAxis*>(chart->chart()->axes(Qt::Horizontal).at(0));
    ASSERT_NE(axis, nullptr);
    const auto line = static_cast<QXYSeries*>(chart->chart()->series().at(0));
    std::vector<std::pair<qint64, qint64>> ranges; // as Qt was given them, in ms
    QObject::connect(axis, &QDateTimeAxis::rangeChanged, axis, [&](const QDateTime& min, const QDateTime& max) {
        ranges.emplace_back(min.toMSecsSinceEpoch(), max.toMSecsSinceEpoch());
    });
    for (int second = 0; second <= 360; ++second) {
        now.minute = second / 60;
        now.second = second % 60;
        LiveCycle(Charts);
        QApplication::processEvents();
        ASSERT_EQ(line->count(), chart->Series(0)->Count()) << second;
        const qint64 newest = std::llround(line->at(line->count() - 1).x());
        EXPECT_GE(axis->max().toMSecsSinceEpoch(), newest) << second;
        if (second >= 180) { // the last three minutes are shown
            EXPECT_LE(axis->min().toMSecsSinceEpoch(), newest - 180000) << second;
        }
    }
    // The first range, then four minutes (the window and a step) ending at
    // 240 s, 300 s and 360 s.
    ASSERT_EQ(ranges.size(), 4u);
    const qint64 first = ranges[0].first;
    EXPECT_EQ(ranges[0].second - first, 180000);
    for (std::size_t k = 1; k < ranges.size(); ++k) {
        EXPECT_EQ(ranges[k].first - first, static_cast<qint64>(k - 1) * 60000) << k;
        EXPECT_EQ(ranges[k].second - ranges[k].first, 240000) << k;
    }
    // Labels stand on steps, each of them whole.
    EXPECT_EQ(4 % (axis->tickCount() - 1), 0) << axis->tickCount();
    for (TChart* each : chartsPage->TrendCharts) {
        for (QGraphicsItem* item : each->chart()->scene()->items()) {
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
                EXPECT_FALSE(text->toPlainText().contains("...")) << text->toPlainText().toStdString();
            }
        }
    }
    Shot(&Main(), "charts-steps");
}

TEST_F(LivePagesTest, AdcRowsCarryTheSimulatorsCodes)
{
    StartPages();
    Connect(10, 7);
    TStringGrid* grid = adcPage->GridAdc;
    const char* titles[] = {"Время", "ТС", "Robr", "Ug", "IT", "VM", "Diag"};
    for (int col = 0; col < 7; ++col)
        EXPECT_EQ(grid->Cell(col, 0), titles[col]);
    for (int cycle = 0; cycle < 3; ++cycle)
        RunCycle(0, [](CommunicationPlan* plan) { ComposeRequestForAdcCodes(plan); });
    ASSERT_EQ(grid->RowCount(), 5);
    for (int col = 1; col <= 6; ++col)
        EXPECT_EQ(grid->Cell(col, 3), std::to_string(AdcCodes()[static_cast<std::size_t>(col - 1)]));
    EXPECT_EQ(grid->Cell(0, 4), "");

    const auto file = folder / "adc.csv";
    SetFileDialogRunner([&](const FileDialogRequest&) { return std::optional<std::string>(file.string()); });
    adcPage->ButtonSaveAdc->Click();
    SetFileDialogRunner(nullptr);
    std::ifstream in(file, std::ios::binary);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, Utf8ToCp1251Replacing("Время;ТС;Robr;Ug;IT;VM;Diag").first + "\r");
    Main().PageControl1->SetActivePageIndex(PageIndexOf("PageADC"));
    Shot(&Main(), "adc-online");
}
} // namespace
