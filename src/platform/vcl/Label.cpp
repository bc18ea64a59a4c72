#include "platform/vcl/Label.h"

#include <QRegularExpression>
#include <QResizeEvent>
#include <algorithm>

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

std::string TLabel::Caption() const
{
    if (showsPath_)
        return path_.toStdString();
    return QString(text()).remove(kWordJoiner).toStdString();
}

void TLabel::SetCaption(const std::string& caption)
{
    const QString text = QString::fromStdString(caption);
    if (showsPath_) {
        path_ = text;
        ShowPathInWidth();
        updateGeometry();
        return;
    }
    setText(unitsWhole_ ? JoinUnits(text) : text);
}

void TLabel::SetShowsPath(bool path)
{
    if (path == showsPath_)
        return;
    const std::string shown = Caption();
    showsPath_ = path;
    if (!path)
        setToolTip({});
    SetCaption(shown);
}

int TLabel::Surround() const
{
    const QMargins margins = contentsMargins();
    // A framed label without an indent of its own is indented by half an "x", as QLabel does.
    const int indentation = indent() >= 0 ? indent() : (frameWidth() > 0 ? fontMetrics().horizontalAdvance(u'x') / 2 : 0);
    return 2 * frameWidth() + margins.left() + margins.right() + 2 * margin() + indentation;
}

void TLabel::ShowPathInWidth()
{
    const QFontMetrics metrics = fontMetrics();
    const int room = width() - Surround();
    const bool whole = metrics.horizontalAdvance(path_) <= room;
    setText(whole ? path_ : metrics.elidedText(path_, Qt::ElideMiddle, std::max(0, room)));
    setToolTip(whole ? QString() : path_);
}

void TLabel::SetWrapsWhenSqueezed(int least)
{
    squeezedLeast_ = std::max(0, least);
    setWordWrap(true);
    updateGeometry();
}

const TLabel::Widths& TLabel::Measure() const
{
    // Layouts ask for the hints many times a pass: measured once per text and font.
    if (measured_.valid && measured_.text == text() && measured_.font == font())
        return measured_;
    const QFontMetrics metrics = fontMetrics();
    int word = 0;
    for (const QString& part : text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        word = std::max(word, metrics.horizontalAdvance(part));
    int line = 0;
    for (const QString& part : text().split(QLatin1Char('\n')))
        line = std::max(line, metrics.horizontalAdvance(part));
    // QLabel measures with rounded glyph boxes and may break a line a pixel
    // or two narrower than its advance: the first width that keeps its lines.
    const int unbroken = heightForWidth(QWIDGETSIZE_MAX);
    int width = line + Surround();
    for (int more = 0; more < 8 && heightForWidth(width) > unbroken; ++more)
        ++width;
    measured_ = {text(), font(), word + Surround(), width, true};
    return measured_;
}

QSize TLabel::sizeHint() const
{
    if (showsPath_)
        return {fontMetrics().horizontalAdvance(path_) + Surround(), QLabel::sizeHint().height()};
    if (squeezedLeast_ != kNoSqueeze && wordWrap()) {
        const Widths& widths = Measure();
        const int width = std::max({widths.unbroken, squeezedLeast_, widths.longestWord});
        return {width, heightForWidth(width)};
    }
    return QLabel::sizeHint();
}

QSize TLabel::minimumSizeHint() const
{
    // Room for the ellipsis: any narrower and nothing of the path shows.
    if (showsPath_)
        return {fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + Surround(), QLabel::minimumSizeHint().height()};
    if (squeezedLeast_ != kNoSqueeze && wordWrap()) {
        const int width = std::max(squeezedLeast_, Measure().longestWord);
        return {width, heightForWidth(width)};
    }
    return QLabel::minimumSizeHint();
}

void TLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (showsPath_)
        ShowPathInWidth();
}

void TLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (showsPath_ && event->type() == QEvent::FontChange)
        ShowPathInWidth();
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
