/*
 * Holds the table of quantities an indicator field can show and turns a selected item into its
 * value and unit texts. The item is an index into that table, and the entry's kind decides which
 * parameters are formatted through the caller's text function. Totals also depend on the store,
 * where their assignment is read.
 */
#include "window/model/IndicatorFields.h"

#include "platform/StringTable.h"
#include "resources/PageTextIds.h"

// The position of an entry is its item number, so the order must match the items of the selectors.
// Empty names mark parameters a kind does not have, and the kind keeps them from being looked up.
const std::array<IndicatorQuantity, kIndicatorQuantities> kIndicatorTable{{
    {"Массовый расход", "MassFlow", "UnitMassFlow", "", IndicatorKind::Plain},
    {"Объемный расход", "VolumeFlow", "UnitVolumeFlow", "", IndicatorKind::Plain},
    {"Плотность", "Density", "UnitDensity", "", IndicatorKind::Plain},
    {"Температура", "Temperature", "UnitTemperature", "", IndicatorKind::Plain},
    {"Прив. об. расход", "CorrVolumeFlow", "UnitCorrVolumeFlow", "", IndicatorKind::Plain},
    {"Прив. плотность", "RefDensity", "UnitRefDensity", "", IndicatorKind::Plain},
    {"Сумматор 1", "Sum1", "SumUnit1", "SumAssign1", IndicatorKind::Total},
    {"Сумматор 2", "Sum2", "SumUnit2", "SumAssign2", IndicatorKind::Total},
    {"Сумматор 3", "Sum3", "SumUnit3", "SumAssign3", IndicatorKind::Total},
    {"Сумматор 4", "Sum4", "SumUnit4", "SumAssign4", IndicatorKind::Total},
    {"Частота датчика", "Frequency", "", "", IndicatorKind::Frequency},
    {"Разность фаз", "Delay", "", "", IndicatorKind::Phase},
}};

// Taken as positions in the table above, the closing numbers 0 to 3 are mass flow, volume flow,
// density and temperature, so reordering that table shifts them.
const std::array<IndicatorFieldNames, 4> kIndicatorFields{{
    {"ComboField1", "LabelField1", "LabelF1Units", 0},
    {"ComboField1Mix", "LabelField1Mix", "LabelF1MixUnits", 1},
    {"ComboField2", "LabelField2", "LabelF2Units", 2},
    {"ComboField2Mix", "LabelField2Mix", "LabelF2MixUnits", 3},
}};

IndicatorTexts IndicatorFieldTexts(int item, const TParametersStorage& store, const ParamTextFn& text)
{
    // Must come before the index is cast: -1 would turn into a huge unsigned position.
    if (item < 0 || item >= static_cast<int>(kIndicatorQuantities))
        return {};
    const IndicatorQuantity& q = kIndicatorTable[static_cast<std::size_t>(item)];
    switch (q.kind) {
    case IndicatorKind::Plain: return {text(q.value, kTextFlagsNone), text(q.unit, kTextFlagsNone)};
    case IndicatorKind::Frequency: return {text(q.value, kTextFlagsNone), LoadStr(kTextHertz)};
    case IndicatorKind::Phase: return {text(q.value, kTextFlagsNone), ""};
    case IndicatorKind::Total:
        // An unassigned total returns before the text function is called, so neither its value nor
        // its unit is formatted. The totals option goes with the value only, not with the unit.
        if (store.GetValue(q.assign).AsUShort() == 0)
            return {kNoValueText, kNoUnitText};
        return {text(q.value, kTextTotalsOption), text(q.unit, kTextFlagsNone)};
    }
    return {};
}
