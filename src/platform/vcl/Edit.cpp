#include "platform/vcl/Edit.h"

#include <QKeyEvent>
#include <QPalette>

#include "platform/vcl/KeyFilter.h"

TEdit::TEdit(QWidget* parent, const std::string& name) : TControlOf(parent, name)
{
    connect(this, &QLineEdit::textChanged, this, [this] { Fire(OnChange, this); });
}

void TEdit::SetReadOnly(bool readOnly)
{
    if (readOnly == isReadOnly())
        return;
    setReadOnly(readOnly);
    // Only the base is its own: text colours still come from above (a
    // page greys its values when they are not current).
    QPalette own;
    if (readOnly)
        own.setColor(QPalette::Base, palette().color(QPalette::Window));
    setPalette(own);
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
