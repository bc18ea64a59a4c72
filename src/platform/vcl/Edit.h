#pragma once
// A one-line edit. OnChange follows every change of the text, also one made in
// code (the VCL fires it so; the forms' fill flag tells the two apart).
// OnKeyPress sees each typed character first and may replace or drop it.
#include <QLineEdit>

#include "platform/vcl/Control.h"

class TEdit : public TControlOf<QLineEdit> {
public:
    TEdit(QWidget* parent, const std::string& name = {});
    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string& text) { setText(QString::fromStdString(text)); }
    // Read-only, it takes the background of what it stands on, so that it
    // does not offer itself for typing.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return isReadOnly(); }
    void SetMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }

    TNotifyEvent OnChange;
    TKeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
