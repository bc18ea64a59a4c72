#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QPushButton>
#include <QVBoxLayout>
#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTimer>
#include <QValueAxis>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <set>
#include <vector>

#include "gui/GuiTestApp.h"
#include "platform/DateTime.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/Colors.h"

namespace {
class VclChart : public GuiTest {
protected:
    QLineSeries* Line(int index) { return static_cast<QLineSeries*>(chart.chart()->series().at(index)); }
    QValueAxis* Axis(Qt::Orientation o)
    {
        return static_cast<QValueAxis*>(chart.chart()->axes(o).front());
    }
    TChart chart{nullptr, "ChartSignals"};
};

// A flat line's fine step must not meet a signal's wide range: laid out
// together they made millions of tick items, and the flush never ended.
TEST_F(VclChart, AWideRangeAfterAFlatLineGetsItsOwnStep)
{
    TFastLineSeries* series = chart.AddSeries();
    series->AddY(0);
    series->AddY(0);
    chart.Flush();
    EXPECT_LE(Axis(Qt::Vertical)->tickInterval(), 1);
    series->Clear();
    for (int i = 0; i < 1000; ++i)
        series->AddY(1.4e6 * std::sin(i / 50.0));
    chart.Flush();
    EXPECT_GE(Axis(Qt::Vertical)->tickInterval(), 1e5);
    series->Clear();
    series->AddY(0.001);
    series->AddY(0.002);
    chart.Flush();
    EXPECT_LE(Axis(Qt::Vertical)->tickInterval(), 0.001);
}

// A low chart, as six of them stand on a 768 pixels screen: its axes show
// fewer labels, each whole, rather than five cut to "...".
TEST_F(VclChart, ALowChartShowsWholeAxisLabels)
{
    chart.SetBottomAxisDateTime("hh:nn:ss");
    chart.resize(460, 130);
    chart.show();
    for (bool empty : {true, false}) {
        if (!empty) {
            TFastLineSeries* series = chart.AddSeries();
            series->AddXY(46000.5, 998.1);
            series->AddXY(46000.5001, 998.9);
        }
        chart.Flush();
        QApplication::processEvents();
        chart.Flush();
        QApplication::processEvents();
        int labels = 0;
        for (QGraphicsItem* item : chart.chart()->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
                ++labels;
                const QString shown = text->toPlainText();
                EXPECT_FALSE(shown.contains(QStringLiteral("...")) || shown.contains(QChar(0x2026)))
                    << (empty ? "empty: " : "with data: ") << shown.toStdString();
            }
        EXPECT_GE(labels, 4) << "both axes keep labels";
    }
}

// A time axis asked for a label on each of four steps shows as many of
// them as it has room for whole, on steps: every one, every second one, or
// its ends alone.
TEST_F(VclChart, TimeLabelsThinOutOnStepsWhereTheChartIsNarrow)
{
    chart.SetBottomAxisDateTime("hh:nn:ss");
    const double start = ToVclDateTime(DateTime{2026, 12, 14, 10, 0, 0, 0});
    chart.BottomAxis().SetTickCount(5);
    chart.BottomAxis().SetMinMax(start, start + 240 / 86400.0);
    chart.show();
    auto* axis = static_cast<QDateTimeAxis*>(chart.chart()->axes(Qt::Horizontal).front());
    int last = 6;
    for (int width : {900, 330, 220}) {
        chart.resize(width, 200);
        QApplication::processEvents();
        chart.Flush();
        QApplication::processEvents();
        const int ticks = axis->tickCount();
        EXPECT_TRUE(ticks == 5 || ticks == 3 || ticks == 2) << width << ": " << ticks;
        EXPECT_LE(ticks, last) << width;
        if (width == 900) {
            EXPECT_EQ(ticks, 5);
        }
        last = ticks;
        for (QGraphicsItem* item : chart.chart()->scene()->items()) {
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
                EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("...")))
                    << width << ": " << text->toPlainText().toStdString();
            }
        }
    }
    EXPECT_LT(last, 5);
}

TEST_F(VclChart, PointsReachQtInBatchesAndAxesFollowTheData)
{
    chart.show();
    TFastLineSeries* source = chart.AddSeries();
    TFastLineSeries* filtered = chart.AddSeries();
    for (int i = 0; i < 1000; ++i) {
        source->AddY(1000 * std::sin(i / 50.0));
        filtered->AddXY(i, 500.0);
    }
    EXPECT_EQ(Line(0)->count(), 0) << "nothing handed to Qt before the loop runs";
    EXPECT_TRUE(SpinUntil([&] { return Line(0)->count() == 1000; }));
    EXPECT_EQ(Line(1)->count(), 1000);
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Minimum(), 0);
    EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), 999);
    EXPECT_NEAR(chart.LeftAxis().Maximum(), 1000, 1);
    EXPECT_DOUBLE_EQ(Axis(Qt::Vertical)->max(), chart.LeftAxis().Maximum());

    // More points after a flush are appended, a cleared series is replaced.
    source->AddY(2000);
    filtered->Clear();
    filtered->AddXY(0, 1);
    chart.Flush();
    EXPECT_EQ(Line(0)->count(), 1001);
    EXPECT_EQ(Line(1)->count(), 1);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 2000);
}

// A trend's window slides: the oldest points go as new ones come, and Qt's
// copy follows the series step by step without being built again.
TEST_F(VclChart, ASlidingWindowReachesQtStepByStep)
{
    chart.show();
    TFastLineSeries* s = chart.AddSeries();
    for (int i = 0; i < 10; ++i)
        s->AddXY(i, i * 10);
    chart.Flush();
    int rebuilt = 0;
    QObject::connect(Line(0), &QXYSeries::pointsReplaced, [&rebuilt] { ++rebuilt; });
    struct Step {
        int drop;
        int add;
    };
    const Step steps[] = {{1, 1}, {0, 1}, {3, 1}, {2, 0}, {1, 1}, {50, 1}, {0, 1}};
    int next = 10;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.drop);
        s->DeleteFirst(step.drop);
        for (int n = 0; n < step.add; ++n, ++next)
            s->AddXY(next, next * 10);
        chart.Flush();
        ASSERT_EQ(Line(0)->count(), s->Count());
        for (int p = 0; p < s->Count(); ++p) {
            EXPECT_DOUBLE_EQ(Line(0)->at(p).x(), s->XValue(p)) << p;
            EXPECT_DOUBLE_EQ(Line(0)->at(p).y(), s->YValue(p)) << p;
        }
        if (s->Count() > 1) {
            EXPECT_DOUBLE_EQ(chart.BottomAxis().Minimum(), s->XValue(0));
        }
    }
    EXPECT_EQ(rebuilt, 0);
    EXPECT_EQ(s->Count(), 2);
}

// The charts a poll cycle feeds are flushed by one call, at the place of the
// first one's: whatever the loop runs next sees every chart with its point,
// so that they are drawn in the same pass.
TEST_F(VclChart, ChartsFedTogetherReachQtTogether)
{
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    std::vector<TChart*> charts;
    for (int i = 0; i < 6; ++i) {
        charts.push_back(new TChart(&page));
        layout->addWidget(charts.back());
        charts.back()->AddSeries();
    }
    page.resize(600, 900);
    page.show();
    QApplication::processEvents();
    const auto qtCount = [](TChart* chart) { return static_cast<QLineSeries*>(chart->chart()->series().at(0))->count(); };
    std::vector<int> seen;
    auto* gone = new TChart(&page);
    gone->show();
    gone->AddSeries()->AddXY(0, 1);
    for (TChart* chart : charts) {
        chart->Series(0)->AddXY(1, 2);
        if (chart == charts.front()) // something else the loop has to run meanwhile
            QTimer::singleShot(0, &page, [&] {
                for (TChart* c : charts)
                    seen.push_back(qtCount(c));
            });
    }
    delete gone; // a chart gone before its flush is left out of it
    QApplication::processEvents();
    EXPECT_EQ(seen, std::vector<int>(6, 1));
    charts[2]->Series(0)->AddXY(2, 3);
    charts[2]->Flush(); // flushed at once; the scheduled call skips it
    charts[4]->Series(0)->AddXY(2, 3);
    QApplication::processEvents();
    EXPECT_EQ(qtCount(charts[2]), 2);
    EXPECT_EQ(qtCount(charts[4]), 2);
    EXPECT_EQ(qtCount(charts[0]), 1);
}

// A chart on a hidden page hands Qt nothing: shown, it draws what it kept.
TEST_F(VclChart, AHiddenChartDrawsWhenShown)
{
    TFastLineSeries* s = chart.AddSeries();
    for (int i = 0; i < 5; ++i)
        s->AddXY(i, 100 + i);
    s->DeleteFirst(2);
    chart.BottomAxis().SetMinMax(0, 50);
    QApplication::processEvents();
    EXPECT_EQ(Line(0)->count(), 0);
    EXPECT_NE(Axis(Qt::Horizontal)->max(), 50);
    chart.show();
    ASSERT_EQ(Line(0)->count(), 3);
    EXPECT_DOUBLE_EQ(Line(0)->at(0).y(), 102);
    EXPECT_DOUBLE_EQ(Line(0)->at(2).y(), 104);
    EXPECT_DOUBLE_EQ(Axis(Qt::Horizontal)->max(), 50);
    EXPECT_DOUBLE_EQ(Axis(Qt::Vertical)->max(), 104);
}

TEST_F(VclChart, FixedRangesStayAndRemovedSeriesLiveOn)
{
    TFastLineSeries* s = chart.AddSeries();
    s->SetTitle("Источник");
    for (int i = 0; i < 20; ++i)
        s->AddY(9 + (i % 3));
    chart.BottomAxis().SetMinMax(0, 1000);
    chart.LeftAxis().SetMinMax(-40, 60);
    chart.Flush();
    EXPECT_FALSE(chart.LeftAxis().Automatic());
    EXPECT_DOUBLE_EQ(Axis(Qt::Vertical)->min(), -40);
    EXPECT_DOUBLE_EQ(Axis(Qt::Horizontal)->max(), 1000);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().MinSeriesValue(), 9);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().MaxSeriesValue(), 11);

    chart.RemoveAllSeries();
    EXPECT_EQ(chart.SeriesCount(), 0);
    EXPECT_TRUE(chart.chart()->series().isEmpty());
    EXPECT_EQ(s->Count(), 20) << "a series taken off the chart keeps its points";
    EXPECT_EQ(s->ParentChart(), nullptr);
    chart.LeftAxis().SetAutomatic(true);
    chart.Flush();
    EXPECT_DOUBLE_EQ(Axis(Qt::Vertical)->min(), -40) << "no data: the automatic axis keeps its range";
}

// A chart on a page never shown makes no Qt view: what it was told meanwhile
// (titles, legend, colours, axes, a series on the right, points) shows once
// it is shown, as if it had been built at once.
TEST_F(VclChart, WhatAChartNeverShownWasToldShowsWhenBuilt)
{
    QWidget page;
    page.resize(640, 480);
    auto* later = new TChart(&page, "ChartParVals");
    later->SetTitleLine(0, "Опрос");
    later->SetLegendVisible(false);
    later->SetBottomAxisDateTime("hh:nn");
    TFastLineSeries* left = later->AddSeries();
    TFastLineSeries* right = later->AddSeries();
    TFastLineSeries* off = later->AddSeries();
    left->SetTitle("Расход");
    left->SetColor(clNavy);
    right->SetColor(clRed);
    later->SetSeriesOnRightAxis(right);
    off->SetActive(false);
    later->RemoveSeries(off);
    for (int i = 0; i < 4; ++i) {
        left->AddXY(46000 + i / 1440.0, 10 + i);
        right->AddXY(46000 + i / 1440.0, 1000 - i);
    }
    later->LeftAxis().SetMinMax(0, 20);
    EXPECT_EQ(later->findChild<QGraphicsScene*>(), nullptr) << "nothing of Qt's made before the first show";
    EXPECT_FALSE(off->Active());

    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(later);
    page.show();
    QApplication::processEvents();
    QChart* chart = later->chart();
    EXPECT_EQ(chart->title(), "Опрос");
    EXPECT_FALSE(chart->legend()->isVisible());
    ASSERT_EQ(chart->series().size(), 2);
    auto* leftLine = static_cast<QLineSeries*>(chart->series().at(0));
    auto* rightLine = static_cast<QLineSeries*>(chart->series().at(1));
    EXPECT_EQ(leftLine->name(), "Расход");
    EXPECT_EQ(leftLine->color(), ToQColor(clNavy));
    EXPECT_EQ(rightLine->color(), ToQColor(clRed));
    EXPECT_EQ(leftLine->count(), 4);
    EXPECT_DOUBLE_EQ(rightLine->at(3).y(), 997);
    const auto vertical = chart->axes(Qt::Vertical);
    ASSERT_EQ(vertical.size(), 2);
    EXPECT_DOUBLE_EQ(static_cast<QValueAxis*>(vertical.at(0))->max(), 20);
    EXPECT_TRUE(rightLine->attachedAxes().contains(vertical.at(1)));
    EXPECT_DOUBLE_EQ(static_cast<QValueAxis*>(vertical.at(1))->max(), 1000);
    auto* bottom = static_cast<QDateTimeAxis*>(chart->axes(Qt::Horizontal).front());
    EXPECT_EQ(bottom->format(), "hh:mm");
    EXPECT_EQ(later->findChild<QChartView*>()->size(), later->size()) << "the view fills the chart";
}

// Built at its first show, the chart's view still sits between its
// neighbours in the tab order.
TEST_F(VclChart, ABuiltChartKeepsItsPlaceInTheTabOrder)
{
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* before = new QPushButton("before", &page);
    auto* chart = new TChart(&page, "ChartSignals");
    auto* after = new QPushButton("after", &page);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(chart), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    page.show();
    QApplication::processEvents();
    std::vector<QWidget*> order; // who takes the focus by Tab, from the first button on
    for (QWidget* w = before->nextInFocusChain(); w != before; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible()) {
            QWidget* next = w == chart || chart->isAncestorOf(w) ? chart : w; // the view and its parts
            if (order.empty() || order.back() != next)
                order.push_back(next);
        }
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], chart);
    EXPECT_EQ(order[1], after);
}

TEST_F(VclChart, TitleLinesAndDateTimeAxis)
{
    chart.SetTitleLine(0, "Массовый расход");
    chart.SetTitleLine(1, "кг/ч <1>");
    EXPECT_EQ(chart.TitleLine(0), "Массовый расход");
    EXPECT_EQ(chart.TitleLine(1), "кг/ч <1>");
    EXPECT_EQ(chart.TitleLine(5), "");

    TFastLineSeries* s = chart.AddSeries();
    chart.SetBottomAxisDateTime("hh:nn:ss");
    DateTime t{2026, 12, 14, 10, 20, 30, 0};
    const double x = ToVclDateTime(t);
    EXPECT_NEAR(x, 46370 + (10 * 3600 + 20 * 60 + 30) / 86400.0, 1e-9);
    s->AddXY(x, 1);
    s->AddXY(x + 60 / 86400.0, 2);
    chart.Flush();
    auto* axis = static_cast<QDateTimeAxis*>(chart.chart()->axes(Qt::Horizontal).front());
    EXPECT_EQ(axis->format(), "hh:mm:ss");
    EXPECT_EQ(axis->min().time(), QTime(10, 20, 30));
    EXPECT_EQ(axis->max().time(), QTime(10, 21, 30));
}

// The date-time axis is handed its ends only when they move; a zoom that moved
// them behind the chart's back is still undone by the next flush, whether the
// axis was made with the view or put in later.
TEST_F(VclChart, ADateTimeAxisGetsItsEndsBackAfterAZoom)
{
    for (bool timeAxisFirst : {false, true}) {
        SCOPED_TRACE(timeAxisFirst ? "time axis before the first show" : "time axis put in after it");
        TChart trend{nullptr, "ChartTrend"};
        if (timeAxisFirst)
            trend.SetBottomAxisDateTime("hh:nn:ss");
        trend.resize(400, 200);
        trend.show();
        TFastLineSeries* s = trend.AddSeries();
        trend.SetBottomAxisDateTime("hh:nn:ss");
        const double start = ToVclDateTime(DateTime{2026, 12, 14, 23, 59, 0, 0});
        auto* axis = static_cast<QDateTimeAxis*>(trend.chart()->axes(Qt::Horizontal).front());
        for (int i = 0; i < 3; ++i) {
            s->AddXY(start + i / 86400.0, i);
            trend.BottomAxis().SetMinMax(start, start + 180 / 86400.0);
            trend.Flush();
            EXPECT_EQ(axis->min().time(), QTime(23, 59, 0));
            EXPECT_EQ(axis->max().time(), QTime(0, 2, 0)); // past midnight
        }
        axis->setMin(axis->min().addSecs(30)); // as a zoom does
        ASSERT_NE(axis->min().time(), QTime(23, 59, 0));
        trend.Flush();
        EXPECT_EQ(axis->min().time(), QTime(23, 59, 0));
        EXPECT_EQ(axis->max().time(), QTime(0, 2, 0));
        EXPECT_EQ(axis->max().date(), axis->min().date().addDays(1));
    }
}

// The stretches of a series between its gaps, as Qt holds them: each line of
// the chart (the series' first one, then its others) that holds points, as
// its X values, " | " between lines.
std::string QtStretches(QChart* chart)
{
    std::string shown;
    for (QAbstractSeries* series : chart->series()) {
        auto* line = static_cast<QLineSeries*>(series);
        if (line->count() == 0)
            continue;
        if (!shown.empty())
            shown += " | ";
        for (int i = 0; i < line->count(); ++i)
            shown += (i ? " " : "") + std::to_string(int(line->at(i).x()));
    }
    return shown;
}

// A script of numbers (a point at that X and Y), "|" (a gap), "dN"
// (DeleteFirst(N)), "C" (Clear) and "F" (Flush) against what Qt holds at
// the end: the incremental flushes and the rebuilt ones give the same lines.
TEST_F(VclChart, GapsBreakTheLineWhereverTheyStand)
{
    struct Case {
        const char* script;
        const char* stretches;
    };
    const Case cases[] = {
        {"1 2 3 | 4 5 6", "1 2 3 | 4 5 6"},
        {"1 2 F | F 3 F 4", "1 2 | 3 4"},
        {"1 2 F 3 | F 4 F 5", "1 2 3 | 4 5"},
        {"| | 1 2 | | 3 |", "1 2 | 3"},
        {"1 2 F | 3 4 5", "1 2 | 3 4 5"},
        {"1 2 3 | 4 F d1 5 F d1 6", "3 | 4 5 6"},
        {"1 2 3 | 4 5 F d1 6 F d2 7", "4 5 6 7"},
        {"1 2 | 3 4 | 5 F d1 F d1", "3 4 | 5"},
        {"1 | 2 | 3 F d3 4", "4"},
        {"1 2 | F d2 3", "3"},
        {"1 2 | 3 4 d3 5", "4 5"},
        {"1 | 2 F C 3 4 F | 5", "3 4 | 5"},
        {"1 | 2 | 3 | 4 F d2 F 5 | 6", "3 | 4 5 | 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TChart trend{nullptr, "ChartGaps"};
        trend.show();
        TFastLineSeries* s = trend.AddSeries();
        std::istringstream script(c.script);
        for (std::string word; script >> word;) {
            if (word == "|")
                s->AddGap();
            else if (word == "F")
                trend.Flush();
            else if (word == "C")
                s->Clear();
            else if (word[0] == 'd')
                s->DeleteFirst(std::stoi(word.substr(1)));
            else
                s->AddXY(std::stoi(word), std::stoi(word));
        }
        trend.Flush();
        EXPECT_EQ(QtStretches(trend.chart()), c.stretches);
        std::string points; // the series' own points know no gaps
        for (int i = 0; i < s->Count(); ++i)
            points += (i ? " " : "") + std::to_string(int(s->XValue(i)));
        std::string expected;
        std::istringstream stretches(c.stretches);
        for (std::string word; stretches >> word;)
            if (word != "|")
                expected += (expected.empty() ? "" : " ") + word;
        EXPECT_EQ(points, expected);
    }
}

// A series broken by gaps still looks, hides, moves and goes as one: every
// line of it has its colour, title, visibility and axes, and the legend shows
// one entry for it.
TEST_F(VclChart, TheStretchesOfASeriesLookAsOne)
{
    chart.show();
    TFastLineSeries* themed = chart.AddSeries(); // the theme's colour
    TFastLineSeries* red = chart.AddSeries();
    themed->SetTitle("Расход");
    red->SetTitle("Плотность");
    red->SetColor(clRed);
    chart.SetSeriesOnRightAxis(red);
    for (int i = 0; i < 9; ++i) {
        for (TFastLineSeries* s : {themed, red}) {
            s->AddXY(i, i % 3);
            if (i % 3 == 2)
                s->AddGap();
        }
    }
    chart.Flush();
    const auto linesOf = [&](TFastLineSeries* s) {
        std::vector<QLineSeries*> lines;
        for (QAbstractSeries* series : chart.chart()->series())
            if (series->name() == QString::fromStdString(s->Title()))
                lines.push_back(static_cast<QLineSeries*>(series));
        return lines;
    };
    const auto expectAsOne = [&](const char* when) {
        SCOPED_TRACE(when);
        int markers = 0;
        for (QLegendMarker* marker : chart.chart()->legend()->markers())
            markers += marker->isVisible() ? 1 : 0;
        EXPECT_EQ(markers, int(themed->Active()) + int(red->Active())) << "one entry for each shown series";
        for (TFastLineSeries* s : {themed, red}) {
            const std::vector<QLineSeries*> lines = linesOf(s);
            ASSERT_EQ(lines.size(), 3u) << s->Title();
            for (QLineSeries* line : lines) {
                EXPECT_EQ(line->pen(), lines.front()->pen()) << s->Title();
                EXPECT_EQ(line->isVisible(), s->Active()) << s->Title();
                EXPECT_EQ(line->attachedAxes(), lines.front()->attachedAxes()) << s->Title();
            }
        }
    };
    expectAsOne("made");
    EXPECT_TRUE(linesOf(red).back()->attachedAxes().contains(chart.chart()->axes(Qt::Vertical).at(1)));
    red->SetActive(false);
    expectAsOne("hidden");
    red->SetActive(true);
    red->SetColor(clGreen);
    themed->SetTitle("Расход, кг/ч");
    chart.SetBottomAxisDateTime("hh:nn");
    chart.Flush();
    expectAsOne("shown again, coloured, named, on a time axis");
    EXPECT_EQ(linesOf(red).back()->color(), ToQColor(clGreen));
    EXPECT_TRUE(linesOf(themed).back()->attachedAxes().contains(chart.chart()->axes(Qt::Horizontal).front()));
    chart.RemoveSeries(red);
    EXPECT_TRUE(linesOf(red).empty());
    EXPECT_EQ(linesOf(themed).size(), 3u);
}

// What the eye sees: a line along the flat stretches on both sides of the
// gap, and nothing across it; the same chart without the gap draws the line
// that would pass for measured data.
TEST_F(VclChart, NoLineIsDrawnAcrossAGap)
{
    for (bool gap : {true, false}) {
        SCOPED_TRACE(gap ? "with the gap" : "without");
        TChart shown{nullptr, "ChartGap"};
        shown.resize(400, 300);
        shown.SetLegendVisible(false);
        shown.show();
        TFastLineSeries* s = shown.AddSeries();
        s->SetColor(clRed);
        for (int x = 0; x <= 10; ++x)
            s->AddXY(x, 2);
        if (gap)
            s->AddGap();
        for (int x = 20; x <= 30; ++x)
            s->AddXY(x, 8);
        shown.BottomAxis().SetMinMax(0, 30);
        shown.LeftAxis().SetMinMax(0, 10);
        shown.Flush();
        QApplication::processEvents();
        const QImage image = shown.grab().toImage();
        if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
            image.save(QString("%1/chart-%2.png").arg(QString::fromUtf8(dir), gap ? "gap" : "joined"));
        auto* view = shown.findChild<QChartView*>();
        QChart* chart = shown.chart();
        // Red pixels about the chart's point (x, y).
        const auto redNear = [&](double x, double y) {
            const QPointF scene = chart->mapToScene(chart->mapToPosition(QPointF(x, y), chart->series().front()));
            const QPoint at = view->viewport()->mapTo(&shown, view->mapFromScene(scene));
            int red = 0;
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy)
                    red += image.pixelColor(at + QPoint(dx, dy)) == ToQColor(clRed) ? 1 : 0;
            return red;
        };
        int across = 0;
        for (double x = 12; x <= 18; x += 0.5)
            across += redNear(x, 2 + (x - 10) * 0.6);
        if (gap)
            EXPECT_EQ(across, 0);
        else
            EXPECT_GT(across, 0);
        for (double x : {2.0, 5.0, 8.0})
            EXPECT_GT(redNear(x, 2), 0) << x;
        for (double x : {22.0, 25.0, 28.0})
            EXPECT_GT(redNear(x, 8), 0) << x;
    }
}
} // namespace

// Qt's debugging hooks (as object inspectors use them): told of every QObject
// made and destroyed.
extern Q_CORE_EXPORT quintptr qtHookData[];

namespace {
constexpr int kAddObjectHook = 3;
constexpr int kRemoveObjectHook = 4;
std::set<QObject*>* liveObjects = nullptr;

// Every object a chart makes goes with it: the view's own first chart too,
// which a chart put in its place would leave behind.
class VclChartObjects : public GuiTest {};

TEST_F(VclChartObjects, AChartLeavesNoObjectBehind)
{
    // A first chart makes what Qt keeps for the whole run (styles, fonts).
    TChart warm{nullptr, "Warm"};
    warm.AddSeries()->AddY(1);
    warm.Flush(); // its view too, which is made at the first flush
    std::set<QObject*> made;
    liveObjects = &made;
    qtHookData[kAddObjectHook] = reinterpret_cast<quintptr>(+[](QObject* object) { liveObjects->insert(object); });
    qtHookData[kRemoveObjectHook] = reinterpret_cast<quintptr>(+[](QObject* object) { liveObjects->erase(object); });
    {
        TChart chart{nullptr, "Chart"};
        chart.AddSeries()->AddY(1);
        chart.Flush();
        EXPECT_FALSE(made.empty());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qtHookData[kAddObjectHook] = 0;
    qtHookData[kRemoveObjectHook] = 0;
    liveObjects = nullptr;
    // Qt's gesture manager keeps the gestures of a view it saw for itself.
    for (QObject* left : made)
        if (!left->inherits("QGesture"))
            ADD_FAILURE() << "left: " << left->metaObject()->className();
}
} // namespace
