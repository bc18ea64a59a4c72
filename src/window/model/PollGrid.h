#pragma once
// What the poll-list page reads back out of its grid: the numbers its two
// curves draw, the header of a loaded file's last block, and where a curve's
// block starts.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "window/model/GridFiles.h"

// The grid: time column and six value columns.
constexpr int kPollGridColumns = 7;

// The curve point of a value cell: a finite number in the user's decimal
// form; a menu text, "-----", "NaN" or an empty cell gives none.
std::optional<float> CurvePointValue(const std::string& text);

// The header row of a loaded values file: going up from the last data row
// (row count - 2) to row 1, the first whose time cell is neither empty nor a
// time; row 0 when there is none.
std::size_t LoadedHeaderRow(const GridRows& rows);

// The first row a curve of column `column`, titled `name`, draws: the row
// after the last header at or above `lastDataRow` whose cell equals the name,
// 0 when no header names it. `cell(row)` gives the column's cell.
int CurveStartRow(const std::function<std::string(int row)>& cell, const std::string& name, int lastDataRow);
