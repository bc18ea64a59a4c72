#pragma once
// Choosing, for a measured sensor frequency, the filter of the filter
// database whose band suits it.
#include <vector>

#include "lib/GridContainer.h"

struct FilterInformation {
    int id = 0;               // 0: no filter
    float maxFrequency = 0.0f; // upper edge of the band, Hz (column 1)
    float minFrequency = 0.0f; // lower edge, Hz (column 2)
};

// One entry per row, in row order. A row whose id or band edges are missing,
// blank or no numbers gives the default entry, which no positive frequency
// chooses; the user is told once which cells were refused.
std::vector<FilterInformation> ParseFilterTable(const TGridContainer& table);

// The candidate whose upper edge is nearest the frequency (the earlier one on
// a tie); the default entry when none suits. A candidate's band centre lies
// below the frequency, and the frequency lies below its upper edge widened by
// the margin, about 2.4 %.
FilterInformation SelectFilterForFrequency(const std::vector<FilterInformation>& filters, float frequency);
