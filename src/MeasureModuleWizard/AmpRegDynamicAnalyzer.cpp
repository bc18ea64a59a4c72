/*
 * Turns two step responses, the amplitude first and the period second, into a settled mean,
 * spread, rise time and overshoot, and judges these against the installed ranges. Analyze first
 * searches both responses, storing a state and a settled part for each, then feeds the checkers,
 * fills the results table and collects the pass bits, which need the verdicts the checkers have
 * just given. A response that could not be analysed takes the same path as four NaN values, and
 * its state decides what the cells show. The settled parts refer to the member signals, so after
 * SetSignals they describe the new data only once Analyze has run.
 */
#include "MeasureModuleWizard/AmpRegDynamicAnalyzer.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <type_traits>

#include "MeasureModuleWizard/AnalyserAssert.h"
#include "lib/CommaLocale.h"
#include "platform/FormatFloat.h"

namespace {
// Both groups keep the same inner order, because FillChecksTable reaches the other three checks of
// a response by adding 1, 2 or 3 to the id of its mean.
enum : std::uint32_t {
    kAmpMean = 0, kAmpSpread = 1, kAmpOvershoot = 2, kAmpRiseTime = 3,
    kPeriodMean = 4, kPeriodSpread = 5, kPeriodOvershoot = 6, kPeriodRiseTime = 7,
};

const std::pair<std::uint32_t, const char*> kCheckNames[] = {
    {kAmpMean, "Установившееся значение AmplitudeX, среднее"},
    {kAmpSpread, "Установившееся значение AmplitudeX, СКО"},
    {kAmpOvershoot, "Перерегулирование AmplitudeX"},
    {kAmpRiseTime, "Время нарастания AmplitudeX"},
    {kPeriodMean, "Установившееся значение PeriodXMax, среднее"},
    {kPeriodSpread, "Установившееся значение PeriodXMax, СКО"},
    {kPeriodOvershoot, "Перерегулирование PeriodXMax"},
    {kPeriodRiseTime, "Время нарастания PeriodXMax"},
};

// Settled as soon as the smoothed, normalised response stops rising.
constexpr double kSlopeThreshold = 0.0001;

const char* const kTooShortText = "Сигнал слишком короткий";

// The stream's default output of a number with a decimal comma.
template <class T>
std::string CommaText(T value)
{
    // NaN is caught before the stream, whose own spelling of it depends on the standard library.
    // Integer types cannot hold NaN and skip the test.
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value))
            return "NAN";
    }
    std::ostringstream out;
    // The default precision gives six significant digits: 0.123456789 becomes "0,123457".
    out.imbue(CommaLocale());
    out << value;
    return out.str();
}
} // namespace

TAmpRegDynamicAnalyzer::TAmpRegDynamicAnalyzer() { TAmpRegDynamicAnalyzer::Reset(); }

void TAmpRegDynamicAnalyzer::Reset() { FillChecksDictionary(); }

void TAmpRegDynamicAnalyzer::FillChecksDictionary()
{
    // Add only appends, so without this each further Reset would list the names again.
    checksDictionary_.Clear();
    for (const auto& [id, name] : kCheckNames)
        checksDictionary_.Add(id, name);
}

void TAmpRegDynamicAnalyzer::SetSignals(const TSignalsList& signals)
{
    if (signals.size() > 2)
        FailAnalyserAssertion("false", "MeasureModuleWizard\\AmpRegDynamicAnalyzer", 33);
    // Both signals are built before either member changes, so a list with fewer than two entries,
    // where at() throws, leaves the former pair in place.
    TRealSignal amplitude(signals.at(0));
    TRealSignal period(signals.at(1));
    signal_ = std::move(amplitude);
    period_ = std::move(period);
}

// Finiteness is tested before length, so a short response that holds a NaN or an infinity is
// reported as NotFinite, not TooShort. In both cases the settled part is given a start equal to
// the sample count, one past the last sample.
StepResponseState TAmpRegDynamicAnalyzer::FindSettledPart(TRealSignal& response, TEstablishedSignal& settled)
{
    const TSignal& s = response.GetSamples();
    for (double x : s) {
        if (!std::isfinite(x)) {
            settled = TEstablishedSignal(&response, static_cast<std::uint32_t>(s.size()));
            return StepResponseState::NotFinite;
        }
    }
    if (s.size() <= kAverageWidth) {
        settled = TEstablishedSignal(&response, static_cast<std::uint32_t>(s.size()));
        return StepResponseState::TooShort;
    }

    // A response whose ends are level has no step to scale to: it counts as
    // settled from the end of the first window, as a constant response does.
    std::uint32_t start = kAverageWidth;
    if (CalculateEndsDifference(s) != 0.0) {
        // The index found in the smoothed slope is moved on by one window: a first slope below
        // 0.0001 at index 100 gives a start of 164.
        const TRealSignal slope = response.Normalize().GetMovingAverage(kAverageWidth).GetDerivative();
        start = slope.FindFirstBelow(kSlopeThreshold).index + kAverageWidth;
    }
    settled = TEstablishedSignal(&response, start);
    // The search is bounded by the start found above and records the peaks in `response`, the
    // signal that `settled` refers to.
    response.FindPeaks(0, start);
    settled.Calculate();
    settled.CalculateOvershoot();
    return StepResponseState::Analysed;
}

void TAmpRegDynamicAnalyzer::Analyze()
{
    amplitudeState_ = FindSettledPart(signal_, amplitudeSettled_);
    periodState_ = FindSettledPart(period_, periodSettled_);
    SetChecksValues();
    FillResultsTable(resultsTable_);
    EvaluateChecks();
}

TAmpRegDynamicAnalyzer::Quantities TAmpRegDynamicAnalyzer::QuantitiesOf(const TRealSignal& response,
                                                                        const TEstablishedSignal& settled,
                                                                        StepResponseState state)
{
    // Settled parameters are calculated only for an analysed response, so the other states must
    // not read them.
    if (state != StepResponseState::Analysed) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return Quantities{nan, nan, nan, nan};
    }
    const TRealSignalParams& p = settled.GetParams();
    // The order follows the fields of Quantities, not the check ids, which put overshoot before
    // rise time. The rise time is measured against the settled mean and held as a double so that
    // it too can be NaN.
    return Quantities{p.mean, p.standardDeviation, static_cast<double>(response.GetRiseTime(p.mean)),
                      settled.GetEstablishing().value};
}

TAmpRegDynamicAnalyzer::Quantities TAmpRegDynamicAnalyzer::AmplitudeQuantities() const
{
    return QuantitiesOf(signal_, amplitudeSettled_, amplitudeState_);
}

TAmpRegDynamicAnalyzer::Quantities TAmpRegDynamicAnalyzer::PeriodQuantities() const
{
    return QuantitiesOf(period_, periodSettled_, periodState_);
}

// Values are sent even when a response was not analysed: the NaN replaces the verdict of an
// earlier run, which would otherwise remain.
void TAmpRegDynamicAnalyzer::SetChecksValues()
{
    const Quantities a = AmplitudeQuantities();
    checkers_.CheckValue(kAmpMean, a.mean);
    checkers_.CheckValue(kAmpSpread, a.spread);
    checkers_.CheckValue(kAmpRiseTime, a.riseTime);
    checkers_.CheckValue(kAmpOvershoot, a.overshoot);
    const Quantities p = PeriodQuantities();
    checkers_.CheckValue(kPeriodMean, p.mean);
    checkers_.CheckValue(kPeriodSpread, p.spread);
    checkers_.CheckValue(kPeriodRiseTime, p.riseTime);
    checkers_.CheckValue(kPeriodOvershoot, p.overshoot);
}

void TAmpRegDynamicAnalyzer::EvaluateChecks()
{
    checkResults_.clear();
    // The bits follow the rows of the results table, hence rise time (id 3) before overshoot (id
    // 2). A check with no installed range gets a false bit.
    checkResults_.push_back(PassBits({kAmpMean, kAmpSpread, kAmpRiseTime, kAmpOvershoot}));
    checkResults_.push_back(PassBits({kPeriodMean, kPeriodSpread, kPeriodRiseTime, kPeriodOvershoot}));
}

namespace {
// The four value cells of one response, in the row order of the results table.
std::vector<std::string> ResultCells(const std::vector<double>& values, StepResponseState state)
{
    if (state == StepResponseState::TooShort)
        return std::vector<std::string>(values.size(), kTooShortText);
    // The rise time is printed as a whole number, since a double of 1500000 would come out as
    // "1,5e+06". NaN is sorted out first because converting it to unsigned is undefined behaviour.
    return {CommaText(values[0]), CommaText(values[1]),
            std::isnan(values[2]) ? CommaText(values[2]) : CommaText(static_cast<unsigned>(values[2])),
            CommaText(values[3])};
}
} // namespace

void TAmpRegDynamicAnalyzer::FillResultsTable(TGridContainer& target) const
{
    const Quantities a = AmplitudeQuantities();
    const Quantities p = PeriodQuantities();
    const auto aCells = ResultCells({a.mean, a.spread, a.riseTime, a.overshoot}, amplitudeState_);
    const auto pCells = ResultCells({p.mean, p.spread, p.riseTime, p.overshoot}, periodState_);
    const char* const captions[] = {"Сред.установ., ед.АЦП", "СКО установ., ед.АЦП", "Время нарастания, отсчетов",
                                    "Перерегулирование, %"};
    target.Clear();
    target.SetHeader(MakeRow({"Параметр", "AmplitudeX", "PeriodXMax"}));
    for (unsigned row = 0; row < 4; ++row)
        target.AddRecord(MakeRow({captions[row], aCells[row], pCells[row]}));
}

void TAmpRegDynamicAnalyzer::FillChecksTable(TGridContainer& target) const
{
    StartChecksTable(target);
    const auto addRows = [&](const Quantities& q, StepResponseState state, std::uint32_t meanId) {
        const auto value = [&](const char* mask, double v) {
            return state == StepResponseState::TooShort ? std::string(kTooShortText) : FormatFloat(mask, v);
        };
        AddChecksRow(target, meanId, ", единиц АЦП", value("0.000", q.mean));
        AddChecksRow(target, meanId + 1, ", единиц АЦП", value("0.000", q.spread));
        // Offset 3 comes before offset 2 to keep the row order of the results table: the period
        // group, starting at 4, is listed as 4, 5, 7, 6.
        AddChecksRow(target, meanId + 3, ", отсчетов", value("0.", q.riseTime));
        AddChecksRow(target, meanId + 2, ", %", value("0.000", q.overshoot));
    };
    addRows(AmplitudeQuantities(), amplitudeState_, kAmpMean);
    addRows(PeriodQuantities(), periodState_, kPeriodMean);
}
