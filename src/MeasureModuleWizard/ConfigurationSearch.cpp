/*
 * Finds a measuring-module configuration for a sensor in two stages. The rows are first narrowed
 * to the sensor and their filters collected, and the filter with the highest maximum frequency is
 * joined to its candidate as a trial record. A frequency, such as the one FrequencyFromReadings
 * takes from repeated readings, then selects the final filter and the candidate that names it.
 * Finding nothing is reported by a code, false, an empty record, 0.0 or nullopt.
 */
#include "MeasureModuleWizard/ConfigurationSearch.h"

#include <cmath>

#include "MeasureModuleWizard/ConfigurationDatabases.h"
#include "MeasureModuleWizard/FilterSelection.h"
#include "MeasureModuleWizard/SensorData.h"
#include "MeasureModuleWizard/SignalStatistics.h"
#include "MeasureModuleWizard/ValueText.h"

namespace {
// Trial values by joined-row field, in the order they are set. The texts carry
// the decimal comma because the record reads its fields with it.
struct TrialField {
    unsigned field;
    const char* text;
};
// All these fields lie below 16, in the module part of a joined row, so the filter's own values
// stay untouched.
constexpr TrialField kTrialFields[] = {
    {MmAmplitudeSetPoint, "0,05"}, {MmAGC_Kp, "4"}, {MmMaxSensorFrequency, "600"},
    {MmMinSensorFrequency, "50"},  {MmFeedbackErrorMax, "20"},
};

// The pointer is into the row and lasts only as long as the row does; null marks a row too short
// for the field.
const std::string* FieldOf(const TGridRecord& row, unsigned field)
{
    return field < row.GetFieldsCount() ? &row.GetField(field) : nullptr;
}
} // namespace

// Each step narrows what the one before left, so the code names the first property that failed: a
// known manufacturer with an unknown typesize gives LookupNoTypesize. The table is then left
// without rows.
int FindMmConfigCandidates(const tSensorData& sensor, TGridContainer& table)
{
    if (!SelectRowsByManufacturer(table, sensor.manufacturer.value))
        return LookupNoManufacturer;
    if (!SelectRowsByTypesize(table, sensor.typesize.value))
        return LookupNoTypesize;
    if (!SelectRowsByConfiguration(table, sensor.configuration.value))
        return LookupNoConfiguration;
    return LookupFound;
}

bool CollectCandidateFilters(const TGridContainer& candidates, TGridContainer& filters)
{
    TGridContainer result;
    for (unsigned i = 0; i < candidates.GetRecordsCount(); ++i) {
        const std::string* id = FieldOf(candidates.GetRecord(i), MmFilterId);
        // Each candidate searches a fresh copy of the whole table, since selection removes rows.
        // The result thus has one filter per candidate, in the same order and with repeats, and
        // `filters` stays as it was if a candidate has no match.
        TGridContainer matches = filters;
        if (id == nullptr || !SelectRowsByFilterId(matches, *id))
            return false;
        result.AddRecord(matches.GetRecord(0));
    }
    filters = result;
    return true;
}

TGridRecord PickTrialFilter(const TGridContainer& filters)
{
    const TGridRecord* best = nullptr;
    float bestFrequency = 0.0f;
    for (unsigned i = 0; i < filters.GetRecordsCount(); ++i) {
        const std::string* text = FieldOf(filters.GetRecord(i), FilterMaxFrequencyField);
        const std::optional<float> frequency = text ? TryFromString<float>(*text) : std::nullopt;
        // The comparison is strict and starts from zero, so unreadable, zero and negative
        // frequencies are passed over and the first of equals wins: 100, 250, 250 picks the second
        // row.
        if (frequency && *frequency > bestFrequency) {
            bestFrequency = *frequency;
            best = &filters.GetRecord(i);
        }
    }
    return best ? *best : TGridRecord();
}

TGridRecord FindCandidateWithFilter(const TGridContainer& candidates, const TGridRecord& filter)
{
    const std::string* id = FieldOf(filter, FilterIdField);
    if (id == nullptr)
        return {};
    for (unsigned i = 0; i < candidates.GetRecordsCount(); ++i) {
        const std::string* named = FieldOf(candidates.GetRecord(i), MmFilterId);
        if (named && *named == *id)
            return candidates.GetRecord(i);
    }
    return {};
}

TGridRecord MakeTrialRecord(const TGridContainer& candidates, const TGridRecord& filter)
{
    const TGridRecord candidate = FindCandidateWithFilter(candidates, filter);
    if (candidate.GetFieldsCount() == 0)
        return {};
    TGridRecord trial = JoinRecords(candidate, filter);
    // Set after the join, so that the trial values replace those of the candidate.
    for (const TrialField& field : kTrialFields)
        trial.SetField(field.field, field.text);
    return trial;
}

double FrequencyFromReadings(const std::vector<double>& readings)
{
    if (readings.empty())
        return 0.0;
    const tSignalStatistics statistics = CalculateStatistics(readings);
    // A single reading has no spread: it counts as no measurement, as identical ones do.
    const double deviation = readings.size() < 2 ? 0.0 : statistics.standardDeviation;
    // Readings count only if they differ, but by a deviation below 1: 100, 100.2 and 100.4 give
    // 100.2, while 100 and 104 give 0.0. A NaN deviation fails both comparisons and gives 0.0 as
    // well.
    if (deviation > 0.0 && deviation < 1.0 && std::isfinite(statistics.mean))
        return statistics.mean;
    return 0.0;
}

std::optional<ConfigSearchChoice> SelectConfigurationForFrequency(const TGridContainer& candidates,
                                                                  const TGridContainer& candidateFilters,
                                                                  const TGridContainer& filtersTable, float frequency)
{
    const FilterInformation chosen = SelectFilterForFrequency(ParseFilterTable(candidateFilters), frequency);
    // An id of 0 means that no filter was chosen for the frequency.
    if (chosen.id == 0)
        return std::nullopt;
    TGridContainer matches = filtersTable;
    // The id goes back to text because rows are matched byte for byte.
    if (!SelectRowsByFilterId(matches, ToString<unsigned int>(static_cast<unsigned>(chosen.id))))
        return std::nullopt;
    ConfigSearchChoice choice;
    choice.filter = matches.GetRecord(0);
    choice.mmConfig = FindCandidateWithFilter(candidates, choice.filter);
    choice.mmConfigWithFilter = JoinRecords(choice.mmConfig, choice.filter);
    return choice;
}
