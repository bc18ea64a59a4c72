/*
 * Drives reading, appending, listing and storing of six sensor values from one ordered list,
 * Columns, so that these operations agree on the fields and their number masks. The list holds
 * pointers to this object's own fields, so a value read through it lands in them directly.
 */
#include "MeasureModuleWizard/PmConfiguredParams.h"

#include "MeasureModuleWizard/KeyNames.h"

namespace {
constexpr unsigned kFirstValueField = 4;
} // namespace

tPmConfiguredParams::tPmConfiguredParams()
    : SensorDiameter(keys::SensorDiameter, keys::SensorDiameter, 0, 0),
      SensorMaxQm_t_h(keys::SensorMaxQm_t_h, keys::SensorMaxQm_t_h, 1, 0.0f),
      SensorTmin(keys::SensorTmin, keys::SensorTmin, 2, 0.0f),
      SensorTmax(keys::SensorTmax, keys::SensorTmax, 3, 0.0f),
      MaxPressure(keys::MaxPressure, keys::MaxPressure, 4, 0.0f),
      SensorType(keys::SensorType, keys::SensorType, 5, 0)
{
}

std::vector<MaskedNumber> tPmConfiguredParams::Columns()
{
    return {{&SensorDiameter, "0."}, {&SensorMaxQm_t_h, "0.000"}, {&SensorTmin, "0.0"},
            {&SensorTmax, "0.0"},    {&MaxPressure, "0.0"},       {&SensorType, "0."}};
}

bool tPmConfiguredParams::ReadFromRecord(const TGridRecord& record)
{
    unsigned field = kFirstValueField;
    for (const MaskedNumber& column : Columns()) {
        // Stops at the first missing or refused field, with the earlier values already replaced: a
        // row of 7 fields sets the values from fields 4 to 6 and fails at field 7.
        if (!ReadNumberField(column.value, record, field++))
            return false;
    }
    return true;
}

void tPmConfiguredParams::WriteToRecord(TGridRecord& record)
{
    unsigned field = record.GetFieldsCount();
    for (const MaskedNumber& column : Columns())
        record.SetField(field++, MaskedText(column));
}

void tPmConfiguredParams::GetParamsTable(TGridContainer& table)
{
    const std::vector<MaskedNumber> columns = Columns();
    AddParamsTableCaption(table);
    // SensorType has to stay last in Columns: back() picks it for the first row and the loop below
    // stops one short of it.
    const MaskedNumber& type = columns.back();
    AddParamsTableRow(table, KeyOf(type.value), MaskedText(type));
    for (std::size_t i = 0; i + 1 < columns.size(); ++i)
        AddParamsTableRow(table, KeyOf(columns[i].value), MaskedText(columns[i]));
}

void tPmConfiguredParams::WriteToStorage(TParametersStorage* storage)
{
    if (!storage)
        return;
    for (const MaskedNumber& column : Columns())
        StoreNumber(column.value, *storage);
}
