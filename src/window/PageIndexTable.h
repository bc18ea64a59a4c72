#pragma once
// The tab sheets of the main window's page control, in page-index order: the
// tree nodes, the page predicates and the timers' Tag values all count in
// these numbers, so the order is fixed.
#include <array>
#include <string_view>

inline constexpr int kPageCount = 57;

extern const std::array<std::string_view, kPageCount> PageSheetNames;

// The index of the sheet of that name; -1 when there is none.
int PageIndexOf(std::string_view sheetName);
