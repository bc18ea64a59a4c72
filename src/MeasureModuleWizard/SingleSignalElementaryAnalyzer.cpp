/*
 * Judges one signal by its mean and standard deviation. After SetSignals, Analyze computes the
 * statistics, hands them to the checkers, fills the results table and finally condenses the checks
 * into one result. The tables take their captions and number masks from the virtual TableLabels,
 * which is all the phase regulator's variant replaces.
 */
#include "MeasureModuleWizard/SingleSignalElementaryAnalyzer.h"

#include "MeasureModuleWizard/AnalyserAssert.h"
#include "MeasureModuleWizard/SignalParamsCalculator.h"
#include "platform/FormatFloat.h"

namespace {
// The same ids link the dictionary, the checkers, the pass bits and the table rows, and must match
// those in kStaticRows and kPhaseRows of StageCheckers.cpp.
enum : std::uint32_t { kMeanId = 0, kSpreadId = 1 };
} // namespace

// While the constructor runs, virtual calls resolve to this class, so a derived override of Reset
// or FillChecksDictionary would not take part.
TSingleSignalElementaryAnalyzer::TSingleSignalElementaryAnalyzer() { TSingleSignalElementaryAnalyzer::Reset(); }

void TSingleSignalElementaryAnalyzer::Reset() { FillChecksDictionary(); }

void TSingleSignalElementaryAnalyzer::FillChecksDictionary()
{
    checksDictionary_.Clear();
    checksDictionary_.Add(kMeanId, "Среднее");
    checksDictionary_.Add(kSpreadId, "СКО");
}

void TSingleSignalElementaryAnalyzer::SetSignals(const TSignalsList& signals)
{
    // Only a surplus of signals is caught here; an empty list is left to at(0).
    if (signals.size() > 1)
        FailAnalyserAssertion("false", "MeasureModuleWizard\\SingleSignalElementaryAnalyzer", 27);
    samples_ = signals.at(0);
}

void TSingleSignalElementaryAnalyzer::Analyze()
{
    Reset();
    // The sampling period can be 0.0 because GetStatistics looks at the samples alone. The steps
    // below all depend on statistics_, so it has to be set first.
    statistics_ = TSignalParamsCalculator(samples_, 0.0).GetStatistics();
    SetChecksValues();
    FillResultsTable(resultsTable_);
    EvaluateChecks();
}

void TSingleSignalElementaryAnalyzer::SetChecksValues()
{
    checkers_.CheckValue(kMeanId, statistics_.mean);
    checkers_.CheckValue(kSpreadId, statistics_.standardDeviation);
}

void TSingleSignalElementaryAnalyzer::EvaluateChecks()
{
    // Cleared so that a repeated analysis still leaves a single entry.
    checkResults_.clear();
    checkResults_.push_back(PassBits({kMeanId, kSpreadId}));
}

void TSingleSignalElementaryAnalyzer::FillResultsTable(TGridContainer& target) const
{
    const Labels& labels = TableLabels();
    target.Clear();
    target.SetHeader(MakeRow({"Параметр", "Значение"}));
    target.AddRecord(MakeRow({labels.meanCaption, FormatFloat(labels.meanMask, statistics_.mean)}));
    target.AddRecord(MakeRow({labels.spreadCaption, FormatFloat(labels.spreadMask, statistics_.standardDeviation)}));
}

void TSingleSignalElementaryAnalyzer::FillChecksTable(TGridContainer& target) const
{
    const Labels& labels = TableLabels();
    StartChecksTable(target);
    AddChecksRow(target, kMeanId, labels.checksSuffix, FormatFloat(labels.meanMask, statistics_.mean));
    AddChecksRow(target, kSpreadId, labels.checksSuffix, FormatFloat(labels.spreadMask, statistics_.standardDeviation));
}

const TSingleSignalElementaryAnalyzer::Labels& TSingleSignalElementaryAnalyzer::TableLabels() const
{
    // Static, because callers keep a reference to it after the return.
    static const Labels labels{"Среднее", "СКО", "", "0.0000", "0.0000000"};
    return labels;
}

const TSingleSignalElementaryAnalyzer::Labels& TPhaseRegulatorAnalyzer::TableLabels() const
{
    // The unit suffix starts with a blank before its comma, as the reports always had it.
    static const Labels labels{"Среднее, отсчетов", "СКО, отсчетов", " , отсчетов периода дискретизации", "0.0000",
                               "0.0000000"};
    return labels;
}
