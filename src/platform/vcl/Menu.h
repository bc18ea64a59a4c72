#pragma once
// The main menu and its items. An item with sub-items opens a menu; a leaf
// runs OnClick. Checked is the item's mark: a user's click toggles it first
// only when AutoCheck is set, and setting it in code fires nothing. Checking a
// radio item unchecks the radio items of its group among its siblings.
// A caption "-" makes the item a separator.
#include <QMenuBar>
#include <QObject>

#include "platform/vcl/Component.h"

class QAction;
class QMenu;

class TMenuItem : public QObject, public TComponent {
public:
    // An item of `parent` (a TMainMenu or another TMenuItem), appended to it.
    TMenuItem(QObject* parent, const std::string& name, const std::string& caption = {});
    ~TMenuItem() override;
    QObject* AsQObject() override { return this; }

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    void ApplyCaption(const std::string& text) override { SetCaption(text); }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const;
    void SetEnabled(bool enabled);

    bool AutoCheck = false;
    bool RadioItem = false;
    int GroupIndex = 0;

    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Item(int index) const { return items_.at(index); }
    QAction* Action() const { return action_; }
    void Click(); // as if the user chose it

    TNotifyEvent OnClick;

private:
    friend class TMainMenu;
    void Add(TMenuItem* item);
    void ShowCheck();
    QAction* action_;
    QMenu* menu_ = nullptr; // made when the first sub-item is added
    std::vector<TMenuItem*> items_;
    bool checked_ = false;
};

class TMainMenu : public QMenuBar, public TComponent {
public:
    TMainMenu(QWidget* parent, const std::string& name);
    QObject* AsQObject() override { return this; }
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Item(int index) const { return items_.at(index); }

private:
    friend class TMenuItem;
    std::vector<TMenuItem*> items_;
};
