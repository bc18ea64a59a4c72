// Start-up loads every description set that a supported-version row names,
// once each in table order; the budget for all of it is 20 ms.
#include <benchmark/benchmark.h>

#include "device/DspParametersDescription.h"
#include "device/SupportedVersions.h"
#include "device/TavrinParametersDescription.h"

namespace {

void BM_LoadAllDescriptionSets(benchmark::State& state)
{
    TTavrinParametersDescription pm;
    TDspParametersDescription dsp;
    for (auto _ : state) {
        LoadAllDescriptionSets(pm, dsp);
        benchmark::DoNotOptimize(pm.GetLastParam());
        benchmark::DoNotOptimize(dsp.GetLastParam());
    }
    state.SetLabel("budget 20 ms");
}
BENCHMARK(BM_LoadAllDescriptionSets)->Unit(benchmark::kMillisecond);

void BM_LoadSet10(benchmark::State& state)
{
    TTavrinParametersDescription pm;
    for (auto _ : state) {
        pm.LoadDescription(10);
        benchmark::DoNotOptimize(pm.GetLastParam());
    }
}
BENCHMARK(BM_LoadSet10)->Unit(benchmark::kMicrosecond);

} // namespace

