#include <gtest/gtest.h>

#include <cmath>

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

TEST(ChartAxis, FirstTheWindowFromTheStartThenTheLastThreeMinutes)
{
    const double start = 45000.0 + 10.0 / 24.0; // 10:00:00
    AxisRange r = ChartAxisRange(start, start + 60 * kSecond);
    EXPECT_EQ(r.min, start);
    EXPECT_EQ(r.max, start + kChartTimeWindow);
    r = ChartAxisRange(start, start + 200 * kSecond);
    EXPECT_NEAR(r.max - r.min, kChartTimeWindow, 1e-9);
    EXPECT_EQ(r.max, start + 200 * kSecond);
}

TEST(ChartTitle, TheUnitIsAddedOnceAndThenReplaced)
{
    const std::string first = ComposeChartTitle("Массовый расход", "т/ч");
    EXPECT_EQ(first, "Массовый расход, т/ч");
    EXPECT_EQ(ComposeChartTitle(first, "кг/ч"), "Массовый расход, кг/ч");
}
