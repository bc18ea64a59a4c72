/*
 * Breaks a list of layout items into bands and gives each shown item its box. Arrange does the
 * measuring for both heightForWidth, which needs only the total, and setGeometry, which passes a
 * list and applies the boxes it gets back. Empty items, such as hidden widgets, take neither room
 * nor a gap. Adding, inserting or taking an item calls invalidate, so that Qt asks for the sizes
 * again.
 */
#include "platform/vcl/ColumnFlowLayout.h"

#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <utility>

ColumnFlowLayout::ColumnFlowLayout(QWidget* parent) : QLayout(parent) {}

ColumnFlowLayout::~ColumnFlowLayout()
{
    // Taken out first: a column layout going tells this layout to remove it.
    const std::vector<Column> items = std::exchange(items_, {});
    for (const Column& column : items)
        delete column.item;
}

void ColumnFlowLayout::addItem(QLayoutItem* item)
{
    items_.push_back({item, false});
    invalidate();
}

void ColumnFlowLayout::addLayout(QLayout* column)
{
    // Makes this layout the column's parent, which addItem does not do: it only stores the
    // pointer.
    addChildLayout(column);
    addItem(column);
}

void ColumnFlowLayout::insertFillingWidget(int index, QWidget* widget)
{
    addChildWidget(widget);
    // Worked out after addChildWidget, as Qt first takes the widget out of a layout it was in,
    // which could be this one and shift the positions. A negative index inserts at the front, one
    // past the end appends.
    const auto at = items_.begin() + std::clamp(index, 0, count());
    items_.insert(at, {new QWidgetItem(widget), true});
    invalidate();
}

Qt::Orientations ColumnFlowLayout::expandingDirections() const
{
    for (const Column& column : items_)
        if (column.fills && !column.item->isEmpty())
            return Qt::Horizontal | Qt::Vertical;
    return {};
}

QLayoutItem* ColumnFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)].item : nullptr;
}

QLayoutItem* ColumnFlowLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // The item now belongs to the caller; the destructor deletes only what is still listed.
    QLayoutItem* item = items_[static_cast<std::size_t>(index)].item;
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

namespace {
int HeightAt(const QLayoutItem& item, int width, bool fills)
{
    // A filling column grows into whatever height there is: it asks for its least.
    if (fills)
        return item.minimumSize().height();
    // The preferred height, at the width the column really gets where its height depends on that,
    // but not below its minimum.
    const int height = item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
    return std::max(height, item.minimumSize().height());
}
} // namespace

int ColumnFlowLayout::Arrange(const QRect& area, std::vector<Placed>* placed) const
{
    const QRect inner = area.marginsRemoved(contentsMargins());
    const int gap = std::max(0, spacing());
    std::vector<Column> shown;
    for (const Column& column : items_)
        if (!column.item->isEmpty())
            shown.push_back(column);

    int y = inner.top();
    std::size_t bands = 0;
    // SIZE_MAX stands for no filling band: no band number is above it, so nothing is stretched or
    // moved down later.
    std::size_t fillingBand = SIZE_MAX;
    std::vector<int> bandHeights;
    std::vector<Placed> all;
    for (std::size_t first = 0; first < shown.size(); ++bands) {
        // A band takes the columns that fit at their least, one at the least.
        std::size_t end = first;
        int least = 0;
        int wanted = 0;
        int filling = 0;
        for (; end < shown.size(); ++end) {
            const int gapBefore = end > first ? gap : 0;
            const QLayoutItem& item = *shown[end].item;
            const int columnLeast = item.minimumSize().width();
            // The first column of a band is taken even when it is too wide, so each pass uses up
            // at least one column and the outer loop ends.
            if (end > first && least + gapBefore + columnLeast > inner.width())
                break;
            least += gapBefore + columnLeast;
            wanted += gapBefore + std::max(columnLeast, item.sizeHint().width());
            filling += shown[end].fills ? 1 : 0;
        }
        // Each column gets its least and a share of the rest, up to what it
        // wants; the filling ones share what is left after that.
        const int spare = std::max(0, inner.width() - least);
        // What the columns want beyond their least. With 300 to fill, a gap of 10 and two columns
        // of least 100 that prefer 150 and 200, least is 210, spare 90 and extra 150: they get
        // 50*90/150 = 30 and 100*90/150 = 60 more, so 130 + 10 + 160 fills the band.
        const int extra = wanted - least;
        // Nothing is left here unless every column got its preferred width. The division by at
        // least 1 covers a band with no filling column.
        const int left = std::max(0, spare - extra) / std::max(1, filling);
        int x = inner.left();
        int bandHeight = 0;
        for (std::size_t i = first; i < end; ++i) {
            const QLayoutItem& item = *shown[i].item;
            const int columnLeast = item.minimumSize().width();
            const int more = std::max(columnLeast, item.sizeHint().width()) - columnLeast;
            int width = columnLeast + (extra <= spare ? more : (extra > 0 ? more * spare / extra : 0));
            if (shown[i].fills) {
                width += left;
                // With several filling bands the first one wins, and it alone gets the spare
                // height.
                fillingBand = std::min(fillingBand, bands);
            }
            const int height = HeightAt(item, width, shown[i].fills);
            bandHeight = std::max(bandHeight, height);
            all.push_back({shown[i].item, QRect(x, y, width, height), bands});
            x += width + gap;
        }
        bandHeights.push_back(bandHeight);
        y += bandHeight + gap;
        first = end;
    }
    // The loop adds a gap after the last band too, which is taken off again.
    const int used = shown.empty() ? 0 : y - gap - inner.top();
    if (placed) {
        // More height than the bands need goes to the band that fills.
        const int more = fillingBand < bands ? std::max(0, inner.height() - used) : 0;
        for (Placed& column : all) {
            // A column is made as tall as its band, which is known only once the whole band was
            // measured. If bands of 100 and 50 with a gap of 10 get a height of 200 and the first
            // fills, it becomes 140 tall and the second moves down by 40.
            column.box.setHeight(bandHeights[column.band] + (column.band == fillingBand ? more : 0));
            if (column.band > fillingBand)
                column.box.translate(0, more);
            placed->push_back(column);
        }
    }
    return used + contentsMargins().top() + contentsMargins().bottom();
}

// A height of 0 will do, as the area's height counts only when boxes are asked for.
int ColumnFlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), nullptr); }

QSize ColumnFlowLayout::minimumSize() const
{
    // As narrow as the widest column, and in height what one band needs:
    // the height a width asks for comes from heightForWidth.
    QSize least;
    for (const Column& column : items_)
        if (!column.item->isEmpty())
            least = least.expandedTo(column.item->minimumSize());
    const QMargins margins = contentsMargins();
    return least + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize ColumnFlowLayout::sizeHint() const
{
    // All the columns in one band.
    const int gap = std::max(0, spacing());
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const Column& column : items_) {
        if (column.item->isEmpty())
            continue;
        const QSize hint = column.item->sizeHint().expandedTo(column.item->minimumSize());
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    width += std::max(0, shown - 1) * gap;
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void ColumnFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    std::vector<Placed> placed;
    Arrange(rect, &placed);
    for (const Placed& column : placed)
        column.item->setGeometry(column.box);
}
