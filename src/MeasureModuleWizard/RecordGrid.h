#pragma once
// The two controls through which the measuring-module records are shown and
// edited. The wizard window's string grid and filter combo box implement
// them; the records never see a widget.
#include <string>

class IRecordGrid {
public:
    virtual ~IRecordGrid() = default;
    virtual std::string Cell(int col, int row) const = 0;
    virtual void SetCell(int col, int row, const std::string& text) = 0;
    virtual int ColCount() const = 0;
    virtual int RowCount() const = 0;
    virtual void SetColCount(int count) = 0;
    virtual void SetRowCount(int count) = 0;
    virtual int FixedCols() const = 0;
    virtual int FixedRows() const = 0;
    virtual void SetFixedCols(int count) = 0;
    virtual void SetFixedRows(int count) = 0;
};

class IFilterChoice {
public:
    virtual ~IFilterChoice() = default;
    // The text of the selected item; empty when none is selected.
    virtual std::string SelectedText() const = 0;
};
