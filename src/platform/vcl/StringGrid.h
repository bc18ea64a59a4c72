#pragma once
// A grid of text cells addressed as the VCL's: Cell(col, row). The first
// FixedRows rows and FixedCols columns are title cells: drawn as headers, not
// selectable or editable. Cells are plain items, so the titles stay in row 0
// and column 0 where the forms' code writes them.
#include <QPersistentModelIndex>
#include <QTableWidget>
#include <vector>

#include "platform/vcl/Control.h"

class GridTitleRows;
class QPainter;
class QRect;

// What an owner-draw handler gets for one cell: the painter, the rectangle,
// and whether the cell is selected or a title cell. Without DefaultDrawing the
// handler paints the whole cell.
struct TGridDrawCell {
    QPainter* painter;
    const QRect& rect;
    bool selected;
    bool fixed;
};
using TDrawCellEvent = std::function<void(TObject* sender, int col, int row, TGridDrawCell& cell)>;
using TSelectCellEvent = std::function<void(TObject* sender, int col, int row, bool& canSelect)>;
// A key pressed in the grid or in its cell editor, before it acts (the VCL's
// OnKeyDown): `key` is the Qt key code; setting it to 0 swallows the key.
using TKeyDownEvent = std::function<void(TObject* sender, int& key)>;

class TStringGrid : public TControlOf<QTableWidget> {
public:
    TStringGrid(QWidget* parent, const std::string& name = {});
    ~TStringGrid() override;

    std::string Cell(int col, int row) const;
    void SetCell(int col, int row, const std::string& text);
    int ColCount() const { return columnCount(); }
    int RowCount() const { return rowCount(); }
    void SetColCount(int count);
    void SetRowCount(int count);
    // Adds one empty row at the bottom, styled as SetRowCount would. The rows
    // already there are left alone, so a long grid grows at a constant cost.
    void AppendRow();
    // Deletes `count` rows from `first` on; the other rows keep their cells and looks.
    void DeleteRows(int first, int count);
    int FixedCols() const { return fixedCols_; }
    int FixedRows() const { return fixedRows_; }
    void SetFixedCols(int count);
    void SetFixedRows(int count);
    int ColWidth(int col) const { return columnWidth(col); }
    void SetColWidth(int col, int width) { setColumnWidth(col, width); }
    int RowHeight(int row) const { return rowHeight(row); }
    void SetRowHeight(int row, int height) { setRowHeight(row, height); }
    void SetDefaultRowHeight(int height);
    // The current cell.
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }
    void SetCurrentCell(int col, int row) { setCurrentCell(row, col); }
    // Moves the current cell to `row` (its column stays), which scrolls it into view.
    void SetRow(int row);
    // A number kept with a cell (the VCL's Objects).
    intptr_t Object(int col, int row) const;
    void SetObject(int col, int row, intptr_t value);
    // Cells the user may type into (the VCL's goEditing).
    void SetEditing(bool editing);
    void SetRowSelect(bool rowSelect);
    void SetCellColor(int col, int row, TColor background);
    void ClearCellColor(int col, int row);

    bool DefaultDrawing = true;
    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TKeyPressEvent OnKeyPress; // for typing into a cell
    // Insert, Up, Down and Enter in a cell editor first put the typed text
    // into the cell and close the editor, so the handler sees what was typed.
    TKeyDownEvent OnKeyDown;
    TNotifyEvent OnResize;

protected:
    void doItemsLayout() override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTableWidgetItem* ItemAt(int col, int row);
    void StyleCell(int col, int row);
    void StyleAll();
    // The height of the title rows over the viewport while they leave cells below them.
    int TitlesHeight() const;
    // Sets the row offset the vertical scroll bar asks for; returns how far the rows moved down.
    int FollowScrollBar();
    void RowsAboutToGo(int first, int last);
    // Moves the drawn cells below the title rows to where the row offset puts them.
    void MovePixelsTo(int offset);
    // Moves the drawn cells below the title rows by `dy`; false, moving
    // nothing, when that is the whole of them (they are all to be drawn).
    bool MoveCellsBelowTitles(int dy);
    // Draws the rows of changedRows_ again where they are now.
    void DrawChangedRows();
    GridTitleRows* titleRows_;
    // Since the grid was last laid out: the first row AppendRow added, while
    // nothing else changed the rows or columns; kNothingAppended, or
    // kRowsMoved once anything else did.
    static constexpr int kNothingAppended = -1;
    static constexpr int kRowsMoved = -2;
    int appendedFrom_ = kNothingAppended;
    // While rows went only from above the rows in view since the last
    // layout: the row then at the top of the cells in view, and where its
    // pixels are now.
    QPersistentModelIndex shiftedRef_;
    int shiftedRefTop_ = 0;
    // A cell of each row changed since the cells were last drawn.
    std::vector<QPersistentModelIndex> changedRows_;
    // The row offset the viewport's pixels were drawn at.
    int drawnOffset_ = 0;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
};
