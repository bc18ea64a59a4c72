/*
 * Adapts a string grid and a combo box to the record's interfaces by passing each call straight
 * on. Nothing is cached, so a read gives what the widget holds at that moment and a write shows in
 * it at once.
 */
#pragma once
// The wizard's string grid and filter combo box as the measuring-module
// record sees them (RecordGrid.h), so that the record never touches a widget.
#include "MeasureModuleWizard/RecordGrid.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/StringGrid.h"

// The grid is neither owned nor checked for null: it must exist before the first call and outlive
// this view.
class GridRecordView : public IRecordGrid {
public:
    explicit GridRecordView(TStringGrid* grid) : grid_(grid) {}
    std::string Cell(int col, int row) const override { return grid_->Cell(col, row); }
    void SetCell(int col, int row, const std::string& text) override { grid_->SetCell(col, row, text); }
    int ColCount() const override { return grid_->ColCount(); }
    int RowCount() const override { return grid_->RowCount(); }
    void SetColCount(int count) override { grid_->SetColCount(count); }
    void SetRowCount(int count) override { grid_->SetRowCount(count); }
    int FixedCols() const override { return grid_->FixedCols(); }
    int FixedRows() const override { return grid_->FixedRows(); }
    void SetFixedCols(int count) override { grid_->SetFixedCols(count); }
    void SetFixedRows(int count) override { grid_->SetFixedRows(count); }

private:
    TStringGrid* grid_;
};

class ComboFilterChoice : public IFilterChoice {
public:
    explicit ComboFilterChoice(TComboBox* combo) : combo_(combo) {}
    // An ItemIndex below 0 means no item is selected; the result is then empty whatever text the
    // combo box shows.
    std::string SelectedText() const override { return combo_->ItemIndex() < 0 ? std::string() : combo_->Text(); }

private:
    TComboBox* combo_;
};
