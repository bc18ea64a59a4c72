#pragma once
// A drop-down list. OnChange fires only when the user picks an item, as the
// VCL's does: setting ItemIndex or the items in code fires nothing, so the
// forms' fillers can set a combo box without running its page logic.
#include <QComboBox>
#include <vector>

#include "platform/vcl/Control.h"

class TComboBox : public TControlOf<QComboBox> {
public:
    TComboBox(QWidget* parent, const std::string& name = {});

    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string>& items); // selection cleared
    void AddItem(const std::string& item);
    void ClearItems();
    int ItemCount() const { return count(); }
    // -1: no selection and an empty text. An index outside the items gives -1.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);
    std::string Text() const { return currentText().toStdString(); }
    void SetDropDownCount(int count) { setMaxVisibleItems(count > 0 ? count : 1); }
    // The box is as wide as its longest item, now and whenever the items
    // change. Qt builds the drop-down's popup to follow them, so a box puts
    // the following off until it is shown, and an empty box (as wide either
    // way) until its first item comes.
    void SetWidthFollowsItems();
    // The box is never laid out narrower than `width`, nor narrower than its
    // items need (a fixed minimum width would let a layout cut them).
    void SetLeastWidth(int width);
    QSize minimumSizeHint() const override;

    // The language module's item list replaces the items; the selection stays
    // where it was when the new list still has that index.
    void ApplyItems(const std::string& lines) override;

    TNotifyEvent OnChange;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FollowItemsNow();
    QMetaObject::Connection firstItems_;
    bool followItemsAtShow_ = false;
    int leastWidth_ = 0;
};
