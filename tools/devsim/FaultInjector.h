#pragma once
// Chooses the fault for each request addressed to the simulator: a fault set
// for a register, on every read that covers it; then the faults queued on
// demand, one per request; then a fault set for the request's function; then,
// when enabled, a random one drawn from a seeded generator so that a failing
// run can be repeated.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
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
    // Every function-3 read whose registers include `reg`, until Clear.
    void SetForRegister(std::uint32_t reg, const Fault& fault);
    // Every request of `function` that no queued fault takes, until Clear.
    void SetForFunction(std::uint8_t function, const Fault& fault);
    void Clear();

    // The fault for the next request (None when it is to be served as is).
    Fault Next();
    // The same for the request `pdu` (function code onward).
    Fault Next(std::span<const std::uint8_t> pdu);

private:
    // Runs of one fault, each with the requests it still covers: queuing a
    // fault for a million requests costs no more than for one, so that the
    // simulator, whose lock is held meanwhile, goes on answering at its pace.
    struct Run {
        Fault fault;
        int left = 0;
    };
    std::deque<Run> queued_;
    RandomFaults random_;
    std::optional<std::pair<std::uint32_t, Fault>> forRegister_;
    std::map<std::uint8_t, Fault> forFunction_;
    std::mt19937 generator_{1};
};

} // namespace devsim
