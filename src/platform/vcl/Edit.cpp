#include "platform/vcl/Edit.h"

#include <QKeyEvent>

#include "platform/vcl/KeyFilter.h"

TEdit::TEdit(QWidget* parent, const std::string& name) : TControlOf(parent, name)
{
    connect(this, &QLineEdit::textChanged, this, [this] { Fire(OnChange, this); });
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    auto replacement = FilterTypedKey(OnKeyPress, this, *event);
    if (!replacement) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (!replacement->isEmpty())
        insert(*replacement);
    event->accept();
}
