#pragma once
// Stateless helpers with which the wizard windows show signals and tables
// and keep numeric entries clean. GUI thread only.
#include <string>
#include <vector>

#include "MeasureModuleWizard/StagesSignalsRepository.h"
#include "lib/GridContainer.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GridFitting.h"
#include "platform/vcl/StringGrid.h"

// The decimal separator of the wizard's numbers: its records read and write
// the comma whatever the user's regional settings.
constexpr char kWizardDecimalSeparator = ',';

// Every series off the chart (they live on with it), zoom undone, both axes automatic.
void ClearChart(TChart* chart);
// A line series owned by the chart, titled with the signal's name, X the sample index.
void AddSignalSeries(TChart* chart, NamedSignal signal);
// Fixes the bottom axis at `count` when it is a multiple of 100.
void FitBottomAxisToSamples(TChart* chart, int count);
// The left axis at `factor` times the data span, centred on the data; a flat
// (or not-a-number) span leaves it as it is.
void ZoomLeftAxis(TChart* chart, double factor);

// Header in row 0, then the rows; a short row's missing cells empty, fields
// beyond the header not shown. A null table changes nothing.
void FillGridFromTable(TStringGrid* grid, const TGridContainer* table);
void SetGridFixedCells(TStringGrid* grid, int n);
// Columns of equal width filling the grid's outer width (at least one column).
void SpreadGridColumns(TStringGrid* grid);
void FitGridHeight(TStringGrid* grid);
void ClearGridCells(TStringGrid* grid);
// Every cell empty and back to the grid's own colours.
void ClearCheckGrid(TStringGrid* grid);

// The colour of a results cell from the pass/fail matrix (one bit vector per
// value column, one bit per row): light green passed, light red failed, white
// where the matrix has no bit.
constexpr TColor kPassedCellColor = 0xC8FFC8;
constexpr TColor kFailedCellColor = 0xC8C8FF;
constexpr TColor kNoCheckCellColor = 0xFFFFFF;
TColor GetCheckCellColor(const std::vector<std::vector<bool>>& matrix, int column, int row);

// Unchecks the button and takes the form's focus off it.
void UncheckRadioButton(TRadioButton* button);

// Key filters: digits, backspace and '-' pass; a point or comma becomes the
// wizard's separator unless the text already holds one; everything else is
// dropped (the key becomes 0).
void FilterFloatKey(const std::string& currentText, char& key);
void FilterIntegerKey(char& key);
void FloatEditKeyFilter(TObject* sender, char& key);
void FloatGridKeyFilter(TObject* sender, char& key);
