/*
 * Lays a second table view over a grid, sharing its model, selection model and delegate so that
 * both show the same cells and selection. The constructor ties the overlay to the grid's signals,
 * and Update copies sizes and scroll position and places it over the top of the grid's viewport.
 * The count last passed to Update is kept for the refreshes those signals trigger.
 */
#include "platform/vcl/GridTitleRows.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

GridTitleRows::GridTitleRows(QTableView* grid) : QTableView(grid), grid_(grid)
{
    setObjectName(QStringLiteral("titleRows"));
    // The model goes first: setModel installs a fresh selection model, which would replace the
    // shared one. The grid must have its model by now, as the connections below bind to it.
    setModel(grid->model());
    setSelectionModel(grid->selectionModel());
    setItemDelegate(grid->itemDelegate());
    setFocusPolicy(Qt::NoFocus);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The title rows take the grid's sizes whatever they are: a column narrower
    // than the style's minimum section would shift every separator after it.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(false);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, horizontalScrollBar(), &QScrollBar::setValue);
    // A column's width affects only that column here, whereas a row's height changes the height of
    // the overlay and so needs a full Update.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int width) { setColumnWidth(col, width); });
    connect(grid->verticalHeader(), &QHeaderView::sectionResized, this, [this] { Update(titleRows_); });
    connect(grid->model(), &QAbstractItemModel::rowsInserted, this, [this] { Update(titleRows_); });
    connect(grid->model(), &QAbstractItemModel::columnsInserted, this, [this] { Update(titleRows_); });
}

void GridTitleRows::Update(int titleRows)
{
    titleRows_ = titleRows;
    // Only the local count is clamped: with 2 title rows asked for and 1 present, the second
    // appears once rowsInserted calls Update again.
    const int rows = std::min(titleRows, grid_->model()->rowCount());
    int height = 0;
    for (int r = 0; r < rows; ++r) {
        setRowHeight(r, grid_->rowHeight(r));
        height += grid_->rowHeight(r);
    }
    for (int c = 0; c < grid_->model()->columnCount(); ++c)
        setColumnWidth(c, grid_->columnWidth(c));
    setShowGrid(grid_->showGrid());
    const QRect area = grid_->viewport()->geometry();
    setGeometry(area.x(), area.y(), area.width(), std::min(height, area.height()));
    horizontalScrollBar()->setValue(grid_->horizontalScrollBar()->value());
    setVisible(height > 0);
}

// Sideways the view follows the grid's scroll bar, which follows the current cell.
void GridTitleRows::scrollTo(const QModelIndex&, ScrollHint) {}

void GridTitleRows::wheelEvent(QWheelEvent* event)
{
    // The grid below scrolls instead.
    event->ignore();
}
