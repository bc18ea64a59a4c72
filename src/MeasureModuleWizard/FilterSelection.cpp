/*
 * Reads filter rows from text into numbers and picks the filter whose band suits a measured
 * frequency. ParseFilterTable gathers the refused cells of all rows and shows them in one message;
 * SelectFilterForFrequency works on the parsed list alone.
 */
#include "MeasureModuleWizard/FilterSelection.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "MeasureModuleWizard/ConfigurationDatabases.h"
#include "MeasureModuleWizard/KeyNames.h"
#include "MeasureModuleWizard/ValueText.h"
#include "MeasureModuleWizard/WizardRecordTexts.h"

namespace {
// Blanks and control characters may stand anywhere in a cell, even between
// digits; bytes from 128 on (taken as signed) go with them.
std::string WithoutBlanks(const std::string& text)
{
    // A number grouped as "1 250" is thus read as 1250.
    std::string kept;
    for (char c : text) {
        if (static_cast<signed char>(c) > 32)
            kept += c;
    }
    return kept;
}

struct RefusedCell {
    std::string key, text, reason;
};

template <class T>
std::optional<T> ReadCell(const TGridRecord& row, unsigned field, const char* key, std::vector<RefusedCell>& refused)
{
    try {
        return FromString<T>(WithoutBlanks(row.GetField(field)));
    } catch (const ValueTextError& e) {
        // Keeps the cell's original text, blanks included, so that the user can find it in the
        // table.
        refused.push_back({key, row.GetField(field), e.what()});
        return std::nullopt;
    }
}

FilterInformation RowToFilterInformation(const TGridRecord& row, std::vector<RefusedCell>& refused)
{
    if (row.GetFieldsCount() <= FilterMinFrequencyField)
        return {};
    // A row with an empty key cell gives a default entry without a complaint, unlike a cell whose
    // text is no number.
    for (unsigned field : {FilterIdField, FilterMaxFrequencyField, FilterMinFrequencyField}) {
        if (WithoutBlanks(row.GetField(field)).empty())
            return {};
    }
    // All three cells are read before any result is tested, so one pass reports each bad cell of
    // the row.
    const auto id = ReadCell<int>(row, FilterIdField, keys::FilterId, refused);
    const auto max = ReadCell<float>(row, FilterMaxFrequencyField, keys::FilterMaxFrequency, refused);
    const auto min = ReadCell<float>(row, FilterMinFrequencyField, keys::FilterMinFrequency, refused);
    if (!id || !max || !min)
        return {};
    // A negative id in the table names the same filter.
    return {*id == std::numeric_limits<int>::min() ? 0 : std::abs(*id), *max, *min};
}
} // namespace

std::vector<FilterInformation> ParseFilterTable(const TGridContainer& table)
{
    std::vector<FilterInformation> filters;
    std::vector<RefusedCell> refused;
    for (unsigned i = 0; i < table.GetRecordsCount(); ++i)
        filters.push_back(RowToFilterInformation(table.GetRecord(i), refused));
    if (!refused.empty()) {
        std::string reasons;
        // The first refusal supplies the message's key, text and reason; the others add only their
        // key and text, one line each.
        for (std::size_t i = 1; i < refused.size(); ++i)
            reasons += "\n" + refused[i].key + ": «" + refused[i].text + "»";
        ShowRefusedValue(refused[0].key, refused[0].text, refused[0].reason + reasons);
    }
    return filters;
}

FilterInformation SelectFilterForFrequency(const std::vector<FilterInformation>& filters, float frequency)
{
    // Every product is kept as a float before the next step uses it, as the
    // module's own arithmetic does.
    const float widenedFrequency = static_cast<float>(static_cast<float>(frequency * 1.0174f) * 1.015f);
    float bestDistance = 10000000.0f;
    FilterInformation choice;
    for (const FilterInformation& filter : filters) {
        const float halfWidth = static_cast<float>(std::fabs(filter.maxFrequency - filter.minFrequency) * 0.5f);
        const float centre = filter.minFrequency + halfWidth;
        const float widenedEdge = static_cast<float>(filter.maxFrequency * 1.0578f);
        // Both comparisons are strict: a band of 80 to 120 has its centre at exactly 100 and is
        // passed over for 100 Hz.
        if (!(centre < frequency && widenedFrequency < widenedEdge))
            continue;
        const float distance = std::fabs(filter.maxFrequency - frequency);
        // The nearest upper edge wins, on either side of the frequency, and the first filter keeps
        // a tie. If none fits, the default entry is returned.
        if (distance < bestDistance) {
            bestDistance = distance;
            choice = filter;
        }
    }
    return choice;
}
