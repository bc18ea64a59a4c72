/*
 * Applies one rule per operation to numbers of two types, held as a variant of pointers, so that a
 * value read or restored goes straight into the record's own field. Visiting handles what is alike
 * for both types; CellText and StoreNumber branch because the text form or the storage call
 * depends on the type.
 */
#include "MeasureModuleWizard/RecordNumbers.h"

#include "MeasureModuleWizard/ValueText.h"
#include "MeasureModuleWizard/WizardRecordTexts.h"
#include "device/ParametersStorage.h"

const std::string& KeyOf(NumberRef value)
{
    // The explicit return type matters: a deduced one would be a copy of the string, and KeyOf
    // would return a dangling reference.
    return std::visit([](auto* named) -> const std::string& { return named->name; }, value);
}

std::string MaskedText(const MaskedNumber& number)
{
    return std::visit([&](auto* named) { return ToMaskedString(number.mask, static_cast<double>(named->value)); },
                      number.value);
}

std::string CellText(NumberRef value)
{
    if (auto* whole = std::get_if<NamedValue<unsigned short>*>(&value))
        return ToString<unsigned short>((*whole)->value);
    return ToExactString(std::get<NamedValue<float>*>(value)->value);
}

bool ReadNumber(NumberRef value, const std::string& text)
{
    try {
        // Conversion finishes before the assignment, so a throw leaves the old value in place.
        std::visit([&](auto* named) { named->value = FromString<decltype(named->value)>(text); }, value);
        return true;
    } catch (const ValueTextError& refused) {
        ShowRefusedValue(KeyOf(value), text, refused.what());
        return false;
    }
}

bool ReadNumberField(NumberRef value, const TGridRecord& row, unsigned field)
{
    return field < row.GetFieldsCount() && ReadNumber(value, row.GetField(field));
}

void StoreNumber(NumberRef value, TParametersStorage& storage)
{
    if (auto* whole = std::get_if<NamedValue<unsigned short>*>(&value)) {
        if (!(*whole)->parameterName.empty())
            storage.SetUShortValue((*whole)->parameterName, (*whole)->value);
        return;
    }
    auto* real = std::get<NamedValue<float>*>(value);
    if (!real->parameterName.empty())
        storage.SetFloatValue(real->parameterName, real->value);
}

NumberSnapshot TakeSnapshot(const std::vector<NumberRef>& values)
{
    NumberSnapshot snapshot;
    for (NumberRef value : values)
        std::visit([&](auto* named) { snapshot.emplace_back(named->value); }, value);
    return snapshot;
}

void RestoreSnapshot(const std::vector<NumberRef>& values, const NumberSnapshot& snapshot)
{
    // Pairs by position, so the list must have the order and types used in TakeSnapshot; std::get
    // throws if a type differs. A shorter snapshot leaves the remaining values alone.
    for (std::size_t i = 0; i < values.size() && i < snapshot.size(); ++i)
        std::visit([&](auto* named) { named->value = std::get<decltype(named->value)>(snapshot[i]); }, values[i]);
}
