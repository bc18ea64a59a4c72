#pragma once
// The main window's grid files: one line per grid row, cells joined by ';',
// Windows-1251 with CR LF on disk. A cell holding a blank or control character,
// a double quote or a ';' is written in double quotes with inner quotes
// doubled, so every cell reads back as it was written.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/FileWriteResult.h"

using GridRow = std::vector<std::string>;
using GridRows = std::vector<GridRow>;

std::string QuoteGridCell(std::string_view cell);
// The row's cells under the cell rule, joined by ';', without a line end.
std::string JoinGridCells(const GridRow& row);

// Bytes of the file: every row ended by CR LF; characters that Windows-1251
// lacks become '?'.
std::string GridFileBytes(const GridRows& rows);

// Replaces the file as a whole (a reader sees the old file or the new one).
FileWriteResult SaveGridFile(const std::filesystem::path& file, const GridRows& rows);

// The rows of a grid text (UTF-8, LF line ends): quoted cells unquoted (a
// quoted cell may hold ';' and line ends), a last line without a line end kept,
// an empty line an empty row.
GridRows ParseGridText(std::string_view text);
// Nothing when the file cannot be read. Windows-1251 and UTF-8 files are read.
std::optional<GridRows> LoadGridFile(const std::filesystem::path& file);

// A row made to fit a grid of `columns` columns: fields past the last column
// land in it one after another, so the row's last field is what stays there.
GridRow FitGridRow(const GridRow& row, std::size_t columns);
