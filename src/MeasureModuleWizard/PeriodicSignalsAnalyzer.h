#pragma once
// Stages 3 and 4: the two coil signals X and Y judged by amplitude, frequency
// and phase difference, each by mean and spread over the half waves. The
// variants differ only in the sampling period and in removing a DC level first.
#include <vector>

#include "MeasureModuleWizard/Analyzer.h"
#include "MeasureModuleWizard/SignalParamsCalculator.h"

class TPeriodicSignalsAnalyzer : public TAnalyzer {
public:
    TPeriodicSignalsAnalyzer();

    void Reset() override;
    // Exactly the X and the Y signal.
    void SetSignals(const TSignalsList& signals) override;
    void Analyze() override;

    void SetChecksValues() override;
    void EvaluateChecks() override;
    void FillResultsTable(TGridContainer& target) const override;
    void FillChecksTable(TGridContainer& target) const override;
    void FillChecksDictionary() override;

    const tSignalParams& XParams() const { return xParams_; }
    bool RemovesDc() const { return removeDc_; }

protected:
    void SetSettings(double samplingPeriod, bool removeDc);

private:
    double CheckedValue(std::uint32_t id) const;

    std::vector<double> xSamples_;
    std::vector<double> ySamples_;
    double xSamplingPeriod_ = 0.0;
    double ySamplingPeriod_ = 0.0;
    tSignalParams xParams_;
    tSignalParams yParams_;
    bool removeDc_ = false;
    std::vector<double> phaseDifferences_;
    tSignalStatistics phaseStatistics_;
};

// Stage 3, new measuring modules: the source signals at about 46875 samples/s.
class TSourceSignalsNewMmAnalyzer : public TPeriodicSignalsAnalyzer {
public:
    TSourceSignalsNewMmAnalyzer() { Reset(); }
    void Reset() override;
};

// Stage 4, new measuring modules: the filtered signals at about 5859.375 samples/s.
class TFilteredSignalsNewMmAnalyzer : public TPeriodicSignalsAnalyzer {
public:
    TFilteredSignalsNewMmAnalyzer() { Reset(); }
    void Reset() override;
};

// Stages 3 and 4 of the old measuring module (board 6130): 31250 samples/s,
// with the DC level removed before the crossings are sought.
class TPeriodicSignalsOldMmAnalyzer : public TPeriodicSignalsAnalyzer {
public:
    TPeriodicSignalsOldMmAnalyzer() { Reset(); }
    void Reset() override;
};
