/*
 * Turns a pair of sampled signals into ten numbers, a mean and a spread for each of five
 * quantities, and submits them to the checkers. SetSignals supplies the samples; Analyze then
 * restores the variant's settings, computes the parameters of both signals and their phase
 * differences, and only after that passes the values on, fills the table and collects the pass
 * bits. CheckedValue is the single mapping from check id to computed result, shared by the checks
 * and both tables. The derived variants change nothing but the arguments their Reset gives to
 * SetSettings.
 */
#include "MeasureModuleWizard/PeriodicSignalsAnalyzer.h"

#include "MeasureModuleWizard/AnalyserAssert.h"
#include "platform/FormatFloat.h"

namespace {
struct CheckRow {
    std::uint32_t id;
    const char* name;
    const char* mask;
};

// Each id equals its row's position, which FillResultsTable relies on when it indexes this array
// by meanId and spreadId to find a mask. Inserting or reordering rows without renumbering would
// format values with the wrong mask.
const CheckRow kChecks[] = {
    {0, "Амплитуда X, среднее, единиц АЦП", "0.0"},
    {1, "Амплитуда X, СКО, единиц АЦП", "0.000"},
    {2, "Амплитуда Y, среднее, единиц АЦП", "0.0"},
    {3, "Амплитуда Y, СКО, единиц АЦП", "0.000"},
    {4, "Частота X, среднее, Гц", "0.00000"},
    {5, "Частота X, СКО, Гц", "0.00000"},
    {6, "Частота Y, среднее, Гц", "0.00000"},
    {7, "Частота Y, СКО, Гц", "0.00000"},
    {8, "Разность фаз XY, среднее, мкс", "0.00000"},
    {9, "Разность фаз XY, СКО, мкс", "0.00000"},
};

// Results-table rows: caption, then the ids of the mean and the spread.
struct ResultRow {
    const char* caption;
    std::uint32_t meanId;
    std::uint32_t spreadId;
};

const ResultRow kResultRows[] = {
    {"Амплитуда X, ед.АЦП", 0, 1}, {"Амплитуда Y, ед.АЦП", 2, 3}, {"Частота X, Гц", 4, 5},
    {"Частота Y, Гц", 6, 7},       {"Разность фаз XY, мкс", 8, 9},
};

// The doubles the module's sampling clocks give, exactly as written.
constexpr double kSourceSamplingPeriod = 2.1333333333333324e-05;
constexpr double kFilteredSamplingPeriod = 0.0001706666666666666;
constexpr double kOldMmSamplingPeriod = 3.2e-05;
constexpr int kDcSmoothingPasses = 6;
} // namespace

// Virtual dispatch does not reach a derived Reset during base construction, so each variant calls
// its own Reset again in its constructor.
TPeriodicSignalsAnalyzer::TPeriodicSignalsAnalyzer() { TPeriodicSignalsAnalyzer::Reset(); }

void TPeriodicSignalsAnalyzer::SetSettings(double samplingPeriod, bool removeDc)
{
    xSamplingPeriod_ = ySamplingPeriod_ = samplingPeriod;
    removeDc_ = removeDc;
    FillChecksDictionary();
}

void TPeriodicSignalsAnalyzer::Reset() { SetSettings(0.0, false); }

void TSourceSignalsNewMmAnalyzer::Reset() { SetSettings(kSourceSamplingPeriod, false); }

void TFilteredSignalsNewMmAnalyzer::Reset() { SetSettings(kFilteredSamplingPeriod, false); }

void TPeriodicSignalsOldMmAnalyzer::Reset() { SetSettings(kOldMmSamplingPeriod, true); }

void TPeriodicSignalsAnalyzer::SetSignals(const TSignalsList& signals)
{
    if (signals.size() > 2)
        FailAnalyserAssertion("false", "MeasureModuleWizard\\PeriodicSignalsAnalyzer", 31);
    // Both signals are copied before either member changes, so when at() throws for a missing
    // second signal the previous pair stays whole.
    std::vector<double> x = signals.at(0);
    std::vector<double> y = signals.at(1);
    xSamples_ = std::move(x);
    ySamples_ = std::move(y);
}

void TPeriodicSignalsAnalyzer::Analyze()
{
    // Settings go back to the variant's own on every run, so values set earlier through
    // SetSettings do not survive; the samples are kept.
    Reset();
    TSignalParamsCalculator x(xSamples_, xSamplingPeriod_);
    TSignalParamsCalculator y(ySamples_, ySamplingPeriod_);
    if (removeDc_) {
        x.RemoveDcLevel(x.EstimateDcLevel(kDcSmoothingPasses));
        y.RemoveDcLevel(y.EstimateDcLevel(kDcSmoothingPasses));
    }
    xParams_ = x.CalculateSignalParams();
    yParams_ = y.CalculateSignalParams();
    phaseDifferences_ = x.CalculatePhaseDifferences(y);
    // A signal with a sample that is no finite number has no phase to speak of.
    phaseStatistics_ = (x.HasOnlyFiniteSamples() && y.HasOnlyFiniteSamples())
                           ? CalculateStatistics(phaseDifferences_)
                           : NotANumberStatistics();

    // CheckedValue reads the parameters and phase statistics set above, so these calls come last,
    // and the pass bits are collected after the checkers have got their values.
    SetChecksValues();
    FillResultsTable(resultsTable_);
    EvaluateChecks();
}

double TPeriodicSignalsAnalyzer::CheckedValue(std::uint32_t id) const
{
    switch (id) {
    case 0: return xParams_.amplitude.mean;
    case 1: return xParams_.amplitude.standardDeviation;
    case 2: return yParams_.amplitude.mean;
    case 3: return yParams_.amplitude.standardDeviation;
    case 4: return xParams_.frequency.mean;
    case 5: return xParams_.frequency.standardDeviation;
    case 6: return yParams_.frequency.mean;
    case 7: return yParams_.frequency.standardDeviation;
    case 8: return phaseStatistics_.mean;
    // Takes id 9 and also any unlisted id, so a new check needs a case of its own.
    default: return phaseStatistics_.standardDeviation;
    }
}

void TPeriodicSignalsAnalyzer::SetChecksValues()
{
    for (const CheckRow& c : kChecks)
        checkers_.CheckValue(c.id, CheckedValue(c.id));
}

void TPeriodicSignalsAnalyzer::EvaluateChecks()
{
    checkResults_.clear();
    // Two entries per run: the even ids are the means, the odd ones the spreads.
    checkResults_.push_back(PassBits({0, 2, 4, 6, 8}));
    checkResults_.push_back(PassBits({1, 3, 5, 7, 9}));
}

void TPeriodicSignalsAnalyzer::FillResultsTable(TGridContainer& target) const
{
    target.Clear();
    target.SetHeader(MakeRow({"Параметр", "Значение", "СКО"}));
    for (const ResultRow& r : kResultRows)
        target.AddRecord(MakeRow({r.caption, FormatFloat(kChecks[r.meanId].mask, CheckedValue(r.meanId)),
                                  FormatFloat(kChecks[r.spreadId].mask, CheckedValue(r.spreadId))}));
}

void TPeriodicSignalsAnalyzer::FillChecksTable(TGridContainer& target) const
{
    StartChecksTable(target);
    for (const CheckRow& c : kChecks)
        AddChecksRow(target, c.id, "", FormatFloat(c.mask, CheckedValue(c.id)));
}

void TPeriodicSignalsAnalyzer::FillChecksDictionary()
{
    checksDictionary_.Clear();
    for (const CheckRow& c : kChecks)
        checksDictionary_.Add(c.id, c.name);
}
