/*
 * Sends Qt's clicks and direct calls through the same Click.
 */
#include "platform/vcl/Button.h"

#include "platform/vcl/Form.h"

TButton::TButton(QWidget* parent, const std::string& name) : TControlOf(parent, name)
{
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

void TButton::Click()
{
    Fire(OnClick, this);
    // Tested after OnClick, so a handler can still set or clear it.
    if (ModalResult != 0)
        if (auto* form = TForm::FormOf(this))
            form->SetModalResult(ModalResult);
}
