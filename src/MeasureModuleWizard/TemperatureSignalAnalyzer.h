#pragma once
// Stage 5: the sensor temperature judged by its mean and spread, and the
// temperature converter by the four error bits of its status words.
#include <string>
#include <vector>

#include "MeasureModuleWizard/Analyzer.h"
#include "MeasureModuleWizard/SignalStatistics.h"

// Each flag stays true while no status word had its bit clear.
struct tTemperatureAdcErrors {
    bool tc = true; // 0x04
    bool ro = true; // 0x08
    bool ug = true; // 0x10
    bool ts = true; // 0x20
};

class TemperatureSignalAnalyzer : public TAnalyzer {
public:
    TemperatureSignalAnalyzer();

    void Reset() override;
    // Exactly the temperatures (°C) and the converter status words.
    void SetSignals(const TSignalsList& signals) override;
    void Analyze() override;

    void SetChecksValues() override;
    void EvaluateChecks() override;
    void FillResultsTable(TGridContainer& target) const override;
    void FillChecksTable(TGridContainer& target) const override;
    void FillChecksDictionary() override;

    bool AdcState() const { return adcState_; }
    // The names of the cleared flags in flag order, or "Нет".
    std::string AdcErrorsText() const;

private:
    std::vector<double> temperatures_;
    tSignalStatistics statistics_;
    std::vector<double> statusWords_;
    tTemperatureAdcErrors adcFlags_;
    bool adcState_ = true;
};
