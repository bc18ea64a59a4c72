#pragma once
// Polls parameters of description set 10 through the worker's poll plan from
// the flowmeter simulator while the simulator injects random faults, and
// checks every value the plan reports as read against the simulator's own
// (the values hold still and differ from parameter to parameter, so a reply
// stored under the wrong request shows). Halfway it can take the device away
// for a while, as an unplugged adapter does, and bring it back on the same
// link path; the soak then opens the port again by its name, as going on line
// does. The calling thread is the main thread for the run.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Fault.h"

namespace linksoak {

struct SoakOptions {
    unsigned cycles = 100;
    unsigned parameters = 22;
    double faultProbability = 0.05;
    std::uint32_t seed = 1;
    // Empty: every kind, with delays below, just above and well above the time-out.
    std::vector<devsim::Fault> faults;
    // Zero: no unplug. Otherwise the device is away this long halfway through.
    std::chrono::milliseconds unplugFor{0};
    std::filesystem::path linkPath; // the simulator's link; required
    // Each parameter read by a run of its own, as a page click reads one
    // (ModbusCommunicator::ReadParam over the operation plan): a cycle is one
    // such read of each parameter, and each run ends with its closing listen.
    bool oneReadRuns = false;
};

struct SoakReport {
    std::uint64_t cycles = 0;
    std::uint64_t requests = 0;      // poll requests of all cycles
    std::uint64_t answered = 0;      // of them ended with a good reply
    std::uint64_t valuesChecked = 0; // parameter values compared
    std::uint64_t wrongValues = 0;   // values unlike the device's
    std::uint64_t portLostResults = 0;
    std::vector<std::string> lostPortLines; // journal lines of a lost port
    bool servedAfterReplug = false;  // a cycle after the port was opened again was answered in full
    std::chrono::milliseconds elapsed{0};       // the whole run
    std::chrono::milliseconds longestRead{0};   // one request, all its attempts
    std::uint64_t readsOverBudget = 0;          // requests that took longer than their budget and a second
    std::uint64_t failedAttempts = 0;           // attempts the worker counted unanswered
    std::uint64_t failedCycles = 0;             // cycles with a request, or a one-read run, given up
    std::vector<std::string> wrongExamples; // the first few wrong values, for the failure message
};

// The fault choices of a default soak, for a link at 115200 baud with an
// answer time-out of 100 ms.
std::vector<devsim::Fault> AllFaultKinds();

SoakReport RunLinkSoak(const SoakOptions& options);

} // namespace linksoak
