// The long soak of the link: 10,000 poll cycles of parameters of set 10
// against the simulator at 5% random faults of every kind (delays beyond the
// answer time-out included), with the device unplugged for 5 s halfway and
// the port opened again by its name. It runs once; the counters are the
// result: wrong_values must be 0, lost_port_lines 1, served_after_replug 1.
// KANTRELO_SOAK_CYCLES shortens or lengthens the run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "LinkSoak.h"

namespace {

void LinkSoak(benchmark::State& state)
{
    const char* cycles = std::getenv("KANTRELO_SOAK_CYCLES");
    const auto folder = std::filesystem::temp_directory_path() / ("kantrelo-soak-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    linksoak::SoakOptions options;
    options.cycles = cycles != nullptr ? static_cast<unsigned>(std::strtoul(cycles, nullptr, 10)) : 10'000;
    options.faultProbability = 0.05;
    options.seed = 2026;
    options.unplugFor = std::chrono::seconds(5);
    options.linkPath = folder / "flowmeter";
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
    for (const std::string& line : report.wrongExamples)
        std::cerr << "wrong: " << line << "\n";
}
BENCHMARK(LinkSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
