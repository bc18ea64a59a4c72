/*
 * Translates test condition codes into the Russian captions and value texts shown to the operator.
 * Both public functions look the code up in a constant table through FindCode, so a new condition
 * needs an entry in each table.
 */
#include "MeasureModuleWizard/SensorTestConditions.h"

#include <algorithm>
#include <iterator>

namespace {
struct ConditionName {
    std::uint8_t code;
    const char* name;
};

struct ConditionTexts {
    std::uint8_t code;
    const char* whenSet;
    const char* whenClear;
};

const ConditionName ConditionsName[] = {
    {kConditionFilledWithWater, "Заполнен:"},
    {kConditionEngineerMode, "Режим:"},
};

const ConditionTexts ConditionToTextConverter[] = {
    {kConditionFilledWithWater, "Водой", "Воздухом"},
    {kConditionEngineerMode, "Инженерный", "Базовый"},
};

// Compares whole codes, not bits, so a mask of both conditions finds nothing. The result points
// into the constant table, or is null for an unknown code.
template <class Entry, std::size_t N>
const Entry* FindCode(const Entry (&table)[N], std::uint8_t code)
{
    auto it = std::find_if(std::begin(table), std::end(table), [code](const Entry& e) { return e.code == code; });
    return it == std::end(table) ? nullptr : it;
}
} // namespace

std::string GetConditionName(std::uint8_t code)
{
    const ConditionName* entry = FindCode(ConditionsName, code);
    // The empty text replaces a null entry, because a std::string must not be built from a null
    // pointer.
    return entry ? entry->name : "";
}

std::string ConditionToText(std::uint8_t code, bool value)
{
    const ConditionTexts* entry = FindCode(ConditionToTextConverter, code);
    if (!entry)
        return "";
    return value ? entry->whenSet : entry->whenClear;
}
