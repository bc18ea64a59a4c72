#pragma once
// The values file of the poll-list page: every applied list and every polled
// row is appended as one line of 7 cells (time and six values), joined by ';'
// under the grid files' cell rule, Windows-1251 with CR LF.
#include <filesystem>
#include <string>

#include "lib/FileWriteResult.h"
#include "window/model/GridFiles.h"

constexpr std::size_t kValuesFileCells = 7;

// The line in UTF-8 with its CR LF; missing cells are empty, extra ones dropped.
std::string ValuesFileLine(const GridRow& cells);

// Appends the line whole or not at all: the file is created when missing, the
// line goes out in one write, and a write that could not take every byte is
// cut off again so that no partial line stays. Characters Windows-1251 lacks
// become '?'.
FileWriteResult AppendValuesLine(const std::filesystem::path& file, const GridRow& cells);
