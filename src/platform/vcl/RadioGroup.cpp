/*
 * Changes to the items or the columns go through Rebuild, which deletes the old buttons and makes
 * new ones whose group id is their item's index. The wanted index outlives the buttons in index_,
 * so the same position can be checked again. Checks by the user or by SetItemIndex reach OnClick
 * through the group's toggle signal.
 */
#include "platform/vcl/RadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

#include "platform/vcl/Items.h"

TRadioGroup::TRadioGroup(QWidget* parent, const std::string& name)
    : TControlOf(parent, name), group_(new QButtonGroup(this))
{
    new QGridLayout(this);
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Switching toggles two buttons, the old one off and the new one on; only the second
        // counts, so OnClick fires once.
        if (!checked)
            return;
        index_ = id;
        Fire(OnClick, this);
    });
}

void TRadioGroup::Rebuild(const QStringList& items)
{
    const int keep = index_;
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    auto* grid = static_cast<QGridLayout*>(layout());
    // Rounded up, then filled column by column: 5 items in 2 columns give 3 rows, and item 4 lands
    // in row 1, column 1.
    const int rows = (static_cast<int>(items.size()) + columns_ - 1) / columns_;
    // The buttons take the box's place in the Tab order, not the end of the
    // form's that new widgets get: the box comes where it stands on screen.
    // Qt orders only widgets that take focus, so they follow the last such
    // widget before the box.
    QWidget* before = previousInFocusChain();
    while (before && before != window() && before->focusPolicy() == Qt::NoFocus)
        before = before->previousInFocusChain();
    if (before == window() || before == this)
        before = nullptr;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_->addButton(button, i);
        grid->addWidget(button, rows ? i % rows : 0, rows ? i / rows : 0);
        if (before)
            QWidget::setTabOrder(before, button);
        before = button;
    }
    // An index beyond the new items is dropped, while an empty list leaves it waiting for later
    // items. Checking the kept one again is silent: OnClick must not fire for a rebuild.
    if (keep >= 0 && keep < items.size()) {
        const QSignalBlocker block(group_);
        group_->button(keep)->setChecked(true);
    } else if (!items.isEmpty()) {
        index_ = -1;
    }
}

void TRadioGroup::SetItems(const std::vector<std::string>& items) { Rebuild(ToQStringList(items)); }

std::vector<std::string> TRadioGroup::Items() const
{
    std::vector<std::string> out;
    for (QAbstractButton* b : group_->buttons())
        out.push_back(b->text().toStdString());
    return out;
}

void TRadioGroup::ApplyItems(const std::string& lines) { Rebuild(SplitLines(lines)); }

void TRadioGroup::SetColumns(int columns)
{
    columns_ = columns > 0 ? columns : 1;
    QStringList items;
    for (QAbstractButton* b : group_->buttons())
        items << b->text();
    Rebuild(items);
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    index_ = index;
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    if (QAbstractButton* checked = group_->checkedButton()) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // that step.
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}
