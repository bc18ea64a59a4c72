#include "platform/vcl/Label.h"

#include <QRegularExpression>
#include <QResizeEvent>
#include <algorithm>

#include "platform/vcl/Colors.h"

namespace {
constexpr QChar kWordJoiner{0x2060}; // no break on either side, no width
constexpr QChar kBreakHere{0x200B};   // a line may break here, no width

// A message's path may break after each slash that a name follows: a long
// path is no word wider than the room.
QString BreakPaths(const QString& text)
{
    QString broken;
    broken.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        broken += text[i];
        if ((text[i] == u'/' || text[i] == u'\\') && i + 1 < text.size() && !text[i + 1].isSpace())
            broken += kBreakHere;
    }
    return broken;
}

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
    return QString(text()).remove(kWordJoiner).remove(kBreakHere).toStdString();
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
    const QString shown = unitsWhole_ ? JoinUnits(text) : messages_ ? BreakPaths(text) : text;
    if (Reserved()) {
        if (shown == QLabel::text())
            return;
        if (Fits(shown)) {
            SetTextInPlace(shown);
            return;
        }
        // Wider than any value foreseen: the room grows once, for good.
        reserve_.texts.push_back(shown);
        reserve_.measured = false;
        measured_.valid = false;
    }
    setText(shown);
}

void TLabel::ReserveRoomFor(const std::vector<std::string>& texts)
{
    std::vector<QString> shown;
    shown.reserve(texts.size());
    for (const std::string& text : texts)
        shown.push_back(unitsWhole_ ? JoinUnits(QString::fromStdString(text)) : QString::fromStdString(text));
    if (shown == reserve_.texts)
        return;
    reserve_ = Reserve{};
    reserve_.texts = std::move(shown);
    measured_.valid = false;
    if (Reserved() && !QLabel::text().isEmpty() && !Fits(QLabel::text())) {
        reserve_.texts.push_back(QLabel::text());
        reserve_.measured = false;
    }
    updateGeometry();
}

const TLabel::Reserve& TLabel::Measured() const
{
    if (reserve_.measured && reserve_.font == font())
        return reserve_;
    const QFontMetrics metrics = fontMetrics();
    reserve_.font = font();
    reserve_.line = 0;
    reserve_.word = 0;
    reserve_.widest = QString();
    reserve_.hints.reset();
    reserve_.heights.clear();
    for (const QString& text : reserve_.texts) {
        for (const QString& part : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            reserve_.word = std::max(reserve_.word, metrics.horizontalAdvance(part));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const int advance = metrics.horizontalAdvance(line);
            if (advance > reserve_.line || reserve_.widest.isNull()) {
                reserve_.line = std::max(reserve_.line, advance);
                reserve_.widest = text;
            }
        }
    }
    const QFontMetricsF exact(reserve_.font);
    reserve_.advances.clear();
    const auto take = [&](QChar c) {
        if (!c.isSurrogate() && !reserve_.advances.contains(c.unicode()))
            reserve_.advances.insert(c.unicode(), exact.horizontalAdvance(c));
    };
    for (const QString& text : reserve_.texts)
        for (QChar c : text)
            take(c);
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        take(QChar(digit));
    ++measurings_;
    reserve_.measured = true;
    return reserve_;
}

bool TLabel::Fits(const QString& shown) const
{
    const Reserve& reserve = Measured();
    if (std::find(reserve.texts.begin(), reserve.texts.end(), shown) != reserve.texts.end())
        return true;
    if (shown.contains(QLatin1Char('\n')))
        return false;
    // One word breaks nowhere: it fits where the longest word does.
    if (wordWrap() && std::any_of(shown.begin(), shown.end(), [](QChar c) { return c.isSpace(); }))
        return false;
    const int room = wordWrap() ? reserve.word : reserve.line;
    // A value is shown with every poll cycle: it is judged by its characters'
    // advances, taken with the reserve, which shaping only narrows (no two
    // digits, signs or points kern apart). Only a text of other characters,
    // or one that may be too wide, is measured.
    qreal sum = 0;
    for (QChar c : shown) {
        const auto known = reserve.advances.constFind(c.unicode());
        if (known == reserve.advances.constEnd())
            return Advance(shown) <= room;
        sum += *known;
    }
    return sum <= room || Advance(shown) <= room;
}

int TLabel::Advance(const QString& text) const
{
    ++measurings_;
    return fontMetrics().horizontalAdvance(text);
}

void TLabel::SetTextInPlace(const QString& shown)
{
    // Qt tells the parent's layout of every new text (which lays out the
    // label's group box, then its page) unless the label is hidden or of a
    // fixed size. This one's size follows its reserve, not its text: it
    // passes for hidden while the text changes, and is repainted all the same.
    if (isHidden()) {
        setText(shown);
        return;
    }
    setAttribute(Qt::WA_WState_Hidden, true);
    setText(shown);
    setAttribute(Qt::WA_WState_Hidden, false);
}

void TLabel::ForEachReserved(const std::function<void()>& measure) const
{
    auto* self = const_cast<TLabel*>(this);
    const QString shown = QLabel::text();
    for (const QString& text : reserve_.texts) {
        self->SetTextInPlace(text);
        measure();
    }
    self->SetTextInPlace(shown);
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

void TLabel::SetShowsMessages()
{
    if (messages_)
        return;
    const std::string shown = Caption();
    messages_ = true;
    SetWrapsWhenSqueezed();
    SetCaption(shown);
}

const TLabel::Widths& TLabel::Measure() const
{
    // Layouts ask for the hints many times a pass: measured once per text
    // (the widest reserved one, for a reserving label) and font.
    const QString text = Reserved() ? Measured().widest : QLabel::text();
    if (measured_.valid && measured_.text == text && measured_.font == font())
        return measured_;
    const QFontMetrics metrics = fontMetrics();
    int word = 0;
    for (const QString& part : text.split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]+")), Qt::SkipEmptyParts))
        word = std::max(word, metrics.horizontalAdvance(part));
    int line = 0;
    for (const QString& part : text.split(QLatin1Char('\n')))
        line = std::max(line, metrics.horizontalAdvance(part));
    // QLabel measures with rounded glyph boxes and may break a line a pixel
    // or two narrower than its advance: the first width that keeps its lines.
    auto* self = const_cast<TLabel*>(this);
    const QString shown = QLabel::text();
    if (text != shown)
        self->SetTextInPlace(text);
    const int unbroken = QLabel::heightForWidth(QWIDGETSIZE_MAX);
    int width = line + Surround();
    for (int more = 0; more < 8 && QLabel::heightForWidth(width) > unbroken; ++more)
        ++width;
    if (text != shown)
        self->SetTextInPlace(shown);
    if (Reserved())
        word = std::max(word, reserve_.word);
    measured_ = {text, font(), word + Surround(), width, true};
    return measured_;
}

int TLabel::heightForWidth(int width) const
{
    if (!Reserved() || !wordWrap())
        return QLabel::heightForWidth(width);
    // The most lines any reserved text takes at this width.
    Measured();
    for (const auto& [asked, height] : reserve_.heights)
        if (asked == width)
            return height;
    int most = 0;
    ForEachReserved([&] { most = std::max(most, QLabel::heightForWidth(width)); });
    if (reserve_.heights.size() >= 4)
        reserve_.heights.erase(reserve_.heights.begin());
    reserve_.heights.emplace_back(width, most);
    return most;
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
    if (Reserved())
        return ReservedHints().first;
    return QLabel::sizeHint();
}

std::pair<QSize, QSize> TLabel::ReservedHints() const
{
    Measured();
    if (!reserve_.hints) {
        QSize hint;
        QSize least;
        ForEachReserved([&] {
            hint = hint.expandedTo(QLabel::sizeHint());
            least = least.expandedTo(QLabel::minimumSizeHint());
        });
        reserve_.hints = std::pair(hint, least);
    }
    return *reserve_.hints;
}

QSize TLabel::minimumSizeHint() const
{
    // Room for the ellipsis: any narrower and nothing of the path shows.
    if (showsPath_)
        return {fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + Surround(), QLabel::minimumSizeHint().height()};
    if (squeezedLeast_ != kNoSqueeze && wordWrap()) {
        const int width = std::max(squeezedLeast_, Measure().longestWord);
        // A message needs the lines it takes at the width it has, so that
        // its window grows down for it (a window's least size knows nothing
        // of heights for widths); at its least width it would ask for a
        // column of single words.
        if (messages_)
            return {width, heightForWidth(std::max(width, this->width()))};
        return {width, heightForWidth(width)};
    }
    if (Reserved())
        return ReservedHints().second;
    return QLabel::minimumSizeHint();
}

void TLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (showsPath_)
        ShowPathInWidth();
    // Another width, other lines: the least height follows (the width does
    // not depend on it, so the layout settles at the next pass).
    if (messages_ && event->size().width() != event->oldSize().width())
        updateGeometry();
}

void TLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        reserve_.measured = false;
    QLabel::changeEvent(event);
    if (showsPath_ && event->type() == QEvent::FontChange)
        ShowPathInWidth();
}

void TLabel::SetFontColor(TColor color)
{
    // A new palette resolves the label's against its parent's and repaints
    // it: not to be paid for a colour it already has.
    const QColor colour = ToQColor(color);
    if (ownColour_ == colour && testAttribute(Qt::WA_SetPalette))
        return;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    ownColour_ = colour;
}

void TLabel::ResetFontColor()
{
    if (!ownColour_ && !testAttribute(Qt::WA_SetPalette))
        return;
    setPalette(QPalette());
    ownColour_.reset();
}

void TLabel::SetFontBold(bool bold)
{
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}
