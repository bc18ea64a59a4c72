#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "window/model/BoundedSeries.h"

namespace {
constexpr double kSecond = 1.0 / 86400.0;
}

TEST(TimeWindowSeries, PointsLeavingTheWindowAreDroppedAndNanSkipped)
{
    TimeWindowSeries series;
    const double start = 45000.5; // some day at noon
    bool added = false;
    for (int s = 0; s <= 180; ++s)
        EXPECT_EQ(series.Add(start + s * kSecond, s, &added), 0u) << s;
    EXPECT_EQ(series.Points().size(), 181u); // 0 s to 180 s: exactly the window
    EXPECT_EQ(series.Add(start + 181 * kSecond, std::nan(""), &added), 1u);
    EXPECT_FALSE(added);
    EXPECT_EQ(series.Points().front().y, 1.0);
    EXPECT_EQ(series.Add(start + 600 * kSecond, 5.0, &added), 180u); // a long pause empties the rest
    EXPECT_TRUE(added);
    EXPECT_EQ(series.Points().size(), 1u);
}

TEST(TimeWindowSeries, ADayOfPollingKeepsOnlyTheWindow)
{
    TimeWindowSeries series;
    std::size_t most = 0;
    for (int s = 0; s < 86400; ++s) {
        series.Add(45000.0 + s * kSecond, s);
        most = std::max(most, series.Points().size());
    }
    EXPECT_LE(most, 181u);
}

TEST(BoundedGrid, TheOldestRowsGoPastTheCap)
{
    EXPECT_EQ(RowsToDrop(10, 20), 0u);
    EXPECT_EQ(RowsToDrop(20, 20), 0u);
    EXPECT_EQ(RowsToDrop(21, 20), 1u);
    EXPECT_EQ(RowsToDrop(kGridRowCap + 1), 1u);
}

TEST(ChartAxis, FirstTheWindowFromTheStartThenWholeLabelStepsOverTheLastThreeMinutes)
{
    const double start = 45000.0 + 10.0 / 24.0; // 10:00:00
    const double step = kChartTimeWindow / kChartTimeSteps;
    for (int second : {0, 60, 180}) {
        const AxisRange r = ChartAxisRange(start, start + second * kSecond);
        EXPECT_EQ(r.min, start) << second;
        EXPECT_EQ(r.max, start + kChartTimeWindow) << second;
        EXPECT_EQ(r.ticks, kChartTimeSteps + 1) << second;
    }
    // Past the window, at every second of a quarter of an hour and at a
    // millisecond past a step: the axis stands on whole steps from the start,
    // shows the newest point and at least the last three minutes, and spans
    // one step more, with a label on each step.
    std::vector<double> moments;
    for (int second = 181; second < 1080; ++second)
        moments.push_back(start + second * kSecond);
    moments.push_back(start + kChartTimeWindow + 2 * step + 0.001 * kSecond);
    moments.push_back(start + kChartTimeWindow + 2 * step);
    for (const double now : moments) {
        const AxisRange r = ChartAxisRange(start, now);
        const double steps = (r.min - start) / step;
        EXPECT_NEAR(steps, std::round(steps), 1e-6) << (now - start) / kSecond;
        EXPECT_NEAR(r.max - r.min, kChartTimeWindow + step, 1e-9);
        EXPECT_EQ(r.ticks, kChartTimeSteps + 2);
        EXPECT_GE(r.max, now - 1e-9) << (now - start) / kSecond;
        EXPECT_LT(r.max - now, step) << (now - start) / kSecond;
        EXPECT_LE(r.min, now - kChartTimeWindow + 1e-9) << (now - start) / kSecond;
    }
    // A millisecond past a step takes the next one; the step itself does not.
    EXPECT_NEAR(ChartAxisRange(start, moments.back()).max, start + kChartTimeWindow + 2 * step, 1e-9);
    EXPECT_NEAR(ChartAxisRange(start, moments[moments.size() - 2]).max, start + kChartTimeWindow + 3 * step, 1e-9);
}

TEST(TimeWindowSeries, AppendKeepsEverythingUntilDroppedBeforeAnEdge)
{
    TimeWindowSeries series;
    for (int s = 0; s < 300; ++s)
        EXPECT_TRUE(series.Append(45000.0 + s * kSecond, s));
    EXPECT_FALSE(series.Append(45000.0 + 300 * kSecond, std::nan("")));
    EXPECT_EQ(series.Points().size(), 300u);
    EXPECT_EQ(series.DropBefore(45000.0 + 45 * kSecond), 45u);
    EXPECT_EQ(series.Points().front().y, 45.0);
    EXPECT_EQ(series.DropBefore(45000.0 + 45 * kSecond), 0u);
}

TEST(ChartTitle, TheUnitIsAddedOnceAndThenReplaced)
{
    const std::string first = ComposeChartTitle("Массовый расход", "т/ч");
    EXPECT_EQ(first, "Массовый расход, т/ч");
    EXPECT_EQ(ComposeChartTitle(first, "кг/ч"), "Массовый расход, кг/ч");
}
