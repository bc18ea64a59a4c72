#include "window/model/BoundedSeries.h"

#include <cmath>

std::size_t TimeWindowSeries::Add(double x, double y, bool* added)
{
    const bool take = !std::isnan(y) && !std::isnan(x);
    if (added != nullptr)
        *added = take;
    if (take)
        points_.push_back({x, y});
    std::size_t dropped = 0;
    const double oldest = x - window_;
    while (!points_.empty() && points_.front().x < oldest) {
        points_.pop_front();
        ++dropped;
    }
    return dropped;
}

AxisRange ChartAxisRange(double startTime, double now, double window)
{
    if (now - startTime >= window)
        return {now - window, now};
    return {startTime, startTime + window};
}

std::string ComposeChartTitle(const std::string& title, const std::string& unit)
{
    const std::size_t comma = title.find(',');
    if (comma == std::string::npos)
        return title + ", " + unit;
    return title.substr(0, comma + 2) + unit;
}
