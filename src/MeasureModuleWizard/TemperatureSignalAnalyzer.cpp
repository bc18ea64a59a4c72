/*
 * Judges a temperature signal by its mean and deviation, and the converter behind it by the status
 * words captured alongside. Analyze computes the statistics, folds all status words into four
 * flags and one overall state, and passes the three values to the checkers before filling the
 * table and the result. SetSignals has to come first and takes the temperatures before the status
 * words.
 */
#include "MeasureModuleWizard/TemperatureSignalAnalyzer.h"

#include "MeasureModuleWizard/AnalyserAssert.h"
#include "MeasureModuleWizard/SignalParamsCalculator.h"
#include "MeasureModuleWizard/SignalPrimitives.h"
#include "platform/FormatFloat.h"
#include "lib/Utilities.h"

namespace {
// These ids must match the rows of kTemperatureRows in StageCheckers.cpp.
enum : std::uint32_t { kMeanId = 0, kSpreadId = 1, kAdcId = 2 };

// Ties a flag to its bit in the status word and to the text that names its error. A new flag needs
// a row here and a term in the adcState_ expression of Analyze.
struct AdcFlag {
    bool tTemperatureAdcErrors::*flag;
    std::uint32_t bit;
    int nameText;
};

const AdcFlag kAdcFlags[] = {
    {&tTemperatureAdcErrors::tc, 0x04, 10151},
    {&tTemperatureAdcErrors::ro, 0x08, 10152},
    {&tTemperatureAdcErrors::ug, 0x10, 10153},
    {&tTemperatureAdcErrors::ts, 0x20, 10154},
};
constexpr int kSeparatorText = 10150;
constexpr int kNoErrorsText = 10155;
} // namespace

TemperatureSignalAnalyzer::TemperatureSignalAnalyzer() { TemperatureSignalAnalyzer::Reset(); }

void TemperatureSignalAnalyzer::Reset() { FillChecksDictionary(); }

void TemperatureSignalAnalyzer::FillChecksDictionary()
{
    checksDictionary_.Clear();
    checksDictionary_.Add(kMeanId, "Среднее");
    checksDictionary_.Add(kSpreadId, "СКО");
    checksDictionary_.Add(kAdcId, "Ошибки АЦП");
}

void TemperatureSignalAnalyzer::SetSignals(const TSignalsList& signals)
{
    // Both signals are required, and only their order tells them apart.
    if (signals.size() != 2)
        FailAnalyserAssertion("false", "MeasureModuleWizard\\TemperatureSignalAnalyzer", 23);
    temperatures_ = signals[0];
    statusWords_ = signals[1];
}

void TemperatureSignalAnalyzer::Analyze()
{
    Reset();
    statistics_ = TSignalParamsCalculator(temperatures_, 0.0).GetStatistics();
    // A status word that is no number counts as one with no bit set.
    adcFlags_ = tTemperatureAdcErrors{};
    // The loop only clears flags, so one word without a bit is enough to mark that error for the
    // whole capture. Words 0x3C and 0x38 clear tc, because the second lacks 0x04, and leave the
    // other three alone. Without status words the flags keep their initial values.
    for (std::uint32_t word : ToUIntVector(statusWords_))
        for (const AdcFlag& f : kAdcFlags)
            if ((word & f.bit) == 0)
                adcFlags_.*f.flag = false;
    adcState_ = adcFlags_.tc && adcFlags_.ro && adcFlags_.ug && adcFlags_.ts;

    SetChecksValues();
    FillResultsTable(resultsTable_);
    EvaluateChecks();
}

std::string TemperatureSignalAnalyzer::AdcErrorsText() const
{
    std::string text;
    for (const AdcFlag& f : kAdcFlags) {
        // A flag that is still set means no error, so only the cleared ones are named.
        if (adcFlags_.*f.flag)
            continue;
        // The separator goes in only once a name is present, so the text neither starts nor ends
        // with it.
        if (!text.empty())
            text += LoadStdString(kSeparatorText);
        text += LoadStdString(f.nameText);
    }
    return text.empty() ? LoadStdString(kNoErrorsText) : text;
}

void TemperatureSignalAnalyzer::SetChecksValues()
{
    checkers_.CheckValue(kMeanId, statistics_.mean);
    checkers_.CheckValue(kSpreadId, statistics_.standardDeviation);
    // The checkers work on numbers, so the state takes part as 1.0 for no error and 0.0 otherwise.
    checkers_.CheckValue(kAdcId, adcState_ ? 1.0 : 0.0);
}

void TemperatureSignalAnalyzer::EvaluateChecks()
{
    checkResults_.clear();
    checkResults_.push_back(PassBits({kMeanId, kSpreadId, kAdcId}));
}

void TemperatureSignalAnalyzer::FillResultsTable(TGridContainer& target) const
{
    target.Clear();
    target.SetHeader(MakeRow({"Параметр", "Значение"}));
    target.AddRecord(MakeRow({"Среднее, °C", FormatFloat("0.00", statistics_.mean)}));
    target.AddRecord(MakeRow({"СКО, °C", FormatFloat("0.0000", statistics_.standardDeviation)}));
    target.AddRecord(MakeRow({"Ошибки АЦП", AdcErrorsText()}));
}

void TemperatureSignalAnalyzer::FillChecksTable(TGridContainer& target) const
{
    StartChecksTable(target);
    AddChecksRow(target, kMeanId, ", °C", FormatFloat("0.00", statistics_.mean));
    AddChecksRow(target, kSpreadId, ", °C", FormatFloat("0.0000", statistics_.standardDeviation));
    // The value column lists the error names rather than the 1.0 or 0.0 that was checked.
    AddChecksRow(target, kAdcId, "", AdcErrorsText());
}
