#pragma once
#include <QLabel>

#include "platform/vcl/Control.h"

class TLabel : public TControlOf<QLabel> {
public:
    using TControlOf::TControlOf;
    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
    void ApplyCaption(const std::string& text) override { SetCaption(text); }

    void SetFontColor(TColor color);
    void SetFontBold(bool bold);
};
