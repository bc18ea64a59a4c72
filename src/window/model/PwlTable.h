#pragma once
// The PWL flow correction page's table: eight points of a flow (Q/Qmax) and a
// correction (kg/h), the count in use, the row keys, the checks and sorting
// before a write, and the protected write of every point.
#include <array>
#include <optional>
#include <string>

#include "comm/CommunicationPlan.h"
#include "comm/RequestComposers.h"
#include "services/TableParams.h"
#include "services/InPlaceRun.h"

inline constexpr int kPwlPoints = 8;
using PwlGrid = std::array<TableRow, kPwlPoints>; // point i in row i + 1 of the grid

// A row with an empty flow or correction is taken out, the rows below move up
// and the last row becomes "0.0", "0.0"; afterwards no cell is empty.
void CompactPwlRows(PwlGrid& grid);

// Insert at row `current` (0-based): compacts, then opens an empty row there
// when the last row is free, that is beyond the count with a flow that is
// empty or 0; false (text 141) when none is free, the table unchanged.
bool InsertPwlRow(PwlGrid& grid, int current, const std::string& countText);

// The typed character of the three table grids: the alternate decimal
// separator becomes the locale's; blanks, punctuation but '-' and the
// separator, and letters are dropped (nullopt); digits, '-', control
// characters and bytes from 128 up pass.
std::optional<char> FilterTableKey(char key, char localeSeparator, char alternateSeparator);

struct PwlCheck {
    enum Status { Accepted, Refused, Unsorted } status = Accepted;
    int count = 0;
    int row = -1;    // the offending point (0-based); -1 for the count
    int column = 0;  // 1 flow, 2 correction
    std::string message;
};

// Compacts, then checks the count (0 to 8) and each counted point: the flow
// within 0 to 1 and strictly between them, the correction within -1000 to
// 1000. Equal flows count as sorted.
PwlCheck CheckPwlPoints(PwlGrid& grid, const std::string& countText);
// Sorts the first n points by flow, ascending; among equal flows the first stays first.
void SortPwlRows(PwlGrid& grid, int n);

// Converts every cell (empty is 0) and the count within +-100000000 before
// anything is composed (a refusal throws Exception and composes nothing),
// stages the values and composes: the closing write, the eight points, the
// eight corrections, the count, the access key. The device gets them in the
// reverse order.
void ComposePwlWrite(const PwlGrid& grid, const std::string& countText, const RequestComposers& composers,
                     CommunicationPlan* plan, StagedStoreValues& staged);
