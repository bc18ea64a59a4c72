// A day of 1 s polling into the bounded live views: the six trend series and a
// live grid of seven columns. The counters show what stays in memory at the
// end; it is the same after an hour as after a day.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "pages/model/BoundedSeries.h"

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

} // namespace
