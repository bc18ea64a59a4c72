#pragma once
// Moves the measured values a little with every request the device serves, so
// that polls see them change: mass flow, density, temperature and the tube
// frequency (and the flows that follow from them), and the six ADC codes.
// Driven by a request count, not the clock, so that runs repeat exactly.
#include <cstdint>

namespace devsim {

class FlowmeterModel;

struct LiveBase {
    double massFlow = 1200.0;    // kg/h
    double density = 998.2;      // kg/m3
    double temperature = 21.5;   // degrees C
    double frequency = 145.0;    // Hz
};

class LiveValues {
public:
    explicit LiveValues(const LiveBase& base = {}) : base_(base) {}

    void Advance(FlowmeterModel& model);
    std::uint64_t Ticks() const { return ticks_; }

private:
    LiveBase base_;
    std::uint64_t ticks_ = 0;
};

} // namespace devsim
