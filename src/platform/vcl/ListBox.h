/*
 * A list of strings addressed by zero-based row, whose selection and contents can be set from code
 * and whose user clicks arrive through one event.
 */
#pragma once
#include <QListWidget>
#include <vector>

#include "platform/vcl/Control.h"

class TListBox : public TControlOf<QListWidget> {
public:
    TListBox(QWidget* parent, const std::string& name = {});

    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string>& items);
    void AddItem(const std::string& item);
    void ClearItems() { clear(); }
    int ItemCount() const { return count(); }
    std::string Item(int index) const;
    void DeleteItem(int index);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index);
    // The owner-drawn lists grey out the names the device lacks.
    void SetItemColor(int index, TColor color);
    void ApplyItems(const std::string& lines) override;

    // Fired by a click on an item, not by SetItemIndex.
    TNotifyEvent OnClick;
};
