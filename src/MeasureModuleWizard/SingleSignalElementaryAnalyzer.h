#pragma once
// One captured signal judged by its mean and its spread: the drive output of
// the static amplitude regulator (stage 6) and the feedback error of the phase
// regulator (stage 8). The two differ only in the labels and masks of their tables.
#include <string>
#include <vector>

#include "MeasureModuleWizard/Analyzer.h"
#include "MeasureModuleWizard/SignalStatistics.h"

class TSingleSignalElementaryAnalyzer : public TAnalyzer {
public:
    TSingleSignalElementaryAnalyzer();

    void Reset() override;
    // Exactly one signal.
    void SetSignals(const TSignalsList& signals) override;
    void Analyze() override;

    void SetChecksValues() override;
    void EvaluateChecks() override;
    void FillResultsTable(TGridContainer& target) const override;
    void FillChecksTable(TGridContainer& target) const override;
    void FillChecksDictionary() override;

    const tSignalStatistics& Statistics() const { return statistics_; }

protected:
    struct Labels {
        const char* meanCaption;
        const char* spreadCaption;
        const char* checksSuffix;
        const char* meanMask;
        const char* spreadMask;
    };
    virtual const Labels& TableLabels() const;

private:
    std::vector<double> samples_;
    tSignalStatistics statistics_;
};

// The base's tables are the static regulator's: plain captions, no unit suffix.
class TAmplitudeRegulatorStaticAnalyzer : public TSingleSignalElementaryAnalyzer {};

class TPhaseRegulatorAnalyzer : public TSingleSignalElementaryAnalyzer {
protected:
    const Labels& TableLabels() const override;
};
