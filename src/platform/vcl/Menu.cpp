#include "platform/vcl/Menu.h"

#include <QAction>
#include <QMenu>

TMenuItem::TMenuItem(QObject* parent, const std::string& name, const std::string& caption)
    : QObject(parent), action_(new QAction(this))
{
    SetName(name);
    SetCaption(caption);
    connect(action_, &QAction::triggered, this, [this] { Click(); });
    if (auto* bar = dynamic_cast<TMainMenu*>(parent)) {
        bar->addAction(action_);
        bar->items_.push_back(this);
    } else if (auto* item = dynamic_cast<TMenuItem*>(parent)) {
        item->Add(this);
    }
}

TMenuItem::~TMenuItem() { QObject::disconnect(action_, nullptr, this, nullptr); }

void TMenuItem::Add(TMenuItem* item)
{
    if (!menu_) {
        menu_ = new QMenu();
        menu_->setParent(nullptr);
        action_->setMenu(menu_);
        connect(this, &QObject::destroyed, menu_, &QObject::deleteLater);
    }
    menu_->addAction(item->action_);
    items_.push_back(item);
}

std::string TMenuItem::Caption() const
{
    return action_->isSeparator() ? std::string("-") : action_->text().toStdString();
}

void TMenuItem::SetCaption(const std::string& caption)
{
    // A separator carries no text: a style may draw a separator's text as a
    // section title beside its line.
    const bool separator = caption == "-";
    action_->setSeparator(separator);
    action_->setText(separator ? QString() : QString::fromStdString(caption));
}

void TMenuItem::ShowCheck()
{
    // Only a marked item (or one that marks itself) shows a check indicator.
    action_->setCheckable(checked_ || AutoCheck);
    action_->setChecked(checked_);
}

void TMenuItem::SetChecked(bool checked)
{
    checked_ = checked;
    ShowCheck();
    if (checked && RadioItem)
        if (auto* owner = dynamic_cast<TMenuItem*>(parent()))
            for (TMenuItem* sibling : owner->items_)
                if (sibling != this && sibling->RadioItem && sibling->GroupIndex == GroupIndex && sibling->checked_)
                    sibling->SetChecked(false);
}

bool TMenuItem::Visible() const { return action_->isVisible(); }
void TMenuItem::SetVisible(bool visible) { action_->setVisible(visible); }
bool TMenuItem::Enabled() const { return action_->isEnabled(); }
void TMenuItem::SetEnabled(bool enabled) { action_->setEnabled(enabled); }

void TMenuItem::Click()
{
    if (AutoCheck)
        SetChecked(!checked_);
    else
        ShowCheck(); // Qt toggled a checkable action on its own; the mark is ours to keep
    Fire(OnClick, this);
}

TMainMenu::TMainMenu(QWidget* parent, const std::string& name) : QMenuBar(parent) { SetName(name); }
