#pragma once
// Check box and radio button. A check box's OnClick follows every change of
// Checked, also one made in code, as the VCL fires it; setting the state it
// already has fires nothing. Handlers that show a device state rely on this.
// A radio button clicks only when it becomes checked, not when a sibling or
// the code unchecks it.
#include <QCheckBox>
#include <QRadioButton>

#include "platform/vcl/Control.h"

template <typename QtButton, bool ClickOnUncheck>
class TCheckControlOf : public TControlOf<QtButton> {
public:
    TCheckControlOf(QWidget* parent, const std::string& name = {}) : TControlOf<QtButton>(parent, name)
    {
        QObject::connect(this, &QtButton::toggled, this, [this](bool checked) {
            if (checked || ClickOnUncheck)
                Fire(OnClick, this);
        });
    }
    bool Checked() const { return this->isChecked(); }
    void SetChecked(bool checked) { this->setChecked(checked); }
    std::string Caption() const { return this->text().toStdString(); }
    void SetCaption(const std::string& caption) { this->setText(QString::fromStdString(caption)); }
    void ApplyCaption(const std::string& text) override { SetCaption(text); }

    TNotifyEvent OnClick;
};

class TCheckBox : public TCheckControlOf<QCheckBox, true> {
public:
    using TCheckControlOf::TCheckControlOf;
};

class TRadioButton : public TCheckControlOf<QRadioButton, false> {
public:
    using TCheckControlOf::TCheckControlOf;
};
