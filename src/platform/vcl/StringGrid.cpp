#include "platform/vcl/StringGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdlib>

#include "platform/vcl/Colors.h"
#include "platform/vcl/ExceptionDialog.h"
#include "platform/vcl/GridTitleRows.h"
#include "platform/vcl/KeyFilter.h"

namespace {
// Paints through the grid's owner-draw handler and gives cell editors the
// grid's key filter.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (grid_->DefaultDrawing || !grid_->OnDrawCell)
            QStyledItemDelegate::paint(painter, option, index);
        if (!grid_->OnDrawCell)
            return;
        painter->save();
        TGridDrawCell cell{painter, option.rect, bool(option.state & QStyle::State_Selected),
                           index.row() < grid_->FixedRows() || index.column() < grid_->FixedCols()};
        TDrawCellEvent call = grid_->OnDrawCell;
        RunGuarded([&] { call(grid_, index.column(), index.row(), cell); });
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            editor->installEventFilter(const_cast<GridDelegate*>(this));
        return editor;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            if (auto* edit = qobject_cast<QLineEdit*>(object)) {
                auto* key = static_cast<QKeyEvent*>(event);
                if (grid_->OnKeyDown && EndsEditing(key->key())) {
                    // The grid's own key handling runs on the committed cell.
                    Q_EMIT commitData(edit);
                    Q_EMIT closeEditor(edit, QAbstractItemDelegate::NoHint);
                    QCoreApplication::sendEvent(grid_, key);
                    return true;
                }
                if (grid_->OnKeyDown) {
                    int code = key->key();
                    TKeyDownEvent call = grid_->OnKeyDown;
                    RunGuarded([&] { call(grid_, code); });
                    if (code == 0)
                        return true;
                }
                auto replacement = FilterTypedKey(grid_->OnKeyPress, grid_, *static_cast<QKeyEvent*>(event));
                if (replacement) {
                    if (!replacement->isEmpty())
                        edit->insert(*replacement);
                    return true;
                }
            }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static bool EndsEditing(int key)
    {
        return key == Qt::Key_Insert || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Return ||
               key == Qt::Key_Enter;
    }
    TStringGrid* grid_;
};
} // namespace

TStringGrid::~TStringGrid()
{
    // The base deletes the model after this part is gone: its last signals
    // must not reach the grid's own handlers.
    disconnect(model(), nullptr, this, nullptr);
}

TStringGrid::TStringGrid(QWidget* parent, const std::string& name) : TControlOf(parent, name)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setDefaultSectionSize(64);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new GridDelegate(this));
    titleRows_ = new GridTitleRows(this);
    setColumnCount(5);
    setRowCount(5);
    StyleAll();
    // Anything but an append may move the rows on screen: the next layout repaints them all.
    const auto moved = [this] { appendedFrom_ = kRowsMoved; };
    connect(model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first) {
        if (first < rowCount())
            appendedFrom_ = kRowsMoved;
    });
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { RowsAboutToGo(first, last); });
    connect(model(), &QAbstractItemModel::rowsAboutToBeMoved, this, moved);
    // A cell changed while a layout is pending is not drawn by the view (the
    // layout is to draw it), and one changed before is marked for drawing
    // where it was: the layout after an append or rows gone above, and a
    // scroll, draw only what moved. Its row is kept until the next drawing
    // and drawn again wherever the cells' pixels are moved meanwhile.
    connect(model(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        const bool pending = shiftedRef_.isValid() || appendedFrom_ >= 0;
        if (from.row() != to.row() || changedRows_.size() >= 64) {
            changedRows_.clear();
            viewport()->update();
            if (pending)
                appendedFrom_ = kRowsMoved;
        } else if (changedRows_.empty() || changedRows_.back().row() != from.row()) {
            changedRows_.emplace_back(from);
        }
    });
    connect(model(), &QAbstractItemModel::columnsAboutToBeInserted, this, moved);
    connect(model(), &QAbstractItemModel::columnsAboutToBeRemoved, this, moved);
    connect(model(), &QAbstractItemModel::columnsAboutToBeMoved, this, moved);
    connect(model(), &QAbstractItemModel::layoutAboutToBeChanged, this, moved);
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, moved);
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int oldRow, int oldCol) {
        if (!OnSelectCell || row < 0 || col < 0)
            return;
        bool canSelect = true;
        TSelectCellEvent call = OnSelectCell;
        RunGuarded([&] { call(this, col, row, canSelect); });
        if (!canSelect && oldRow >= 0 && oldCol >= 0) {
            const QSignalBlocker block(this);
            setCurrentCell(oldRow, oldCol);
        }
    });
}

QTableWidgetItem* TStringGrid::ItemAt(int col, int row)
{
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, col, it);
        StyleCell(col, row);
    }
    return it;
}

std::string TStringGrid::Cell(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text().toStdString() : std::string();
}

void TStringGrid::SetCell(int col, int row, const std::string& text)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    ItemAt(col, row)->setText(QString::fromStdString(text));
}

void TStringGrid::StyleCell(int col, int row)
{
    QTableWidgetItem* it = item(row, col);
    if (!it)
        return;
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    if (fixed) {
        it->setFlags(Qt::ItemIsEnabled);
        it->setBackground(palette().window());
    } else {
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        it->setData(Qt::BackgroundRole, QVariant());
    }
}

void TStringGrid::StyleAll()
{
    titleRows_->Update(fixedRows_);
    // Title cells need an item to carry their look, even while empty.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (r < fixedRows_ || c < fixedCols_)
                ItemAt(c, r);
            else
                StyleCell(c, r);
}

void TStringGrid::SetColCount(int count)
{
    setColumnCount(count < 0 ? 0 : count);
    StyleAll();
}

void TStringGrid::SetRowCount(int count)
{
    setRowCount(count < 0 ? 0 : count);
    StyleAll();
}

void TStringGrid::AppendRow()
{
    const int row = rowCount();
    if (appendedFrom_ == kNothingAppended)
        appendedFrom_ = row;
    insertRow(row);
    for (int c = 0; c < columnCount(); ++c)
        if (row < fixedRows_ || c < fixedCols_)
            ItemAt(c, row);
}

void TStringGrid::DeleteRows(int first, int count)
{
    first = std::max(first, 0);
    count = std::min(count, rowCount() - first);
    if (count > 0)
        model()->removeRows(first, count);
}

void TStringGrid::SetFixedCols(int count)
{
    fixedCols_ = count < 0 ? 0 : count;
    StyleAll();
}

void TStringGrid::SetFixedRows(int count)
{
    fixedRows_ = count < 0 ? 0 : count;
    StyleAll();
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, height);
    titleRows_->Update(fixedRows_);
}

void TStringGrid::SetEditing(bool editing)
{
    setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

void TStringGrid::SetRowSelect(bool rowSelect)
{
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TStringGrid::SetCellColor(int col, int row, TColor background)
{
    if (col >= 0 && row >= 0 && col < columnCount() && row < rowCount())
        ItemAt(col, row)->setBackground(ToQColor(background));
}

void TStringGrid::ClearCellColor(int col, int row) { StyleCell(col, row); }

void TStringGrid::SetRow(int row)
{
    if (row >= 0 && row < rowCount())
        setCurrentCell(row, std::max(currentColumn(), fixedCols_));
}

intptr_t TStringGrid::Object(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->data(Qt::UserRole).value<qintptr>() : 0;
}

void TStringGrid::SetObject(int col, int row, intptr_t value)
{
    if (col >= 0 && row >= 0 && col < columnCount() && row < rowCount())
        ItemAt(col, row)->setData(Qt::UserRole, QVariant::fromValue<qintptr>(value));
}

int TStringGrid::TitlesHeight() const
{
    const int titles = titleRows_->isVisible() ? titleRows_->height() : 0;
    return titles < viewport()->height() ? titles : 0;
}

int TStringGrid::FollowScrollBar()
{
    QHeaderView* rows = verticalHeader();
    const int before = rows->offset();
    const QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem && bar->maximum() > 0 && bar->value() == bar->maximum())
        rows->setOffsetToLastSection();
    else if (verticalScrollMode() == ScrollPerItem)
        rows->setOffsetToSectionPosition(bar->value());
    else
        rows->setOffset(bar->value());
    return before - rows->offset();
}

void TStringGrid::RowsAboutToGo(int first, int last)
{
    // At the row cap the oldest rows go, out of sight above the rows in view:
    // those only move up, as on a scroll. Anything else moves rows in view.
    const int titles = TitlesHeight();
    const bool above = titles > 0 && first >= fixedRows_ && appendedFrom_ != kRowsMoved &&
                       (appendedFrom_ == kNothingAppended || appendedFrom_ > last);
    if (!shiftedRef_.isValid() && above) {
        const int top = rowAt(titles);
        if (top > last) {
            shiftedRef_ = QPersistentModelIndex(model()->index(top, 0));
            shiftedRefTop_ = rowViewportPosition(top);
        }
    }
    if (!above || !shiftedRef_.isValid() || shiftedRef_.row() <= last) {
        appendedFrom_ = kRowsMoved;
        return;
    }
    if (appendedFrom_ >= 0)
        appendedFrom_ -= last - first + 1;
}

void TStringGrid::doItemsLayout()
{
    if (shiftedRef_.isValid() && appendedFrom_ != kRowsMoved && TitlesHeight() > 0) {
        // The rows in view moved up by the rows gone above them: their drawn
        // pixels move with them. (A scroll the layout makes moves them too,
        // and where the top row's pixels are follows it.)
        updateGeometries();
        verticalHeader()->setUpdatesEnabled(true); // QTableView holds it while rows go
        FollowScrollBar();
        MovePixelsTo(verticalHeader()->offset());
        const int shift = rowViewportPosition(shiftedRef_.row()) - shiftedRefTop_;
        if (appendedFrom_ != kRowsMoved && !MoveCellsBelowTitles(shift))
            appendedFrom_ = kRowsMoved;
    }
    const int appended = appendedFrom_;
    const bool shifted = shiftedRef_.isValid();
    appendedFrom_ = kNothingAppended;
    shiftedRef_ = QPersistentModelIndex();
    if (appended == kRowsMoved || (!shifted && (appended < 0 || appended >= rowCount()))) {
        QTableWidget::doItemsLayout();
        DrawChangedRows();
        return;
    }
    if (appended >= 0 && appended < rowCount()) {
        // Rows added at the bottom leave the rows above them where they were,
        // so only the new rows' strip is drawn, not the whole viewport: on a
        // live grid that grows by a row a poll cycle, drawing every visible
        // cell again was most of the window's CPU.
        updateGeometries();
        const int top = rowViewportPosition(appended);
        if (top < viewport()->height()) {
            QRect strip = viewport()->rect();
            strip.setTop(std::max(top, 0));
            viewport()->update(strip);
        }
    }
    DrawChangedRows();
}

void TStringGrid::DrawChangedRows()
{
    for (const QPersistentModelIndex& cell : changedRows_)
        if (cell.isValid())
            viewport()->update(0, rowViewportPosition(cell.row()), viewport()->width(), rowHeight(cell.row()));
}

bool TStringGrid::viewportEvent(QEvent* event)
{
    // Drawn with no layout waiting: every change so far is on screen. While
    // one waits, the view leaves the changed cells to it, and where rows went
    // above, the cells are already drawn where the rows went: the layout must
    // not move them again, it draws them all.
    if (event->type() == QEvent::Paint) {
        if (shiftedRef_.isValid())
            appendedFrom_ = kRowsMoved;
        else if (appendedFrom_ == kNothingAppended)
            changedRows_.clear();
    }
    return QTableWidget::viewportEvent(event);
}

bool TStringGrid::event(QEvent* event)
{
    // A new style lays the grid out anew and redraws all of it.
    if (event->type() == QEvent::StyleChange)
        appendedFrom_ = kRowsMoved;
    return QTableWidget::event(event);
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    titleRows_->Update(fixedRows_);
    Fire(OnResize, this);
}

void TStringGrid::scrollContentsBy(int dx, int dy)
{
    if (dx != 0) {
        if (shiftedRef_.isValid())
            appendedFrom_ = kRowsMoved;
        QTableWidget::scrollContentsBy(dx, dy);
        drawnOffset_ = verticalHeader()->offset();
        return;
    }
    // What QTableView does on a scroll, but for the pixels it moves.
    FollowScrollBar();
    MovePixelsTo(verticalHeader()->offset());
}

void TStringGrid::updateGeometries()
{
    // A new scroll range may move the rows (a grid following its new rows
    // at the end of its range is no longer there once a row comes).
    QTableWidget::updateGeometries();
    MovePixelsTo(verticalHeader()->offset());
}

void TStringGrid::MovePixelsTo(int offset)
{
    // Qt moves a viewport's drawn pixels only where no other widget lies over
    // it and draws the whole viewport otherwise; the title rows lie over its
    // top, so a grid following its new rows drew every visible cell each poll
    // cycle. The cells below the title rows are moved here and only the strip
    // that comes into view is drawn; the viewport's part under the opaque
    // title rows is never seen.
    const int dy = drawnOffset_ - offset;
    drawnOffset_ = offset;
    if (dy == 0)
        return;
    shiftedRefTop_ += dy;
    if (!MoveCellsBelowTitles(dy)) {
        viewport()->update();
        return;
    }
    DrawChangedRows();
    // As QTableView does: scrolled up, the old top row's grid line is drawn
    // again (it goes with the cells when the column titles are hidden).
    if (showGrid() && dy > 0 && horizontalHeader()->isHidden())
        viewport()->update(0, TitlesHeight() + dy - 1, viewport()->width(), dy + 1);
}

bool TStringGrid::MoveCellsBelowTitles(int dy)
{
    QRect below = viewport()->rect();
    below.setTop(TitlesHeight());
    if (std::abs(dy) >= below.height())
        return false;
    if (dy != 0)
        viewport()->scroll(0, dy, below);
    return true;
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown) {
        int key = event->key();
        TKeyDownEvent call = OnKeyDown;
        RunGuarded([&] { call(this, key); });
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}
