#include "platform/vcl/Label.h"

#include "platform/vcl/Colors.h"

namespace {
constexpr QChar kWordJoiner{0x2060}; // no break on either side, no width

QString JoinUnits(const QString& text)
{
    QString joined;
    joined.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        joined += text[i];
        if (text[i] == u'/' && i > 0 && i + 1 < text.size() && text[i - 1].isLetterOrNumber() &&
            text[i + 1].isLetterOrNumber())
            joined += kWordJoiner;
    }
    return joined;
}
} // namespace

std::string TLabel::Caption() const { return QString(text()).remove(kWordJoiner).toStdString(); }

void TLabel::SetCaption(const std::string& caption)
{
    const QString text = QString::fromStdString(caption);
    setText(unitsWhole_ ? JoinUnits(text) : text);
}

void TLabel::SetFontColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(color));
    setPalette(p);
}

void TLabel::SetFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}
