/*
 * Spreads a grid's width over its columns: FitGridColumns sets the first and middle ones, then
 * GetLastColumnWidth measures what they leave, so the last column has to be set last.
 */
#include "platform/vcl/GridFitting.h"

#include <QScrollBar>
#include <algorithm>

#include "platform/vcl/StringGrid.h"

namespace {
// The grid lines: two per fixed column and its border, one per column.
int LinesWidth(const TStringGrid* grid) { return (grid->FixedCols() + 1) * 2 + grid->ColCount(); }
} // namespace

int GridColumnsWidth(TStringGrid* grid)
{
    const bool scrollBar = grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    return grid->Width() - (scrollBar ? grid->verticalScrollBar()->sizeHint().width() : 0);
}

int GetLastColumnWidth(TStringGrid* grid)
{
    int others = 0;
    for (int c = 0; c + 1 < grid->ColCount(); ++c)
        others += grid->ColWidth(c);
    return GridColumnsWidth(grid) - (others + LinesWidth(grid));
}

void FitGridColumns(TStringGrid* grid, int firstWidth)
{
    const int cols = grid->ColCount();
    const int shared = cols - grid->FixedCols();
    if (cols < 2 || shared <= 0)
        return;
    grid->SetColWidth(0, firstWidth);
    // With width 400, no permanent scroll bar, 4 columns, 1 fixed and firstWidth 100, the lines
    // take 8, the middle columns get 292 / 3 = 97 each and the last gets the remaining 98.
    const int width = std::max(0, (GridColumnsWidth(grid) - firstWidth - LinesWidth(grid)) / shared);
    for (int c = 1; c + 1 < cols; ++c)
        grid->SetColWidth(c, width);
    grid->SetColWidth(cols - 1, std::max(0, GetLastColumnWidth(grid)));
}
