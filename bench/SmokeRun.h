#pragma once
// A smoke run (KANTRELO_BENCH_SMOKE set and not 0) goes through a benchmark's
// code once, as the test command does to keep the benchmarks working; its
// figures mean nothing and nothing is judged by them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string_view>

inline bool SmokeRun()
{
    const char* value = std::getenv("KANTRELO_BENCH_SMOKE");
    return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

// The iterations a measurement takes, or one in a smoke run.
inline benchmark::IterationCount Rounds(benchmark::IterationCount measured) { return SmokeRun() ? 1 : measured; }
