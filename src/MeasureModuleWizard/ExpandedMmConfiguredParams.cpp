/*
 * Extends each value list of the base record with the same ten response points, always behind the
 * base values and in the same order.
 */
#include "MeasureModuleWizard/ExpandedMmConfiguredParams.h"

#include "MeasureModuleWizard/KeyNames.h"

namespace {
// The filter group's numbering goes on after FilterP6Base.
constexpr unsigned kFirstResponseIndex = 9;
} // namespace

// The points are numbered 9 to 18, with frequencies at even positions of the vector and gains at
// odd ones.
tExpandedMmConfiguredParams::tExpandedMmConfiguredParams()
{
    FilterResponse.reserve(10);
    for (unsigned i = 0; i < 10; ++i)
        FilterResponse.emplace_back(keys::FilterResponse[i], keys::FilterResponse[i], kFirstResponseIndex + i, 0.0f);
}

std::vector<NumberRef> tExpandedMmConfiguredParams::WithResponse(std::vector<NumberRef> values)
{
    // The lists hold pointers into FilterResponse, so resizing that vector would leave lists
    // already handed out dangling.
    for (auto& point : FilterResponse)
        values.push_back(&point);
    return values;
}

std::vector<NumberRef> tExpandedMmConfiguredParams::RowValues()
{
    return WithResponse(tMmConfiguredParams::RowValues());
}

std::vector<MaskedNumber> tExpandedMmConfiguredParams::TableRows()
{
    std::vector<MaskedNumber> rows = tMmConfiguredParams::TableRows();
    // Frequencies get seven decimals in the mask, gains three.
    for (std::size_t i = 0; i < FilterResponse.size(); ++i)
        rows.push_back({&FilterResponse[i], i % 2 == 0 ? "0.0000000" : "0.000"}); // frequency, gain
    return rows;
}

std::vector<NumberRef> tExpandedMmConfiguredParams::StorageValues()
{
    return WithResponse(tMmConfiguredParams::StorageValues());
}

std::vector<NumberRef> tExpandedMmConfiguredParams::FilterGridValues()
{
    return WithResponse(tMmConfiguredParams::FilterGridValues());
}
