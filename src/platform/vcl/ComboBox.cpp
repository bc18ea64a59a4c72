#include "platform/vcl/ComboBox.h"

#include <algorithm>

#include "platform/vcl/Items.h"

TComboBox::TComboBox(QWidget* parent, const std::string& name) : TControlOf(parent, name)
{
    connect(this, &QComboBox::activated, this, [this] { Fire(OnChange, this); });
}

std::vector<std::string> TComboBox::Items() const
{
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i)
        out.push_back(itemText(i).toStdString());
    return out;
}

void TComboBox::SetItems(const std::vector<std::string>& items)
{
    clear();
    addItems(ToQStringList(items));
    setCurrentIndex(-1);
}

void TComboBox::AddItem(const std::string& item)
{
    const int keep = currentIndex();
    addItem(QString::fromStdString(item));
    setCurrentIndex(keep); // the first item added to an empty box is not selected
}

void TComboBox::SetWidthFollowsItems()
{
    // A bound sheet fills about a hundred boxes at start-up, most on pages
    // that may never be opened; a popup each cost more than the sheets.
    // Until then Qt's own first-show sizing gives the same width; a box
    // hidden again waits for its next show, as nobody sees its width.
    if (!isVisible()) {
        followItemsAtShow_ = true;
        return;
    }
    FollowItemsNow();
}

void TComboBox::showEvent(QShowEvent* event)
{
    TControlOf::showEvent(event);
    if (followItemsAtShow_) {
        followItemsAtShow_ = false;
        FollowItemsNow();
    }
}

// Qt works a box's minimum out from its items once and keeps it, so a box
// first shown with short items (English, or none yet) would let a layout cut
// the longer ones it got later, and one first shown with long items would
// stay that wide. A box that follows its items asks for what they need now.
QSize TComboBox::minimumSizeHint() const
{
    QSize least = QComboBox::minimumSizeHint();
    if (sizeAdjustPolicy() == AdjustToContents)
        least.setWidth(sizeHint().width());
    least.setWidth(std::max(least.width(), leastWidth_));
    return least;
}

void TComboBox::SetLeastWidth(int width)
{
    leastWidth_ = width;
    updateGeometry();
}

void TComboBox::FollowItemsNow()
{
    if (count() > 0) {
        setSizeAdjustPolicy(AdjustToContents);
        return;
    }
    if (firstItems_)
        return;
    firstItems_ = connect(model(), &QAbstractItemModel::rowsAboutToBeInserted, this, [this] {
        disconnect(firstItems_);
        setSizeAdjustPolicy(AdjustToContents);
    });
}

void TComboBox::ClearItems() { clear(); }

void TComboBox::SetItemIndex(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }

void TComboBox::ApplyItems(const std::string& lines)
{
    const int keep = currentIndex();
    clear();
    addItems(SplitLines(lines));
    SetItemIndex(keep);
}
