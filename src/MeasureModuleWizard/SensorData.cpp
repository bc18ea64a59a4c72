/*
 * Holds the sensor's identity as captioned texts and moves them between database records and the
 * parameter table. Reading fills four key values, writing adds the modification, and the table
 * shows the serial number as well, so a written record holds more than reading takes back.
 */
#include "MeasureModuleWizard/SensorData.h"

#include "lib/Utilities.h"

namespace {
NamedValue<std::string> Text(int captionId, unsigned index)
{
    return NamedValue<std::string>(LoadStdString(captionId), "", index, "");
}
} // namespace

tSensorData::tSensorData()
    : serialNumber(Text(10268, 0)), manufacturer(Text(10263, 1)), typesize(Text(10264, 2)),
      configuration(Text(10265, 3)), description(Text(10266, 4)), modification(Text(10267, 5))
{
}

bool tSensorData::ReadFromRecord(const TGridRecord& record)
{
    // The order here is the field order in the record. A record of three fields overwrites the
    // first three values and then returns false, so the object may be partly changed after a
    // failure.
    NamedValue<std::string>* keyColumns[] = {&manufacturer, &typesize, &configuration, &description};
    unsigned field = 0;
    for (auto* value : keyColumns) {
        if (field >= record.GetFieldsCount())
            return false;
        value->value = record.GetField(field++);
    }
    return true;
}

void tSensorData::WriteToRecord(TGridRecord& record)
{
    // Starts behind the existing fields: a record that has two gets the values in fields 2 to 6.
    unsigned field = record.GetFieldsCount();
    for (const auto* value : {&manufacturer, &typesize, &configuration, &description, &modification})
        record.SetField(field++, value->value);
}

void tSensorData::GetParamsTable(TGridContainer& table)
{
    AddParamsTableCaption(table);
    for (const auto* value : {&manufacturer, &typesize, &configuration, &description, &modification, &serialNumber})
        AddParamsTableRow(table, value->name, value->value);
}
