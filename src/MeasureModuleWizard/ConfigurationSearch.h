#pragma once
// The table work of the configuration search: which measuring-module rows fit
// the chosen sensor, which filters they name, what trial configuration drives
// the sensor while its frequency is measured, and which row suits the
// frequency found. The device work (trial write, restart, readings) is the
// wizard window's; everything here is plain data and runs without a device.
#include <optional>
#include <vector>

#include "lib/GridContainer.h"
#include "lib/GridRecord.h"

class tSensorData;

// Lookup codes of FindMmConfigCandidates.
enum MmConfigLookupCode : int {
    LookupFound = 0,
    LookupNoManufacturer = 1,
    LookupNoTypesize = 2,
    LookupNoConfiguration = 3,
};

// Search codes of the whole search, as the window reports them.
enum ConfigSearchCode : int {
    SearchFound = 0,
    SearchNoFilterForFrequency = 1,
    SearchFrequencyFailed = 2,
    SearchTrialWriteFailed = 3,
    SearchFilterMissing = 4,
    SearchSensorMissing = 5,
};

// Narrows `table` to the rows of the sensor's manufacturer, typesize and
// configuration, in that order; the code of the first step that finds none.
int FindMmConfigCandidates(const tSensorData& sensor, TGridContainer& table);
// One filter row per candidate, in candidate order, replacing `filters`
// (header empty); false, with `filters` unchanged, when a candidate names a
// filter that the table lacks.
bool CollectCandidateFilters(const TGridContainer& candidates, TGridContainer& filters);
// The row with the largest positive upper band edge (the first on a tie);
// empty when no row has one.
TGridRecord PickTrialFilter(const TGridContainer& filters);
// The first candidate naming the filter; empty when none does.
TGridRecord FindCandidateWithFilter(const TGridContainer& candidates, const TGridRecord& filter);
// The candidate of the filter joined with it, with the trial values in place of
// its amplitude set point, gain, frequency range and feedback limit; empty
// when no candidate names the filter.
TGridRecord MakeTrialRecord(const TGridContainer& candidates, const TGridRecord& filter);

// The sensor frequency from a series of readings: their mean when the sample
// standard deviation lies strictly between 0 and 1 Hz (a live sensor wobbles a
// little; identical readings or a single one mean no live measurement), else 0.
double FrequencyFromReadings(const std::vector<double>& readings);

struct ConfigSearchChoice {
    TGridRecord filter;         // the chosen row of the full filters table
    TGridRecord mmConfig;       // the candidate that names it
    TGridRecord mmConfigWithFilter;
};
// The candidate whose filter suits the frequency; nothing when no filter does
// or the chosen id is missing from `filtersTable`.
std::optional<ConfigSearchChoice> SelectConfigurationForFrequency(const TGridContainer& candidates,
                                                                  const TGridContainer& candidateFilters,
                                                                  const TGridContainer& filtersTable, float frequency);
