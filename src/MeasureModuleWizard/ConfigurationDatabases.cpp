/*
 * Loads and saves the wizard's CSV tables, narrows them by column and composes the records that go
 * into them. Selections work in place, so a caller that still needs the full table passes a copy.
 * Duplicate tests compare only the leading key fields of a record.
 */
#include "MeasureModuleWizard/ConfigurationDatabases.h"

#include "MeasureModuleWizard/DatabaseFiles.h"
#include "lib/CsvFileReader.h"
#include "lib/GridIo.h"
#include "platform/AtomicFile.h"

namespace {
bool SameFields(const TGridRecord& a, const TGridRecord& b, unsigned count)
{
    // A row shorter than the key matches nothing, not even an equally short one.
    if (a.GetFieldsCount() < count || b.GetFieldsCount() < count)
        return false;
    for (unsigned i = 0; i < count; ++i) {
        if (a.GetField(i) != b.GetField(i))
            return false;
    }
    return true;
}

bool AnyRowHasSameFields(const TGridContainer& table, const TGridRecord& record, unsigned count)
{
    for (unsigned i = 0; i < table.GetRecordsCount(); ++i) {
        if (SameFields(table.GetRecord(i), record, count))
            return true;
    }
    return false;
}

bool SelectRows(TGridContainer& table, unsigned column, const std::string& text)
{
    TGridContainer selected;
    selected.SetHeader(table.GetHeader());
    for (unsigned i = 0; i < table.GetRecordsCount(); ++i) {
        const TGridRecord& row = table.GetRecord(i);
        if (column < row.GetFieldsCount() && row.GetField(column) == text)
            selected.AddRecord(row);
    }
    // This also happens when nothing matched, which leaves the header without rows.
    table = selected;
    return table.GetRecordsCount() > 0;
}

TGridRecord ComposeRecord(IConfigurator& sensorData, IConfigurator& moduleParams, int fieldToDrop)
{
    TGridRecord record;
    sensorData.WriteToRecord(record);
    // The field goes before the module writes its own, while the index still counts sensor fields
    // alone. Dropping field 4 moves the former field 5 into its place.
    record.EraseField(fieldToDrop);
    moduleParams.WriteToRecord(record);
    return record;
}
} // namespace

bool LoadTableFromCsvFile(TGridContainer& table, const std::filesystem::path& fileName)
{
    TCsvFileReader reader(fileName);
    return ReadGridContainer(table, &reader, true);
}

int FindDamagedRow(const TGridContainer& table, unsigned fieldsCount)
{
    for (unsigned i = 0; i < table.GetRecordsCount(); ++i) {
        if (table.GetRecord(i).GetFieldsCount() != fieldsCount)
            return static_cast<int>(i);
    }
    return -1;
}

bool SaveTableToCsvFile(const TGridContainer& table, const std::filesystem::path& fileName)
{
    try {
        // The lock is held until the write has returned. A failure to take it that throws a
        // standard exception ends as false, like a failed write.
        FileLock lock(fileName);
        return WriteDatabaseFile(table, fileName);
    } catch (const std::exception&) {
        return false;
    }
}

TGridRecord ComposePmConfigurationRecord(IConfigurator& sensorData, IConfigurator& pmParams)
{
    return ComposeRecord(sensorData, pmParams, 4); // the modification: not a column of this database
}

TGridRecord ComposeMmConfigurationRecord(IConfigurator& sensorData, IConfigurator& mmParams)
{
    return ComposeRecord(sensorData, mmParams, 3); // the description: not a column of this database
}

bool PmConfigurationRecordExists(const TGridContainer& table, const TGridRecord& record)
{
    // The first column after the key serves as the count: PmDescription is 3, so fields 0, 1 and 2
    // are compared.
    return AnyRowHasSameFields(table, record, PmDescription);
}

bool MmConfigurationRecordExists(const TGridContainer& table, const TGridRecord& record)
{
    return AnyRowHasSameFields(table, record, MmDriveMode);
}

TGridRecord JoinRecords(const TGridRecord& first, const TGridRecord& second)
{
    TGridRecord joined = first;
    unsigned field = joined.GetFieldsCount();
    // With a 16-field module row and a 19-field filter row, filter field 1 lands in field 16 and
    // field 18 in field 33, which makes 34 fields.
    for (unsigned i = 1; i < second.GetFieldsCount(); ++i)
        joined.SetField(field++, second.GetField(i));
    return joined;
}

// Manufacturer, typesize and configuration are columns 0, 1 and 2 in both configuration tables, so
// these three selections serve either one.
bool SelectRowsByManufacturer(TGridContainer& table, const std::string& text)
{
    return SelectRows(table, PmManufacturer, text);
}

bool SelectRowsByTypesize(TGridContainer& table, const std::string& text)
{
    return SelectRows(table, PmTypesize, text);
}

bool SelectRowsByConfiguration(TGridContainer& table, const std::string& text)
{
    return SelectRows(table, PmConfiguration, text);
}

// Only for measuring-module rows: column 3 of the processor-module table holds the description.
bool SelectRowsByModification(TGridContainer& table, const std::string& text)
{
    return SelectRows(table, MmModification, text);
}

bool SelectRowsByFilterId(TGridContainer& table, const std::string& text)
{
    return SelectRows(table, FilterIdField, text);
}
