#pragma once
// What the three table pages (PWL correction, fluid tables, GFM polynomials)
// share: their runs of consecutive parameters, found by walking the register
// map from the first one, and the conversion of a typed cell.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "device/ParametersDescription.h"

// `n` parameters in register order from `first`. Throws Exception("Parameter is
// not determined! Function <function>") when the map lacks `first` or ends early.
std::vector<const tParam*> WalkParams(const TParametersDescription& map, const std::string& first, unsigned n,
                                      const std::string& function);

// A typed cell as a float within min..max (either decimal separator); an empty
// cell is 0 when `emptyIsZero`. Throws Exception with texts 149 or 150.
float CellValue(std::string text, int min, int max, bool emptyIsZero);

// The whole cell is "nan" in any case: the float with the bits 0x7FA00000.
bool IsNanText(const std::string& text);
inline constexpr std::uint32_t kNanPattern = 0x7FA00000;

// A row's cells: the first column (a flow or a temperature) and the second.
using TableRow = std::array<std::string, 2>;
