#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <cmath>
#include <set>

#include "gui/GuiTestApp.h"
#include "platform/DateTime.h"
#include "platform/vcl/Chart.h"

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
        for (QGraphicsItem* item : chart.scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
                ++labels;
                const QString shown = text->toPlainText();
                EXPECT_FALSE(shown.contains(QStringLiteral("...")) || shown.contains(QChar(0x2026)))
                    << (empty ? "empty: " : "with data: ") << shown.toStdString();
            }
        EXPECT_GE(labels, 4) << "both axes keep labels";
    }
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
    TChart{nullptr, "Warm"}.AddSeries()->AddY(1);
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
