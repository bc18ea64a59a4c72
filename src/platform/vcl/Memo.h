#pragma once
#include <QPlainTextEdit>
#include <vector>

#include "platform/vcl/Control.h"

class TMemo : public TControlOf<QPlainTextEdit> {
public:
    TMemo(QWidget* parent, const std::string& name = {});
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    void ClearLines() { clear(); }
    int LineCount() const;
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    // Off by default, as a log or a file wants its lines whole.
    void SetWordWrap(bool wrap) { setLineWrapMode(wrap ? WidgetWidth : NoWrap); }
};
