#pragma once
// The three configuration databases of the wizard: processor-module
// configurations ("pm_configs.csv", 10 fields), measuring-module configurations
// ("mm_configs.csv", 16 fields) and filters ("filters.csv", 19 fields).
// Windows-1251 text, ';' between fields, no quoting, a header line that is
// kept as it is, numbers with the decimal comma, CR LF between lines and none
// after the last one. Files are replaced whole (temporary file and rename), so
// a failed save leaves the old file.
#include <filesystem>
#include <string>

#include "MeasureModuleWizard/Configurator.h"
#include "lib/GridContainer.h"
#include "lib/GridRecord.h"

enum OriginalPmConfigurationTableFields : unsigned {
    PmManufacturer = 0,
    PmTypesize,
    PmConfiguration,
    PmDescription,
    PmSensorDiameter,
    PmSensorMaxQm_t_h,
    PmSensorTmin,
    PmSensorTmax,
    PmMaxPressure,
    PmSensorType,
    PmFieldsCount
};

enum OriginalMmConfigurationTableFields : unsigned {
    MmManufacturer = 0,
    MmTypesize,
    MmConfiguration,
    MmModification,
    MmDriveMode,
    MmAmplitudeSetPoint,
    MmAGC_Kp,
    MmAGC_A3,
    MmFeedbackErrorDeltaMax,
    MmFeedbackErrorKi,
    MmFeedbackErrorMax,
    MmHardwareDelay,
    MmStartDriveFreq,
    MmMinSensorFrequency,
    MmMaxSensorFrequency,
    MmFilterId,
    MmFieldsCount
};

enum OriginalFilterTableFields : unsigned {
    FilterIdField = 0,
    FilterMaxFrequencyField,
    FilterMinFrequencyField,
    FilterP1BaseField, // .. FilterP6Base in fields 3 to 8
    FilterRespF0Field = 9, // .. FilterRespA4 in field 18
    FilterFieldsCount = 19
};

// A joined row: the 16 fields of a measuring-module row and fields 1 to 18 of its filter row.
constexpr unsigned kJoinedMmConfigFieldsCount = unsigned{MmFieldsCount} + unsigned{FilterFieldsCount} - 1;

// Header and rows of the file; the table loses its former rows. False when the
// file cannot be opened or read. An empty file is a table without header or rows.
bool LoadTableFromCsvFile(TGridContainer& table, const std::filesystem::path& fileName);
// The index of the first row whose field count is not `fieldsCount`, or -1 when every row has it.
int FindDamagedRow(const TGridContainer& table, unsigned fieldsCount);
// Replaces the file with the header and the rows, under the file's lock. False,
// and the old file intact, when a cell cannot be stored (';', a line break, a
// character Windows-1251 lacks) or the file cannot be written.
bool SaveTableToCsvFile(const TGridContainer& table, const std::filesystem::path& fileName);

TGridRecord ComposePmConfigurationRecord(IConfigurator& sensorData, IConfigurator& pmParams);
TGridRecord ComposeMmConfigurationRecord(IConfigurator& sensorData, IConfigurator& mmParams);
// Duplicate tests on the key columns: 0 to 2, and 0 to 3.
bool PmConfigurationRecordExists(const TGridContainer& table, const TGridRecord& record);
bool MmConfigurationRecordExists(const TGridContainer& table, const TGridRecord& record);
// The first row, then the second from its field 1 on (its field 0 is the shared key).
TGridRecord JoinRecords(const TGridRecord& first, const TGridRecord& second);

// Each keeps the header and the rows whose column equals the text byte for
// byte (rows too short for the column do not match); true when a row is left.
bool SelectRowsByManufacturer(TGridContainer& table, const std::string& text);
bool SelectRowsByTypesize(TGridContainer& table, const std::string& text);
bool SelectRowsByConfiguration(TGridContainer& table, const std::string& text);
bool SelectRowsByModification(TGridContainer& table, const std::string& text);
bool SelectRowsByFilterId(TGridContainer& table, const std::string& text);
