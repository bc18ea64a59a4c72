/*
 * Keeps chart points within a sliding time window and works out the chart's time axis and title.
 */
#include "window/model/BoundedSeries.h"

#include <cmath>

std::size_t TimeWindowSeries::Add(double x, double y, bool* added)
{
    const bool take = Append(x, y);
    if (added != nullptr)
        *added = take;
    // Old points are dropped even when the new one was refused for a NaN y; a NaN x drops nothing.
    return DropBefore(x - window_);
}

bool TimeWindowSeries::Append(double x, double y)
{
    const bool take = !std::isnan(y) && !std::isnan(x);
    if (take)
        points_.push_back({x, y});
    return take;
}

std::size_t TimeWindowSeries::DropBefore(double left)
{
    std::size_t dropped = 0;
    // Only the front is tested, so points must arrive in ascending x. A point exactly on the edge
    // stays.
    while (!points_.empty() && points_.front().x < left) {
        points_.pop_front();
        ++dropped;
    }
    return dropped;
}

AxisRange ChartAxisRange(double startTime, double now, double window)
{
    const double step = window / kChartTimeSteps;
    // A date-time is some 45000 days: a hair of rounding must not cost a step.
    const double steps = std::ceil((now - startTime - window) / step - 1e-6);
    if (!(steps >= 1))
        return {startTime, startTime + window, kChartTimeSteps + 1};
    const double max = startTime + window + steps * step;
    // The range is one step wider than the window, hence the extra mark.
    return {max - window - step, max, kChartTimeSteps + 2};
}

std::string ComposeChartTitle(const std::string& title, const std::string& unit)
{
    const std::size_t comma = title.find(',');
    if (comma == std::string::npos)
        return title + ", " + unit;
    // Keeps the comma and the character after it: "Flow, kg/h" with "t/h" gives "Flow, t/h".
    return title.substr(0, comma + 2) + unit;
}
