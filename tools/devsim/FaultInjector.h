#pragma once
// Chooses the fault for each request addressed to the simulator: first the
// faults queued on demand, one per request, then, when enabled, a random one
// drawn from a seeded generator so that a failing run can be repeated.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "Fault.h"

namespace devsim {

struct RandomFaults {
    std::uint32_t seed = 1;
    double probability = 0.0;     // chance that a request gets a fault
    std::vector<Fault> choices;   // drawn with equal weight; empty: every kind but Delay
};

class FaultInjector {
public:
    void Queue(const Fault& fault, int requests = 1);
    void SetRandom(const RandomFaults& random);
    void Clear();

    // The fault for the next request (None when it is to be served as is).
    Fault Next();

private:
    std::deque<Fault> queued_;
    RandomFaults random_;
    std::mt19937 generator_{1};
};

} // namespace devsim
