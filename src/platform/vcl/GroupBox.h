#pragma once
#include <QFrame>
#include <QGroupBox>

#include "platform/vcl/Control.h"

class TGroupBox : public TControlOf<QGroupBox> {
public:
    using TControlOf::TControlOf;
    std::string Caption() const { return title().toStdString(); }
    void SetCaption(const std::string& caption) { setTitle(QString::fromStdString(caption)); }
    void ApplyCaption(const std::string& text) override { SetCaption(text); }
};

// A plain raised area that holds other controls.
class TPanel : public TControlOf<QFrame> {
public:
    TPanel(QWidget* parent, const std::string& name = {}) : TControlOf(parent, name)
    {
        setFrameShape(QFrame::StyledPanel);
    }
};
