#pragma once
// Stage 7: how the drive-amplitude regulator answers a step of its set point.
// For the amplitude and the period telemetry it finds where the response has
// settled, and judges the settled mean and spread, the rise time and the
// overshoot.
#include <cstdint>
#include <string>

#include "MeasureModuleWizard/Analyzer.h"
#include "MeasureModuleWizard/EstablishedSignal.h"

// What the analysis of one response could make of it.
enum class StepResponseState {
    Analysed,
    TooShort,  // no more samples than the smoothing window: nothing settles
    NotFinite, // a sample that is not a finite number
};

class TAmpRegDynamicAnalyzer : public TAnalyzer {
public:
    // The smoothing window of the settling search, in samples.
    static constexpr std::uint32_t kAverageWidth = 64;

    TAmpRegDynamicAnalyzer();

    void Reset() override;
    // Exactly "AmplitudeX" and "PeriodXMax".
    void SetSignals(const TSignalsList& signals) override;
    void Analyze() override;

    void SetChecksValues() override;
    void EvaluateChecks() override;
    void FillResultsTable(TGridContainer& target) const override;
    void FillChecksTable(TGridContainer& target) const override;
    void FillChecksDictionary() override;

    const TEstablishedSignal& AmplitudeSettled() const { return amplitudeSettled_; }
    const TEstablishedSignal& PeriodSettled() const { return periodSettled_; }
    StepResponseState AmplitudeState() const { return amplitudeState_; }
    StepResponseState PeriodState() const { return periodState_; }

private:
    struct Quantities {
        double mean, spread, riseTime, overshoot; // not numbers when the response was not analysed
    };
    // Finds the settled part of `response` (whose peaks it records) into `settled`.
    static StepResponseState FindSettledPart(TRealSignal& response, TEstablishedSignal& settled);
    static Quantities QuantitiesOf(const TRealSignal& response, const TEstablishedSignal& settled,
                                   StepResponseState state);
    Quantities AmplitudeQuantities() const;
    Quantities PeriodQuantities() const;

    TEstablishedSignal amplitudeSettled_;
    TRealSignal period_;
    TEstablishedSignal periodSettled_;
    StepResponseState amplitudeState_ = StepResponseState::TooShort;
    StepResponseState periodState_ = StepResponseState::TooShort;
};
