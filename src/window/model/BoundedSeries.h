#pragma once
// Live grids and trend charts run for as long as polling does, a day or more:
// each keeps a bounded amount, so memory stays flat. A chart keeps the points
// of its time window, a grid a fixed number of data rows.
#include <cstddef>
#include <deque>
#include <string>

// Three minutes as a date-time span (days).
constexpr double kChartTimeWindow = 3.0 / 1440.0;
// The trend charts' time labels split the window into minutes.
constexpr int kChartTimeSteps = 3;
// Data rows a live grid keeps: over 5 hours of 1 s polling.
constexpr std::size_t kGridRowCap = 20000;

struct ChartPoint {
    double x = 0; // date-time
    double y = 0;
};

class TimeWindowSeries {
public:
    explicit TimeWindowSeries(double window = kChartTimeWindow) : window_(window) {}

    // Adds the point unless its value is not a number; then drops the points
    // that have left the window ending at x. Returns how many points were
    // dropped from the front, for the chart's series to follow.
    std::size_t Add(double x, double y, bool* added = nullptr);
    // Adds the point unless its value is not a number, dropping nothing.
    bool Append(double x, double y);
    // Drops the points before `left`; returns how many.
    std::size_t DropBefore(double left);
    void Clear() { points_.clear(); }
    const std::deque<ChartPoint>& Points() const { return points_; }

private:
    double window_;
    std::deque<ChartPoint> points_;
};

// How many of the oldest data rows go so that `rows` (after the new one was
// added) stays within `cap`.
constexpr std::size_t RowsToDrop(std::size_t rows, std::size_t cap = kGridRowCap)
{
    return rows > cap ? rows - cap : 0;
}

// The bottom axis of the trend charts: the window from the first point until
// it is full, then the window and one step more, ending at the first step at
// or after now. The axis thus moves by whole label steps (a third of the
// window, a minute), rarely rather than every cycle, as each move lays its labels out
// again, and it always shows at least the last window. `ticks` counts its
// labels, both ends included.
struct AxisRange {
    double min = 0;
    double max = 0;
    int ticks = 0;
};
AxisRange ChartAxisRange(double startTime, double now, double window = kChartTimeWindow);

// A chart title with the unit: "title, unit", or, when the title already holds
// a comma, everything up to the character after it followed by the new unit.
std::string ComposeChartTitle(const std::string& title, const std::string& unit);
