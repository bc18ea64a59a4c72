#pragma once
// A value that follows the local time zone (such as the epoch time of a local
// midnight), worked out again at most once per second of the wall clock.
// Working it out asks the C library for the zone, which re-reads the zone file
// each time; a chart that converts every point and axis end would do that a
// hundred times a second. Once a second still follows a change of the zone
// within the same second as the charts' own polling would.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class PerSecondValue {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    explicit PerSecondValue(std::function<double()> compute, Clock clock = std::chrono::system_clock::now)
        : compute_(std::move(compute)), clock_(std::move(clock))
    {
    }

    double Get()
    {
        const auto second = std::chrono::floor<std::chrono::seconds>(clock_().time_since_epoch()).count();
        if (!value_ || second != second_) {
            value_ = compute_();
            second_ = second;
        }
        return *value_;
    }

private:
    std::function<double()> compute_;
    Clock clock_;
    std::optional<double> value_;
    std::int64_t second_ = 0;
};
