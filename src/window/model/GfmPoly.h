#pragma once
// The GFM page's two polynomials of sixteen coefficients: the cell
// conversion, the write of the marked sets and the coefficient files.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "comm/CommunicationPlan.h"
#include "comm/RequestComposers.h"
#include "services/InPlaceRun.h"

inline constexpr int kGfmCoefficients = 16;
using GfmCells = std::array<std::string, kGfmCoefficients>;

// "GvfPoly<i>" and "FlowPoly<i>" in the grids' first column.
std::string GfmRowName(bool gasFactor, int i);

// "nan" in any case (nothing around it) is the bits 0x7FA00000; otherwise a
// number within +-100000000. Throws Exception with texts 149 or 150.
tRawValue ParseGfmCell(const std::string& text);

// Converts every cell of the marked sets first (a refusal throws and composes
// nothing), then stages and composes the gas-factor set and then the flow set;
// the device gets the flow coefficients first. Returns the requests composed.
unsigned ComposeGfmWrite(const GfmCells* gasFactor, const GfmCells* flow, const RequestComposers& composers,
                         CommunicationPlan* plan, StagedStoreValues& staged);

// A coefficient file: ';' lines without a header, the first field of each
// line a number; lines without fields are skipped and only the first sixteen
// count. The whole file is parsed before anything is returned: a file that
// cannot be read, has no coefficient or a field that is no number gives the
// reason and no values. The texts are formatted "0.0000000E+00".
struct GfmFileValues {
    std::vector<std::string> cells;
    std::string error; // empty when read
};
GfmFileValues LoadGfmFile(const std::filesystem::path& file);
