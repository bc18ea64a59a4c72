#pragma once
// The target and carrier fluid pages' density tables: twenty points of a
// temperature and a density, their count and the approximation method, the
// write of a page and the table's file.
#include <array>
#include <filesystem>
#include <string>
#include <variant>

#include "comm/CommunicationPlan.h"
#include "comm/RequestComposers.h"
#include "lib/FileWriteResult.h"
#include "services/TableParams.h"
#include "services/InPlaceRun.h"

inline constexpr int kFluidPoints = 20;
using FluidGrid = std::array<TableRow, kFluidPoints>; // point i in row i + 1 of the grid

// "TF_" for the target fluid, "CF_" for the carrier.
struct FluidNames {
    const char* prefix;
    const char* saveFunction; // named by a missing parameter's exception
};
inline constexpr FluidNames kTargetFluid{"TF_", "PageTargetPwlSave"};
inline constexpr FluidNames kCarrierFluid{"CF_", "PageCarrierPwlSave"};

// Converts first (temperatures -273 to 1000, densities 0 to 14203, an empty
// cell 0, the count 1 to 20) and throws Exception before anything is composed
// or staged, so a refused cell or count sends nothing. Then composes the 40
// table writes when `tableModified`, the count and the method: the device
// gets the method first. The caller clears its modified mark only after the
// run succeeded. Returns the requests composed.
unsigned ComposeFluidWrite(const FluidNames& names, const FluidGrid& grid, bool tableModified,
                           const std::string& countText, std::uint16_t method, const RequestComposers& composers,
                           CommunicationPlan* plan, StagedStoreValues& staged);

// The file: a header row ("№", "t, °C", text 950) and all twenty points,
// numbered; ';' cells under the grid files' quoting rule.
FileWriteResult SaveFluidTable(const std::filesystem::path& file, const FluidGrid& grid, const std::string& densityTitle);

// The points a file holds: its rows after the header, up to twenty (a file
// written by older versions lacks the last one, which then stays as it was).
// A file that cannot be read, has no data rows, more than twenty or rows of
// fewer than three cells is refused with the reason, and nothing is taken.
struct FluidFileRows {
    std::vector<TableRow> rows;
    std::string error; // empty when read
};
FluidFileRows LoadFluidTable(const std::filesystem::path& file);
