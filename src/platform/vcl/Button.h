#pragma once
// A push button. A button with a modal result ends the modal run of its form
// with that result after its OnClick, as the VCL's does.
#include <QPushButton>

#include "platform/vcl/Control.h"

class TButton : public TControlOf<QPushButton> {
public:
    TButton(QWidget* parent, const std::string& name = {});
    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption) { setText(QString::fromStdString(caption)); }
    void ApplyCaption(const std::string& text) override { SetCaption(text); }

    int ModalResult = 0;
    // The Escape key of the form presses the Cancel button.
    bool Cancel = false;
    void SetDefault(bool isDefault) { setDefault(isDefault); }

    TNotifyEvent OnClick;
    void Click(); // as if the user pressed it
};
