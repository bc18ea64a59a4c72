/*
 * Gives a Qt list a string interface by row, where a row out of range reads as empty, is ignored
 * or, in SetItemIndex, clears the selection.
 */
#include "platform/vcl/ListBox.h"

#include "platform/vcl/Colors.h"
#include "platform/vcl/Items.h"

TListBox::TListBox(QWidget* parent, const std::string& name) : TControlOf(parent, name)
{
    connect(this, &QListWidget::itemClicked, this, [this] { Fire(OnClick, this); });
}

std::vector<std::string> TListBox::Items() const
{
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i)
        out.push_back(item(i)->text().toStdString());
    return out;
}

void TListBox::SetItems(const std::vector<std::string>& items)
{
    clear();
    addItems(ToQStringList(items));
}

void TListBox::AddItem(const std::string& text) { addItem(QString::fromStdString(text)); }

std::string TListBox::Item(int index) const
{
    auto* it = item(index);
    return it ? it->text().toStdString() : std::string();
}

// takeItem hands ownership over; a row out of range gives null, which delete ignores.
void TListBox::DeleteItem(int index) { delete takeItem(index); }

void TListBox::SetItemIndex(int index)
{
    if (index >= 0 && index < count())
        setCurrentRow(index);
    else {
        setCurrentRow(-1);
        clearSelection();
    }
}

void TListBox::SetItemColor(int index, TColor color)
{
    if (auto* it = item(index))
        it->setForeground(ToQColor(color));
}

void TListBox::ApplyItems(const std::string& lines)
{
    // Read before clear() drops it. The row is kept by position, not by text: with row 2 current,
    // two new lines leave rows 0 and 1, so nothing stays selected.
    const int keep = currentRow();
    clear();
    addItems(SplitLines(lines));
    SetItemIndex(keep);
}
