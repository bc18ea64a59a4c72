/*
 * Carries a plain-text editor's content to and from a list of lines.
 */
#include "platform/vcl/Memo.h"

#include "platform/vcl/Items.h"

TMemo::TMemo(QWidget* parent, const std::string& name) : TControlOf(parent, name)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

std::vector<std::string> TMemo::Lines() const
{
    // Splitting empty text would give one empty line; a memo set to a single empty string
    // therefore reads back as no lines.
    if (document()->isEmpty())
        return {};
    return ToStdStrings(toPlainText().split(u'\n'));
}

void TMemo::SetLines(const std::vector<std::string>& lines)
{
    setPlainText(ToQStringList(lines).join(u'\n'));
}

int TMemo::LineCount() const { return document()->isEmpty() ? 0 : document()->blockCount(); }
