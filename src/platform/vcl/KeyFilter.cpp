/*
 * Reduces a key event to one char, lets the handler change it, and compares the two to choose
 * between dropping, replacing and passing on.
 */
#include "platform/vcl/KeyFilter.h"

#include <QKeyEvent>

#include "platform/vcl/ExceptionDialog.h"

std::optional<QString> FilterTypedKey(const TKeyPressEvent& handler, TObject* sender, const QKeyEvent& event)
{
    if (!handler)
        return std::nullopt;
    const QString typed = event.text();
    char key;
    if (event.key() == Qt::Key_Backspace)
        key = 8;
    else if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        key = 13;
    else if (typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() < 127)
        key = static_cast<char>(typed[0].unicode());
    else if (!typed.isEmpty() && typed[0].isPrint())
        key = '\x7f'; // stands for a character beyond ASCII: kept only when the handler leaves it
    else
        return std::nullopt; // arrows, Delete, shortcuts: not characters
    const char original = key;
    TKeyPressEvent call = handler;
    RunGuarded([&] { call(sender, key); });
    if (key == 0)
        return QString();
    // An untouched 0x7F ends here too, so the event still carries the real character.
    if (key == original)
        return std::nullopt;
    if (key == 8 || key == 13)
        return std::nullopt;
    // Without the unsigned step a negative char would sign-extend: 0xE9 has to become U+00E9, not
    // U+FFE9.
    return QString(QChar(static_cast<unsigned char>(key)));
}

