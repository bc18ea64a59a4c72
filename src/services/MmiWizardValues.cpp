/*
 * Prepares a working parameter store for the device and writes it out. A rule table sets the
 * values the configuration starts from, and lookup tables turn flow-unit codes into totalizer
 * units, so the units have to be derived again after those codes change. Assignments, totals and
 * overflows are compared with or taken from a second store holding the device's values, which is
 * only read. The final write splits the parameters by access level and sends the permitted ones.
 */
#include "services/MmiWizardValues.h"

#include <algorithm>
#include <array>

#include "services/TableParams.h"
#include "services/MmiWizardData.h"
#include "services/WriteRights.h"

namespace {

enum class When { Always, OneOf, NoneOf };

// `codes` matters only for OneOf and NoneOf; -1 pads the unused places and can equal no 16-bit
// code. With `sameAs` set, `value` is ignored.
struct FixedValue {
    const char* param;
    std::uint32_t value;
    When when = When::Always;
    std::array<int, 3> codes{-1, -1, -1};
    const char* sameAs = nullptr; // the value of this parameter instead
};

// clang-format off
const FixedValue kFixedValues[] = {
    {"SumAssign1", 1}, {"SumAssign3", 1},                    // mass flow
    {"SumAssign2", 2}, {"SumAssign4", 2},                    // volume flow
    {"SumState3", 0}, {"SumState4", 0},                      // active
    {"SumMode2", 0, When::Always, {}, "SumMode1"},
    {"SumMode3", 0, When::Always, {}, "SumMode1"},
    {"SumMode4", 0, When::Always, {}, "SumMode1"},
    {"UnitMassFlow", 5, When::OneOf, {6, -1, -1}},           // t/s -> kg/h
    {"UnitVolumeFlow", 5, When::OneOf, {0, 1, 2}},           // cm3/s, cm3/min, cm3/h -> m3/h
    {"AssLowFlow_CutOff", 1, When::NoneOf, {1, 2, -1}},      // mass flow unless mass or volume flow
    {"TimeShock", 0},                                        // 0.0 as a float
    {"SlugFlow_Enable", 1, When::NoneOf, {1, -1, -1}},       // on
};

// Totalizer unit by flow-unit code: mass g, kg, t; volume cm3, l, m3 (as the device's menus count).
constexpr std::uint16_t kMassTotalUnit[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 1, 2};
constexpr std::uint16_t kVolumeTotalUnit[] = {0, 0, 0, 2, 2, 2, 1, 1, 1, 2};
// clang-format on

constexpr int kEditLimit = 100000000;

bool Applies(const FixedValue& rule, std::uint16_t current)
{
    const bool listed = std::find(rule.codes.begin(), rule.codes.end(), current) != rule.codes.end();
    // The comparison inverts the test for NoneOf: AssLowFlow_CutOff at 2 is listed, so the rule is
    // skipped; at 0 it is not listed, so the rule applies and writes 1.
    return rule.when == When::Always || (rule.when == When::OneOf) == listed;
}

template <std::size_t N>
void DeriveUnit(TParametersStorage& mmi, std::uint16_t flowUnit, const std::uint16_t (&table)[N],
                std::initializer_list<const char*> units)
{
    // A code past the table leaves the units as they were: mass code 10 gives unit 2, code 11
    // writes nothing.
    if (flowUnit >= N)
        return;
    for (const char* unit : units)
        mmi.SetUShortValue(unit, table[flowUnit]);
}

} // namespace

void ApplyMmiFixedValues(TParametersStorage& mmi)
{
    for (const FixedValue& rule : kFixedValues) {
        // The condition sees the value held before the write: UnitMassFlow 6 becomes 5, while 4
        // stays 4.
        if (!Applies(rule, mmi.GetValue(rule.param).AsUShort()))
            continue;
        mmi.SetValue(rule.param, rule.sameAs != nullptr ? mmi.GetValue(rule.sameAs) : tRawValue(rule.value));
    }
}

void DeriveMmiTotalUnits(TParametersStorage& mmi)
{
    const std::uint16_t mass = mmi.GetValue("UnitMassFlow").AsUShort();
    // Copied whatever the code is; only the table lookups below are bounded.
    mmi.SetUShortValue("AssLowFlow_Unit", mass);
    DeriveUnit(mmi, mass, kMassTotalUnit, {"SumUnit1", "SumUnit3"});
    DeriveUnit(mmi, mmi.GetValue("UnitVolumeFlow").AsUShort(), kVolumeTotalUnit, {"SumUnit2", "SumUnit4"});
}

void CopyMmiPressureUnit(TParametersStorage& mmi) { mmi.SetValue("UnitPressure", mmi.GetValue("FixPressureUnit")); }

tRawValue MmiEditValue(std::string text)
{
    // Returned as raw bits without passing through a float: the pattern is a signalling NaN, and a
    // floating-point conversion could set its quiet bit and change it.
    if (IsNanText(text))
        return kNanPattern;
    return tRawValue::FromFloat(CellValue(text, -kEditLimit, kEditLimit, false));
}

void SetMmiTotalReset(TParametersStorage& mmi, int number, std::uint16_t reset)
{
    mmi.SetUShortValue(MmiTotalizerOf(number).reset, reset);
}

void UpdateMmiTotalValue(TParametersStorage& mmi, const TParametersStorage& pm, int number)
{
    const MmiTotalizer& t = MmiTotalizerOf(number);
    const bool reset = mmi.GetValue(t.reset).AsUShort() != 0;
    // The device's figures are taken from `pm` again on each call, so withdrawing a reset brings
    // them back. Call this after SetMmiTotalReset, whose value decides here.
    mmi.SetValue(t.total, reset ? tRawValue{} : pm.GetValue(t.total));
    mmi.SetValue(t.overflow, reset ? tRawValue{} : pm.GetValue(t.overflow));
}

bool ShouldOfferMmiTotalReset(const TParametersStorage& mmi, const TParametersStorage& pm, int number)
{
    const MmiTotalizer& t = MmiTotalizerOf(number);
    // With the working store at 1 and the device at 2, the question is due until the reset becomes
    // nonzero.
    const bool assignChanged = mmi.GetValue(t.assign).AsUShort() != pm.GetValue(t.assign).AsUShort();
    return assignChanged && mmi.GetValue(t.reset).AsUShort() == 0;
}

// Sets the index that Select falls back to until an accepted pick replaces it. After Enter(2), a
// refused pick returns 2; an accepted 3 returns 3 and becomes the new fallback.
void TMmiRefusingChoice::Enter(int index) { lastValid_ = index; }

int TMmiRefusingChoice::Select(int index)
{
    if (IsMmiItemRefused(control_, index))
        return lastValid_;
    lastValid_ = index;
    return index;
}

int MmiCutoffUnitIndex(int assignment, int massFlowUnit, int volumeFlowUnit)
{
    return assignment == 1 ? massFlowUnit : assignment == 2 ? volumeFlowUnit : -1;
}

MmiWriteOutcome WriteMmiPages(const InPlaceLinks& links, const TParametersStorage& mmi, const TParametersStorage& read,
                              int level)
{
    const TParametersDescription& map = *mmi.GetDescription();
    MmiWriteOutcome outcome;
    std::vector<std::string> written;
    for (const char* name : MmiWrittenParams()) {
        if (!map.IsParamDefined(name))
            continue;
        // A value the level may not write is dropped silently when unchanged. Refused names do not
        // affect `ok`, so a caller has to look at both.
        if (MayWriteParam(map, name, level))
            written.emplace_back(name);
        else if (mmi.GetValue(name) != read.GetValue(name))
            outcome.refused.emplace_back(name);
    }
    // A plan runs from its last request to its first, so the name composed first reaches the
    // device last. Reordering the list of names changes the order of writing.
    outcome.ok = RunInPlace(links, [&](CommunicationPlan* plan) {
        for (const std::string& name : written)
            links.composers->ComposeRequestToWriteParam(plan, &mmi, name);
    });
    return outcome;
}
