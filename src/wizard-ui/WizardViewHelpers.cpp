/*
 * Small functions the wizard windows share for charts, string grids, radio buttons and key input.
 * They keep no state of their own: each works on the widget or values passed in. The chart
 * functions replace signals and set the axes, the grid functions fill, size and clear tables, and
 * the key filters change the pressed key in place, with 0 meaning that it is dropped.
 */
#include "wizard-ui/WizardViewHelpers.h"

#include <cmath>

#include "platform/vcl/Form.h"
#include "platform/vcl/GridFitting.h"

void ClearChart(TChart* chart)
{
    chart->RemoveAllSeries();
    chart->UndoZoom();
    chart->BottomAxis().SetAutomatic(true);
    chart->LeftAxis().SetAutomatic(true);
}

void AddSignalSeries(TChart* chart, NamedSignal signal)
{
    TFastLineSeries* series = chart->AddSeries();
    for (double sample : signal.samples)
        series->AddY(sample);
    series->SetTitle(signal.name);
    series->SetActive(true);
    FitBottomAxisToSamples(chart, static_cast<int>(signal.samples.size()));
}

void FitBottomAxisToSamples(TChart* chart, int count)
{
    // The remainder by 1000 changes nothing, as 1000 is itself a multiple of 100: 2300 gives 300,
    // then 0, and the axis is set; 2350 gives 350, then 50, and the axis is left alone.
    if (count % 1000 % 100 == 0)
        chart->BottomAxis().SetMinMax(0.0, count);
}

void ZoomLeftAxis(TChart* chart, double factor)
{
    const double max = chart->LeftAxis().MaxSeriesValue();
    const double min = chart->LeftAxis().MinSeriesValue();
    const double span = max - min;
    // A zero span would make both limits equal, and a not-a-number span would make them
    // meaningless.
    if (span == 0.0 || std::isnan(span))
        return;
    // Data from 10 to 30 with factor 1.5: span 20, centre 20, half 15, so the axis runs from 5 to
    // 35. A factor below 1 cuts into the data.
    const double centre = min + span * 0.5;
    const double half = span * factor * 0.5;
    chart->LeftAxis().SetMinMax(centre - half, centre + half);
}

void FillGridFromTable(TStringGrid* grid, const TGridContainer* table)
{
    if (table == nullptr)
        return;
    const TGridRecord& header = table->GetHeader();
    const int cols = static_cast<int>(header.GetFieldsCount());
    // One row more than the records, for the header; record r therefore lands in grid row r + 1.
    grid->SetRowCount(static_cast<int>(table->GetRecordsCount()) + 1);
    grid->SetColCount(cols);
    for (int c = 0; c < cols; ++c)
        grid->SetCell(c, 0, header.GetField(c));
    for (unsigned r = 0; r < table->GetRecordsCount(); ++r) {
        const TGridRecord& row = table->GetRecord(r);
        // The header decides the column count, so a shorter record is tested before each GetField.
        // Writing the empty text also removes what an earlier table left in that cell.
        for (int c = 0; c < cols; ++c)
            grid->SetCell(c, static_cast<int>(r) + 1,
                          static_cast<unsigned>(c) < row.GetFieldsCount() ? row.GetField(c) : std::string());
    }
}

void SetGridFixedCells(TStringGrid* grid, int n)
{
    grid->SetFixedCols(n);
    grid->SetFixedRows(n);
}

void SpreadGridColumns(TStringGrid* grid)
{
    const int cols = grid->ColCount();
    if (cols < 1)
        return;
    // Room for the lines between cells is taken off before dividing. With a width of 409, one
    // fixed column and five columns: 409 - (2 * 2 + 5) = 400, so 80 each.
    const int width = (GridColumnsWidth(grid) - ((grid->FixedCols() + 1) * 2 + cols)) / cols;
    for (int c = 0; c + 1 < cols; ++c)
        grid->SetColWidth(c, width);
    // The last column is set after the others, so that its width can be worked out from theirs and
    // take up what the integer division left over.
    grid->SetColWidth(cols - 1, GetLastColumnWidth(grid));
}

void FitGridHeight(TStringGrid* grid)
{
    int height = 0;
    // Each row counts 2 pixels more than its height: three rows of 20 give 66.
    for (int r = 0; r < grid->RowCount(); ++r)
        height += grid->RowHeight(r) + 2;
    grid->SetHeight(height);
}

void ClearGridCells(TStringGrid* grid)
{
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetCell(c, r, "");
}

void ClearCheckGrid(TStringGrid* grid)
{
    ClearGridCells(grid);
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->ClearCellColor(c, r);
}

TColor GetCheckCellColor(const std::vector<std::vector<bool>>& matrix, int column, int row)
{
    // The matrix is indexed by column first, and its columns may differ in length. The tests run
    // left to right, so matrix[column] is read only once the column is known to exist.
    if (column < 0 || row < 0 || static_cast<std::size_t>(column) >= matrix.size() ||
        static_cast<std::size_t>(row) >= matrix[column].size())
        return kNoCheckCellColor;
    return matrix[column][row] ? kPassedCellColor : kFailedCellColor;
}

void UncheckRadioButton(TRadioButton* button)
{
    // A radio button of an exclusive group cannot be unchecked alone.
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->SetChecked(false);
    button->setAutoExclusive(exclusive);
    if (button->hasFocus())
        button->clearFocus();
}

void FilterFloatKey(const std::string& currentText, char& key)
{
    if (key == ',' || key == '.') {
        // With "15" in the field a typed point becomes a comma; with "1,5" it is dropped. Only the
        // comma counts as a separator already present.
        key = currentText.find(kWizardDecimalSeparator) != std::string::npos ? 0 : kWizardDecimalSeparator;
        return;
    }
    FilterIntegerKey(key);
}

void FilterIntegerKey(char& key)
{
    // Code 8 is backspace, which must pass or the user could not delete. The character alone is
    // judged, not its place in the text.
    if (!((key >= '0' && key <= '9') || key == 8 || key == '-'))
        key = 0;
}

void FloatEditKeyFilter(TObject* sender, char& key)
{
    auto* edit = dynamic_cast<TEdit*>(sender);
    // A sender that is not a TEdit counts as having empty text, so a separator is let through.
    FilterFloatKey(edit ? edit->Text() : std::string(), key);
}

void FloatGridKeyFilter(TObject* sender, char& key)
{
    auto* grid = dynamic_cast<TStringGrid*>(sender);
    // The row and column are tested first because the grid may have no current cell; the text then
    // counts as empty.
    FilterFloatKey(grid && grid->Row() >= 0 && grid->Col() >= 0 ? grid->Cell(grid->Col(), grid->Row()) : std::string(),
                   key);
}
