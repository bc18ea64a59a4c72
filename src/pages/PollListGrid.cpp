// The poll-list page's grid, values file and curves.
#include <algorithm>

#include "device/ParametersDescription.h"
#include "lib/Journal.h"
#include "pages/PageGrids.h"
#include "pages/PollListPage.h"
#include "window/model/BoundedSeries.h"
#include "window/model/PollGrid.h"
#include "window/model/PollList.h"
#include "window/model/ValuesFile.h"
#include "platform/DateTime.h"
#include "platform/StringTable.h"
#include "resources/PageTextIds.h"

namespace {
// Rows trimmed at once when the grid passes its cap, so the curves are
// redrawn from the grid once per batch rather than every cycle.
constexpr std::size_t kTrimBatch = 1000;
} // namespace

GridRow TPollListPage::RowCells(int row) const
{
    GridRow cells;
    for (int c = 0; c < GridModbus->ColCount(); ++c)
        cells.push_back(GridModbus->Cell(c, row));
    return cells;
}

// Takes the whole grid as it stands, the title row and the empty last row included.
GridRows TPollListPage::GridRowsOf() const
{
    GridRows rows;
    for (int r = 0; r < GridModbus->RowCount(); ++r)
        rows.push_back(RowCells(r));
    return rows;
}

// Until a list has been applied or a file loaded, header_ is empty and the grid's top row stands
// in for it.
GridRow TPollListPage::CurrentHeader() const { return header_.empty() ? RowCells(0) : header_; }

void TPollListPage::ShowParValsFileName(const std::string& name)
{
    LabelParValsFileName->SetCaption(name);
    LabelParValsFileName->setToolTip(QString::fromStdString(name));
}

bool TPollListPage::AppendToValuesFile(const GridRow& cells)
{
    const FileWriteResult written = AppendValuesLine(parValsFileName_, cells);
    if (written.ok)
        return true;
    WriteToLog(LoadStr(kTextValuesFileFailed) + ". " + LoadStr(kTextValuesFileReason) + written.reason, LogError);
    // Unticking the box also clears the file name through its click handler, so the next cycles do
    // not try the same file again and the journal gets one entry, not one per cycle.
    SetSaveParVals(false);
    return false;
}

int TPollListPage::CurveColumn(const TComboBox* selector) const
{
    const int item = selector->ItemIndex();
    // Item 0 is the entry for no parameter, so item n belongs to curveColumns_[n - 1]. With
    // columns {1, 3}, item 2 gives grid column 3. Column 0 holds the time and therefore serves as
    // the answer for no curve.
    return item >= 1 && item <= static_cast<int>(curveColumns_.size()) ? curveColumns_[item - 1] : 0;
}

void TPollListPage::AddCurvePoint(int column, const std::string& text)
{
    const auto value = CurvePointValue(text);
    // A cell that gives no number adds no point, so a curve can have fewer points than the grid
    // has rows.
    if (!value)
        return;
    if (CurveColumn(ComboBoxParValRed) == column)
        ChartParVals->Series(0)->AddY(*value);
    // Not an else branch: both selectors may show the same parameter.
    if (CurveColumn(ComboBoxParValBlue) == column)
        ChartParVals->Series(1)->AddY(*value);
}

void TPollListPage::AppendParValsRow()
{
    // The last row is the empty one kept for this reading.
    const int r = GridModbus->RowCount() - 1;
    GridModbus->SetCell(0, r, FormatDateTime("hh:nn:ss", DateTime::Now()));
    for (std::size_t i = 0; i < active_.size() && i + 1 < kPollGridColumns; ++i) {
        const int column = static_cast<int>(i) + 1;
        // A name the device does not know leaves its cell blank but keeps its column, so the
        // values after it stay under their own titles.
        if (!env_.pm->IsParamDefined(active_[i]))
            continue;
        const std::string text = PollValueCell(active_[i], *env_.pm, *env_.store, cycleStart_, env_.text);
        GridModbus->SetCell(column, r, text);
        AddCurvePoint(column, text);
    }
    GridModbus->AppendRow();
    GridModbus->SetRow(r + 1);
    // The file line is taken from the grid, so it holds the same texts as the row. This must come
    // before CapGrid(), which deletes rows from the top and would make r point at another row.
    if (CheckBoxSaveParVals->Checked() && !parValsFileName_.empty())
        AppendToValuesFile(RowCells(r));
    CapGrid();
}

// A day of polling must not grow the grid without a bound: past the cap the
// oldest data rows below the header row go, a batch at a time, and the curves
// are drawn again from what stays.
void TPollListPage::CapGrid()
{
    const auto rows = static_cast<std::size_t>(GridModbus->RowCount());
    // Nothing is dropped until the grid is more than a batch over the cap: cap + 1000 rows stay,
    // cap + 1001 rows are trimmed.
    if (rows <= kGridRowCap + kTrimBatch)
        return;
    const int drop = static_cast<int>(RowsToDrop(rows, kGridRowCap));
    // Starts at row 1, so the title row stays.
    GridModbus->DeleteRows(1, drop);
    // The points carry no row numbers, so those of the deleted rows can be removed only by drawing
    // the curve anew.
    RedrawCurve(0);
    RedrawCurve(1);
}

void TPollListPage::SetSaveParVals(bool on)
{
    // SetChecked() fires the handler on a change, so a box already in the wanted state needs the
    // direct call. Either way the handler runs for the request.
    if (CheckBoxSaveParVals->Checked() == on)
        CheckBoxSaveParValsClick(CheckBoxSaveParVals);
    else
        CheckBoxSaveParVals->SetChecked(on); // fires the click handler
}

void TPollListPage::CheckBoxSaveParValsClick(TObject*)
{
    if (!CheckBoxSaveParVals->Checked()) {
        parValsFileName_.clear();
        ShowParValsFileName("");
        return;
    }
    SaveDialogCommon->FileName.clear();
    if (!SaveDialogCommon->Execute()) {
        // Cancelling unticks the box, which enters this handler again through its first branch and
        // clears any earlier name.
        SetSaveParVals(false);
        return;
    }
    parValsFileName_ = SaveDialogCommon->FileName;
    ShowParValsFileName(parValsFileName_);
    // The titles go in before any reading. If this write fails, the box is unticked again and the
    // name cleared.
    AppendToValuesFile(CurrentHeader());
}

void TPollListPage::ButtonParValsSaveClick(TObject*)
{
    SaveDialogCommon->FileName.clear();
    if (!SaveDialogCommon->Execute())
        return;
    const FileWriteResult saved = SaveGridFile(SaveDialogCommon->FileName, GridRowsOf());
    if (!saved.ok)
        WriteToLog(LoadStr(kTextFileOpenError) + ": " + SaveDialogCommon->FileName + ". " +
                       LoadStr(kTextValuesFileReason) + saved.reason,
                   LogError);
}

void TPollListPage::ButtonParValsClearClick(TObject*)
{
    ClearGrid(GridModbus);
    // The rows to come stand under the applied list's titles, which after a
    // load of several blocks are not the file's first line.
    if (!header_.empty())
        for (int c = 0; c < kPollGridColumns && c < static_cast<int>(header_.size()); ++c)
            GridModbus->SetCell(c, 0, header_[c]);
    ChartParVals->Series(0)->Clear();
    ChartParVals->Series(1)->Clear();
}

void TPollListPage::ButtonParValsLoadClick(TObject* sender)
{
    OpenDialogCommon->FileName.clear();
    if (!OpenDialogCommon->Execute())
        return;
    // The old rows and curves go before the file is read, so a file that cannot be read leaves an
    // empty grid.
    ButtonParValsClearClick(sender);
    const std::string file = OpenDialogCommon->FileName;
    if (const auto loaded = LoadGridFile(file); !loaded)
        WriteToLog(LoadStr(kTextFileOpenError) + ": " + file, LogError);
    else if (!loaded->empty()) {
        // One row more than the file has, as the empty last row for the next reading: 10 lines
        // give 11 rows.
        GridModbus->SetRowCount(static_cast<int>(loaded->size()) + 1);
        for (std::size_t r = 0; r < loaded->size(); ++r) {
            const GridRow row = FitGridRow((*loaded)[r], kPollGridColumns);
            // Columns the line does not fill are blanked explicitly.
            for (int c = 0; c < kPollGridColumns; ++c)
                GridModbus->SetCell(c, static_cast<int>(r), c < static_cast<int>(row.size()) ? row[c] : "");
        }
    }
    // With the save box ticked, the readings to come are appended to this file.
    parValsFileName_ = file;
    ShowParValsFileName(file);

    const GridRows rows = GridRowsOf();
    // Polling goes on under the titles of this row, which need not be row 0 when the file holds
    // several blocks. The grid has at least two rows here, so there is a row to pick.
    header_ = rows[LoadedHeaderRow(rows)];
    // Each title keeps its column: an empty one between names is an empty
    // column, not a reason to move the names after it.
    const HeaderPollList list = PollListOfHeader(header_, kPollGridColumns);
    for (const std::string& name : list.repeated)
        WriteToLog(LoadStr(kTextPollTitleRepeated) + name, LogInfo);
    selected_ = list.names;
    unavailable_.clear();
    CollectUnknownParams();
    // Must come before the last call below, which takes the selectors' names from the list box.
    FillSelectedList();
    active_ = ActivePollColumns(list, *env_.pm);
    // Titles Time, A, empty, B put A in column 1 and B in column 3, so the second name in the list
    // is drawn from column 3.
    curveColumns_ = list.columns;
    if (!unavailable_.empty() && env_.mode() != WorkMode::Offline)
        ReportUnavailablePollParams(unavailable_);
    // The sender is not the apply button, so no new title row is written and the columns set above
    // stay; only the controls that depend on the list are refreshed.
    ButtonUpdateMemoMbClick(sender);
}

void TPollListPage::RadioGroupParValsPresentClick(TObject*)
{
    // Grid and chart lie on top of each other in one stacked layout, so exactly one of them is
    // made visible.
    const bool charts = RadioGroupParValsPresent->ItemIndex() == 1;
    GridModbus->SetVisible(!charts);
    ChartParVals->SetVisible(charts);
    ComboBoxParValRed->SetEnabled(charts);
    ComboBoxParValBlue->SetEnabled(charts);
}

void TPollListPage::RedrawCurve(int series)
{
    TComboBox* selector = series == 0 ? ComboBoxParValRed : ComboBoxParValBlue;
    TFastLineSeries* curve = ChartParVals->Series(series);
    // Cleared before the column is checked, so choosing no parameter leaves an empty curve.
    curve->Clear();
    const int column = CurveColumn(selector);
    if (column < 1 || column >= kPollGridColumns)
        return;
    // Leaves out the empty last row: of 12 rows, numbered 0 to 11, row 10 is the last with data.
    const int last = GridModbus->RowCount() - 2;
    // The selector's text lets the search tell title rows from readings, since the grid may hold
    // several blocks under different titles.
    const int first = CurveStartRow([this, column](int row) { return GridModbus->Cell(column, row); },
                                    selector->Text(), last);
    for (int row = first; row <= last; ++row)
        if (const auto value = CurvePointValue(GridModbus->Cell(column, row)))
            curve->AddY(*value);
}
