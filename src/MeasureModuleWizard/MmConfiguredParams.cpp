/*
 * Moves one set of measuring-module values between database records, edit grids, a parameter table
 * and the device's value store. The operations walk ordered lists of references to the member
 * values, so a value's position in the list decides its field or row. RowValues sets the order for
 * reading records, TableRows the number masks and the columns written, StorageValues what goes
 * into the store. A new value has to be added to the matching lists, otherwise the operations pass
 * it by.
 */
#include "MeasureModuleWizard/MmConfiguredParams.h"

#include "MeasureModuleWizard/KeyNames.h"
#include "MeasureModuleWizard/ValueText.h"
#include "lib/Utilities.h"

namespace {
constexpr int kParameterCaption = 10261;
constexpr int kValueCaption = 10262;
// Filter grid rows that show the filter's identity and are never read back.
constexpr std::size_t kShownOnlyFilterRows = 3;
// The first table rows, DriveMode to FilterId, are the database columns; the
// filter's bases and response belong to the filter database.
constexpr std::size_t kRecordColumns = 12;

// Row 0 holds the captions, so value i lands in row i + 1; ReadCells relies on the same offset,
// taken from the grid's fixed rows.
void LayOut(IRecordGrid& grid, const std::vector<NumberRef>& values)
{
    grid.SetRowCount(static_cast<int>(values.size()) + 1);
    grid.SetColCount(2);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetCell(0, 0, LoadStdString(kParameterCaption));
    grid.SetCell(1, 0, LoadStdString(kValueCaption));
    for (std::size_t i = 0; i < values.size(); ++i) {
        grid.SetCell(0, static_cast<int>(i) + 1, KeyOf(values[i]));
        grid.SetCell(1, static_cast<int>(i) + 1, CellText(values[i]));
    }
}

// Stops at the first refused cell and leaves undoing the earlier ones to ReadFromGrid. With `from`
// at 3 the filter grid is read from row 4 on, where FilterP1Base stands.
bool ReadCells(const IRecordGrid& grid, const std::vector<NumberRef>& values, std::size_t from)
{
    const int first = grid.FixedRows();
    for (std::size_t i = from; i < values.size(); ++i) {
        if (!ReadNumber(values[i], grid.Cell(1, first + static_cast<int>(i))))
            return false;
    }
    return true;
}
} // namespace

// The third argument matches the value's position in its grid: 0 to 10 in the parameter grid, then
// from 0 again in the filter grid, where the six bases take 3 to 8.
tMmConfiguredParams::tMmConfiguredParams()
    : DriveMode(keys::DriveMode, keys::DriveMode, 0, 0),
      AmplitudeSetPoint(keys::AmplitudeSetPoint, keys::AmplitudeSetPoint, 1, 0.0f),
      AGC_Kp(keys::AGC_Kp, keys::AGC_Kp, 2, 0.0f),
      AGC_A3(keys::AGC_A3, keys::AGC_A3, 3, 0.0f),
      FeedbackErrorDeltaMax(keys::FeedbackErrorDeltaMax, keys::FeedbackErrorDeltaMax, 4, 0.0f),
      FeedbackErrorKi(keys::FeedbackErrorKi, keys::FeedbackErrorKi, 5, 0.0f),
      FeedbackErrorMax(keys::FeedbackErrorMax, keys::FeedbackErrorMax, 6, 0.0f),
      HardwareDelay(keys::HardwareDelay, keys::HardwareDelay, 7, 0.0f),
      StartDriveFreq(keys::StartDriveFreq, keys::StartDriveFreq, 8, 0.0f),
      MinSensorFrequency(keys::MinSensorFrequency, keys::MinSensorFrequency, 9, 0.0f),
      MaxSensorFrequency(keys::MaxSensorFrequency, keys::MaxSensorFrequency, 10, 0.0f),
      // The filter's identity lives in the filter database, not in the device.
      FilterId(keys::FilterId, "", 0, 0),
      FilterMinFrequency(keys::FilterMinFrequency, "", 1, 0.0f),
      FilterMaxFrequency(keys::FilterMaxFrequency, "", 2, 0.0f)
{
    FilterBases.reserve(6);
    for (unsigned i = 0; i < 6; ++i)
        FilterBases.emplace_back(keys::FilterBases[i], keys::FilterBases[i], 3 + i, 0);
}

std::vector<NumberRef> tMmConfiguredParams::ParameterGridValues()
{
    return {&DriveMode, &AmplitudeSetPoint, &AGC_Kp, &AGC_A3, &FeedbackErrorDeltaMax, &FeedbackErrorKi,
            &FeedbackErrorMax, &HardwareDelay, &StartDriveFreq, &MinSensorFrequency, &MaxSensorFrequency};
}

std::vector<NumberRef> tMmConfiguredParams::RowValues()
{
    std::vector<NumberRef> values = ParameterGridValues();
    // The joined row has the upper band edge before the lower one, the reverse of the filter grid.
    // With 11 + 3 + 6 values the fields run from 4 to 23.
    values.insert(values.end(), {&FilterId, &FilterMaxFrequency, &FilterMinFrequency});
    for (auto& base : FilterBases)
        values.push_back(&base);
    return values;
}

std::vector<MaskedNumber> tMmConfiguredParams::TableRows()
{
    std::vector<MaskedNumber> rows = {
        {&DriveMode, "0."},
        {&AmplitudeSetPoint, "0.00000"},
        {&AGC_Kp, "0.000"},
        {&AGC_A3, "0.000"},
        {&FeedbackErrorDeltaMax, "0.00000"},
        {&FeedbackErrorKi, "0.00000"},
        {&FeedbackErrorMax, "0.00000"},
        {&HardwareDelay, "0.000"},
        {&StartDriveFreq, "0.000"},
        {&MinSensorFrequency, "0.000"},
        {&MaxSensorFrequency, "0.000"},
        {&FilterId, "0."},
    };
    for (auto& base : FilterBases)
        rows.push_back({&base, "0."});
    return rows;
}

std::vector<NumberRef> tMmConfiguredParams::StorageValues()
{
    // The filter's id and band edges are left out, as their parameter names are empty; 11 settings
    // and 6 bases remain.
    std::vector<NumberRef> values = ParameterGridValues();
    for (auto& base : FilterBases)
        values.push_back(&base);
    return values;
}

std::vector<NumberRef> tMmConfiguredParams::FilterGridValues()
{
    std::vector<NumberRef> values = {&FilterId, &FilterMinFrequency, &FilterMaxFrequency};
    for (auto& base : FilterBases)
        values.push_back(&base);
    return values;
}

bool tMmConfiguredParams::ReadFromRecord(const TGridRecord& record)
{
    // Fields are matched by position alone. Reading ends at the first refused field, and unlike
    // ReadFromGrid no snapshot is taken, so values read before it are not put back.
    unsigned field = kFirstValueField;
    for (NumberRef value : RowValues()) {
        if (!ReadNumberField(value, record, field++))
            return false;
    }
    return true;
}

void tMmConfiguredParams::WriteToRecord(TGridRecord& record)
{
    const std::vector<MaskedNumber> rows = TableRows();
    // The start is taken from the fields already present: a record with four fields gets columns 4
    // to 15. TableRows must give at least twelve rows here, since the loop indexes them unchecked.
    unsigned field = record.GetFieldsCount();
    for (std::size_t i = 0; i < kRecordColumns; ++i)
        record.SetField(field++, MaskedText(rows[i]));
}

void tMmConfiguredParams::GetParamsTable(TGridContainer& table)
{
    AddParamsTableCaption(table);
    for (const MaskedNumber& row : TableRows())
        AddParamsTableRow(table, KeyOf(row.value), MaskedText(row));
}

void tMmConfiguredParams::WriteToStorage(TParametersStorage* storage)
{
    if (!storage)
        return;
    for (NumberRef value : StorageValues())
        StoreNumber(value, *storage);
}

void tMmConfiguredParams::ShowInGrid(IRecordGrid* parametersGrid, IRecordGrid* filterGrid)
{
    if (parametersGrid)
        LayOut(*parametersGrid, ParameterGridValues());
    if (filterGrid)
        LayOut(*filterGrid, FilterGridValues());
}

bool tMmConfiguredParams::ReadFromGrid(IRecordGrid* parametersGrid, IRecordGrid* filterGrid,
                                       const IFilterChoice* filterCombo)
{
    if (!parametersGrid || !filterGrid || !filterCombo)
        return false;
    // The snapshot has to cover whatever the reads below can overwrite. If the fourth base is
    // refused, the 11 parameters, FilterId and three bases have been read already, and the restore
    // puts them back together. A variant with further editable values has to list them in
    // RowValues too.
    const std::vector<NumberRef> all = RowValues();
    const NumberSnapshot before = TakeSnapshot(all);
    const bool read = ReadCells(*parametersGrid, ParameterGridValues(), 0) &&
                      ReadNumber(&FilterId, filterCombo->SelectedText()) &&
                      ReadCells(*filterGrid, FilterGridValues(), kShownOnlyFilterRows);
    if (!read)
        RestoreSnapshot(all, before);
    return read;
}
