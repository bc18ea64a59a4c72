// The long soak of the link: 10,000 poll cycles of parameters of set 10
// against the simulator at 5% random faults of every kind (delays beyond the
// answer time-out included), with the device unplugged for 5 s halfway and
// the port opened again by its name. It runs once; the counters are the
// result: wrong_values must be 0, lost_port_lines 1, served_after_replug 1.
// KANTRELO_SOAK_CYCLES shortens or lengthens the run, KANTRELO_SOAK_FAULTS sets
// the chance of a fault (0.05), KANTRELO_SOAK_SEED the seed (2026);
// KANTRELO_SOAK_DELAYS=150,400 puts replies delayed that many milliseconds in
// place of the default delays, and KANTRELO_SOAK_KINDS=delays leaves only the
// delays; KANTRELO_SOAK_ONE_READ=1 reads each parameter by a run of its own,
// as a page click does, and KANTRELO_SOAK_UNPLUG=0 leaves the device plugged
// in (else it is away that many seconds, 5). It also gives the values read a minute, the longest request (all its
// attempts) and how many requests took longer than their budget and a second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>
#include <unistd.h>

#include "LinkSoak.h"

namespace {

// The fault kinds the variables choose.
std::vector<devsim::Fault> FaultsChosen()
{
    const char* delays = std::getenv("KANTRELO_SOAK_DELAYS");
    const char* kinds = std::getenv("KANTRELO_SOAK_KINDS");
    const bool onlyDelays = kinds != nullptr && std::string(kinds) == "delays";
    if (delays == nullptr && !onlyDelays)
        return {}; // the soak's own choice
    std::vector<devsim::Fault> faults;
    for (const devsim::Fault& f : linksoak::AllFaultKinds())
        if (f.kind != devsim::FaultKind::Delay && !onlyDelays)
            faults.push_back(f);
        else if (f.kind == devsim::FaultKind::Delay && delays == nullptr)
            faults.push_back(f);
    for (const char* at = delays; at != nullptr && *at != '\0';) {
        char* end = nullptr;
        const long ms = std::strtol(at, &end, 10);
        if (end == at)
            break;
        faults.push_back(devsim::Fault::Delay(std::chrono::milliseconds(ms)));
        at = *end == ',' ? end + 1 : end;
    }
    return faults;
}

void LinkSoak(benchmark::State& state)
{
    const char* cycles = std::getenv("KANTRELO_SOAK_CYCLES");
    const char* faults = std::getenv("KANTRELO_SOAK_FAULTS");
    const char* seed = std::getenv("KANTRELO_SOAK_SEED");
    const auto folder = std::filesystem::temp_directory_path() / ("kantrelo-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    linksoak::SoakOptions options;
    options.cycles = cycles != nullptr ? static_cast<unsigned>(std::strtoul(cycles, nullptr, 10)) : 10'000;
    options.faultProbability = faults != nullptr ? std::strtod(faults, nullptr) : 0.05;
    options.seed = seed != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10)) : 2026;
    options.faults = FaultsChosen();
    const char* unplug = std::getenv("KANTRELO_SOAK_UNPLUG");
    options.unplugFor = std::chrono::seconds(unplug != nullptr ? std::strtoul(unplug, nullptr, 10) : 5);
    options.linkPath = folder / "flowmeter";
    const char* oneRead = std::getenv("KANTRELO_SOAK_ONE_READ");
    options.oneReadRuns = oneRead != nullptr && std::string(oneRead) == "1";
    linksoak::SoakReport report;
    for (auto _ : state)
        report = linksoak::RunLinkSoak(options);
    std::filesystem::remove_all(folder);
    state.counters["cycles"] = static_cast<double>(report.cycles);
    state.counters["requests"] = static_cast<double>(report.requests);
    state.counters["answered"] = static_cast<double>(report.answered);
    state.counters["values_checked"] = static_cast<double>(report.valuesChecked);
    state.counters["wrong_values"] = static_cast<double>(report.wrongValues);
    state.counters["port_lost_results"] = static_cast<double>(report.portLostResults);
    state.counters["lost_port_lines"] = static_cast<double>(report.lostPortLines.size());
    state.counters["served_after_replug"] = report.servedAfterReplug ? 1 : 0;
    const double minutes = static_cast<double>(report.elapsed.count()) / 60000.0;
    state.counters["values_a_minute"] = minutes > 0 ? static_cast<double>(report.valuesChecked) / minutes : 0;
    state.counters["longest_read_ms"] = static_cast<double>(report.longestRead.count());
    state.counters["reads_over_budget_1s"] = static_cast<double>(report.readsOverBudget);
    state.counters["failed_attempts"] = static_cast<double>(report.failedAttempts);
    state.counters["failed_cycles"] = static_cast<double>(report.failedCycles);
    for (const std::string& line : report.wrongExamples)
        std::cerr << "wrong: " << line << "\n";
}
BENCHMARK(LinkSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
