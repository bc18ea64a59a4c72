#pragma once
// Spreading a string grid's width over its columns: used by the main window's
// table grids and by the measuring-module wizard's grids.
class TStringGrid;

// The width the columns may fill: a grid that always shows its vertical
// scroll bar leaves that strip to it.
int GridColumnsWidth(TStringGrid* grid);

// Column 0 at `firstWidth`, the columns between the first and the last an
// equal share of the rest, the last what is left. A grid without a column
// beyond its fixed ones keeps its widths; no width goes below 0 on a grid
// narrower than what its columns need.
void FitGridColumns(TStringGrid* grid, int firstWidth);
// The width left for the last column beside the others and the grid lines.
int GetLastColumnWidth(TStringGrid* grid);
