/*
 * Carries grids and charts to and from CSV files and maintains the layout of the growing grids: a
 * title row, the data rows and one empty row at the end. ClearGrid and AppendGridRow keep that
 * layout, and GridFileRows depends on it when it leaves out the last row. Failures of the file
 * functions go to the journal, not to a message box.
 */
#include "pages/PageGrids.h"

#include <QHeaderView>
#include <algorithm>
#include <optional>

#include "lib/Journal.h"
#include "window/model/BoundedSeries.h"
#include "window/model/ChartFiles.h"
#include "platform/ProgramDir.h"
#include "platform/StringTable.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/StringGrid.h"
#include "resources/PageTextIds.h"

// A cancelled dialog gives nullopt, which the callers here take as nothing to do, without a
// journal entry.
std::optional<std::string> AskCsvFile(bool save)
{
    TFileDialog dialog(nullptr, save ? "SaveDialogCommon" : "OpenDialogCommon", save);
    dialog.DefaultExt = "csv";
    dialog.Filter = save ? "Comma separated values|*.csv" : "CommaSeparatedValues|*.csv";
    dialog.InitialDir = ProgramFolder().string();
    if (!dialog.Execute())
        return std::nullopt;
    return dialog.FileName;
}

void JournalFileFailure(const FileWriteResult& result)
{
    if (!result.ok)
        WriteToLog(LoadStr(kTextFileException) + ": " + result.reason, LogError);
}

void AllowSmallCells(TStringGrid* grid)
{
    // QHeaderView does not let a section be resized below its minimum, so rows and columns smaller
    // than that need it lowered first.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
}

void ClearGrid(TStringGrid* grid)
{
    // Rows go first: blanking the cells of a long grid one by one would cost
    // a search through all of them for each cell whose row has moved up.
    grid->SetRowCount(2);
    for (int col = 0; col < grid->ColCount(); ++col)
        grid->SetCell(col, 1, "");
}

void AppendGridRow(TStringGrid* grid, const std::vector<std::string>& cells)
{
    // The last row is the empty one waiting for data. In a fresh grid of 2 rows the cells go into
    // row 1, AppendRow makes 3 rows, and dataRows is 3 - 2 = 1. Surplus cells or columns are
    // ignored.
    const int row = grid->RowCount() - 1;
    for (int col = 0; col < grid->ColCount() && col < static_cast<int>(cells.size()); ++col)
        grid->SetCell(col, row, cells[static_cast<std::size_t>(col)]);
    grid->AppendRow();
    const std::size_t dataRows = static_cast<std::size_t>(grid->RowCount() - 2);
    // A day of polling must not grow the window's memory without a bound.
    grid->DeleteRows(1, static_cast<int>(RowsToDrop(dataRows)));
    // The row is chosen after the deletion, because dropping old rows from the top moves the index
    // of the last one.
    grid->SetRow(grid->RowCount() - 1);
}

GridRows GridFileRows(const TStringGrid* grid)
{
    GridRows rows;
    for (int row = 0; row < grid->RowCount() - 1; ++row) {
        GridRow& cells = rows.emplace_back();
        for (int col = 0; col < grid->ColCount(); ++col)
            cells.push_back(grid->Cell(col, row));
    }
    return rows;
}

void SaveGridToCsv(TStringGrid* grid)
{
    if (const auto file = AskCsvFile(true))
        JournalFileFailure(SaveGridFile(*file, GridFileRows(grid)));
}

void SaveChartToCsv(TChart* chart)
{
    const auto file = AskCsvFile(true);
    if (!file)
        return;
    ChartSeriesValues series;
    for (int s = 0; s < chart->SeriesCount(); ++s) {
        // Only the Y values are kept, one list per series; an empty series still gets its list, so
        // the positions match the chart's.
        std::vector<double>& values = series.emplace_back();
        for (int p = 0; p < chart->Series(s)->Count(); ++p)
            values.push_back(chart->Series(s)->YValue(p));
    }
    JournalFileFailure(SaveChartFile(*file, series));
}

void LoadChartFromCsv(TChart* chart)
{
    const auto file = AskCsvFile(false);
    if (!file)
        return;
    for (int s = 0; s < chart->SeriesCount(); ++s)
        chart->Series(s)->Clear();
    const auto series = LoadChartFile(*file, static_cast<std::size_t>(chart->SeriesCount()));
    if (!series) {
        WriteToLog(LoadStr(kTextFileOpenError), LogError);
        return;
    }
    // Both counts bound the loop: series beyond the chart's are dropped, and chart series without
    // data in the file stay empty after the clearing above.
    for (std::size_t s = 0; s < series->size() && s < static_cast<std::size_t>(chart->SeriesCount()); ++s)
        for (double y : (*series)[s])
            chart->Series(static_cast<int>(s))->AddY(y);
}
