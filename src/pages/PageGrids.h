#pragma once
// The main window's growing grids (live data, ADC codes) and the file
// buttons of its grids and signal charts. A growing grid keeps its title row,
// its data rows and an empty last row that the next reading fills; its data
// rows are capped, the oldest going first.
#include <optional>
#include <string>
#include <vector>

#include "window/model/GridFiles.h"

class TChart;
class TStringGrid;

// Lets columns and rows be as narrow as the pages ask, below the style's minimum.
void AllowSmallCells(TStringGrid* grid);

// Empties every cell below the title row and leaves two rows.
void ClearGrid(TStringGrid* grid);

// Fills the empty last row with `cells`, adds a new empty last row and
// selects it; drops the oldest data rows beyond the cap.
void AppendGridRow(TStringGrid* grid, const std::vector<std::string>& cells);

// Rows 0 to RowCount - 2: the title row, without the empty last row.
GridRows GridFileRows(const TStringGrid* grid);

// The user picks the file (the dialogs start in the program folder). A file
// that cannot be written or read is journalled (text 40, or 41 with the
// reason); nothing is shown in a box.
void SaveGridToCsv(TStringGrid* grid);
// The dialogs alone: the chosen file, nothing when cancelled.
std::optional<std::string> AskCsvFile(bool save);
// A failed write goes to the journal (text 41 with the reason).
void JournalFileFailure(const FileWriteResult& result);

// The charts' files: one line per point index, the Y of each series.
void SaveChartToCsv(TChart* chart);
void LoadChartFromCsv(TChart* chart);
