// Budget: analysing a captured 1000-sample signal pair takes under 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "MeasureModuleWizard/AmpRegDynamicAnalyzer.h"
#include "MeasureModuleWizard/PeriodicSignalsAnalyzer.h"
#include "MeasureModuleWizard/SingleSignalElementaryAnalyzer.h"

namespace {

constexpr std::size_t kSamples = 1000;
constexpr double kPi = 3.14159265358979323846;

std::vector<double> Coil(double samplesPerPeriod, double phase)
{
    std::vector<double> x(kSamples);
    for (std::size_t i = 0; i < kSamples; ++i)
        x[i] = 1e6 * std::sin(2 * kPi * (static_cast<double>(i) + phase) / samplesPerPeriod) +
               30 * std::sin(static_cast<double>(i) * 2.399963);
    return x;
}

std::vector<double> StepResponse()
{
    std::vector<double> x(kSamples, 2e5);
    // The step joins the level before it without a jump: at i = 30, t is 0 and the value is 1e6 -
    // 8e5 = 2e5. It then rings around 1e6, and at t = 100 the cosine is -1, giving about 1.03e6.
    for (std::size_t i = 30; i < kSamples; ++i) {
        const double t = static_cast<double>(i - 30);
        x[i] = 1e6 - 8e5 * std::exp(-t / 30) * std::cos(2 * kPi * t / 200);
    }
    return x;
}

// Gives ids 0 to ids - 1 a range far wider than the signals' amplitude of about 1e6.
TCheckers AnyValue(std::uint32_t ids)
{
    TCheckers checkers;
    for (std::uint32_t id = 0; id < ids; ++id)
        checkers.AddChecker(id, TRangeChecker(-1e9, 1e9));
    return checkers;
}

template <class Analyzer>
void AnalysePair(benchmark::State& state, const TSignalsList& signals, std::uint32_t checks)
{
    Analyzer analyzer;
    analyzer.SetCheckers(AnyValue(checks));
    // The analyzer and its checkers are set up once, untimed; handing over the signals and filling
    // fresh tables count in each iteration.
    for (auto _ : state) {
        analyzer.SetSignals(signals);
        analyzer.Analyze();
        TGridContainer results, report;
        analyzer.GetResultsTable(results);
        analyzer.GetReport(report);
        benchmark::DoNotOptimize(report);
    }
}

void BM_SourceSignalsPair(benchmark::State& state)
{
    AnalysePair<TSourceSignalsNewMmAnalyzer>(state, {Coil(312.5, 0.25), Coil(312.5, 0.0)}, 10);
}
BENCHMARK(BM_SourceSignalsPair);

void BM_FilteredSignalsPair(benchmark::State& state)
{
    AnalysePair<TFilteredSignalsNewMmAnalyzer>(state, {Coil(39.0625, 0.25), Coil(39.0625, 0.2)}, 10);
}
BENCHMARK(BM_FilteredSignalsPair);

void BM_OldModuleSignalsPairWithDcRemoval(benchmark::State& state)
{
    AnalysePair<TPeriodicSignalsOldMmAnalyzer>(state, {Coil(208.3, 0.25), Coil(208.3, 0.1)}, 10);
}
BENCHMARK(BM_OldModuleSignalsPairWithDcRemoval);

void BM_AmplitudeRegulatorStepPair(benchmark::State& state)
{
    AnalysePair<TAmpRegDynamicAnalyzer>(state, {StepResponse(), StepResponse()}, 8);
}
BENCHMARK(BM_AmplitudeRegulatorStepPair);

void BM_PhaseRegulatorSignal(benchmark::State& state)
{
    // The list holds one signal here, of 1000 / 50 = 20 whole periods.
    AnalysePair<TPhaseRegulatorAnalyzer>(state, {Coil(50, 0.25)}, 2);
}
BENCHMARK(BM_PhaseRegulatorSignal);

} // namespace
