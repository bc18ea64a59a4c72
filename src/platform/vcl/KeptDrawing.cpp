#include "platform/vcl/KeptDrawing.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QThread>
#include <QTreeView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>

namespace {
// Looks seen once are forgotten past this many (values that keep changing
// would otherwise pile up), and pictures larger than this are not kept.
constexpr qsizetype kSeenOnceBound = 4096;
constexpr qint64 kMostPicturePixels = 256 * 1024;

// A look's key in the pixmap cache: its kind, its fields and its font's,
// each in four characters of their own, and its text. Made at every paint,
// so made without formatting numbers.
QString LookKey(char16_t kind, std::initializer_list<quint64> fields, const std::array<quint64, 4>& font,
                const QString& text)
{
    QString key;
    key.reserve(1 + 4 * static_cast<qsizetype>(fields.size() + font.size()) + text.size());
    key.append(QChar(kind));
    const auto append = [&](quint64 field) {
        for (int part = 0; part < 4; ++part)
            key.append(QChar(static_cast<char16_t>(field >> (16 * part))));
    };
    for (quint64 field : fields)
        append(field);
    for (quint64 field : font)
        append(field);
    key.append(text);
    return key;
}


// Bits of a floating-point number, exactly, as a key's field.
quint64 Bits(double value)
{
    quint64 bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What a font draws by, as a key's fields: Qt's hash of a font leaves out
// its point size and its decorations, which change the pixels as much.
std::array<quint64, 4> FontFields(const QFont& font)
{
    const quint64 flags = quint64(font.underline()) | quint64(font.overline()) << 1 | quint64(font.strikeOut()) << 2 |
                          quint64(font.kerning()) << 3 | quint64(font.capitalization()) << 4 |
                          quint64(font.letterSpacingType()) << 8 | quint64(std::uint32_t(font.pixelSize())) << 32;
    return {quint64(qHash(font)), Bits(font.pointSizeF()), flags,
            Bits(font.letterSpacing()) ^ (Bits(font.wordSpacing()) << 1)};
}

// The painter's pixel ratio, exactly, as a key's field.
quint64 RatioField(const QPainter* painter) { return Bits(painter->device()->devicePixelRatio()); }

// The colour a brush paints text with; none for a gradient or a texture.
std::optional<QRgb> SolidColour(const QBrush& brush)
{
    if (brush.style() != Qt::SolidPattern)
        return std::nullopt;
    return brush.color().rgba();
}
} // namespace

TKeptDrawingStyle::TKeptDrawingStyle(QStyle* base) : QProxyStyle(base) {}

namespace {
// Whether text drawn on an opaque surface, as the window's is, gets the
// colour fringes of subpixel smoothing (a desktop may ask for it). A text
// drawn on a picture's clear surface is smoothed in grey only, so a kept
// picture would change how a caption looks from its second paint on.
bool SubpixelText()
{
    QImage probe(64, 24, QImage::Format_RGB32);
    probe.fill(Qt::white);
    QPainter painter(&probe);
    painter.setPen(Qt::black);
    painter.setFont(QGuiApplication::font());
    painter.drawText(probe.rect(), Qt::AlignCenter, QStringLiteral("Wm"));
    painter.end();
    for (int y = 0; y < probe.height(); ++y)
        for (int x = 0; x < probe.width(); ++x) {
            const QRgb pixel = probe.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                return true;
        }
    return false;
}
} // namespace

bool TKeptDrawingStyle::PictureMayStandIn(const QPainter* painter)
{
    // Plain painting on the screen or an image, moved but not scaled or
    // turned, on the thread pictures belong to, in grey smoothing.
    static const bool subpixel = SubpixelText();
    const QPaintDevice* device = painter->device();
    const int kind = device != nullptr ? device->devType() : QInternal::UnknownDevice;
    return !subpixel && (kind == QInternal::Widget || kind == QInternal::Pixmap || kind == QInternal::Image) &&
           painter->transform().type() <= QTransform::TxTranslate &&
           painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool TKeptDrawingStyle::FromPicture(const QString& key, QPainter* painter, const QRect& rect,
                                    const std::function<void(QPainter&, const QRect&)>& draw) const
{
    if (rect.isEmpty())
        return false;
    const qreal ratio = painter->device()->devicePixelRatio();
    const QSize size = (QSizeF(rect.size()) * ratio).toSize();
    if (qint64{size.width()} * size.height() > kMostPicturePixels)
        return false;
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        if (!seenOnce_.contains(key)) {
            if (seenOnce_.size() >= kSeenOnceBound)
                seenOnce_.clear();
            seenOnce_.insert(key);
            return false;
        }
        seenOnce_.remove(key);
        picture = QPixmap(size);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        onPicture.setFont(painter->font());
        onPicture.setPen(painter->pen());
        onPicture.setBrush(painter->brush());
        onPicture.setRenderHints(painter->renderHints());
        onPicture.setLayoutDirection(painter->layoutDirection());
        draw(onPicture, QRect(QPoint(0, 0), rect.size()));
        onPicture.end();
        QPixmapCache::insert(key, picture);
        ++picturesDrawn_;
    } else {
        ++picturesLaid_;
    }
    painter->drawPixmap(rect.topLeft(), picture);
    return true;
}

void TKeptDrawingStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                     bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    // Everything the text's pixels come of: the text, where it stands in
    // its rect, the font, the colour it is drawn in and, disabled, the
    // colour a style may etch it with.
    const std::optional<QRgb> colour =
        SolidColour(textRole != QPalette::NoRole ? palette.brush(textRole) : painter->pen().brush());
    if (text.isEmpty() || !colour || !PictureMayStandIn(painter)) {
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
        return;
    }
    const QString key = LookKey(u't',
                                {quint64(rect.width()), quint64(rect.height()), quint64(flags), quint64(*colour),
                                 enabled ? 1u : quint64(palette.color(QPalette::Light).rgba()),
                                 quint64(painter->renderHints()), quint64(painter->layoutDirection()),
                                 RatioField(painter)},
                                FontFields(painter->font()), text);
    if (!FromPicture(key, painter, rect, [&](QPainter& onPicture, const QRect& atOrigin) {
            QProxyStyle::drawItemText(&onPicture, atOrigin, flags, palette, enabled, text, textRole);
        }))
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

void TKeptDrawingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    // Only a tree's cells: a grid's cells change with the values they show,
    // and it moves what it drew on a scroll, which its pixels must match.
    const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
    if (element != CE_ItemViewItem || item == nullptr || qobject_cast<const QTreeView*>(widget) == nullptr ||
        !PictureMayStandIn(painter)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // Everything a cell is drawn of (the model's index only leads to these).
    const std::optional<QRgb> background = SolidColour(item->backgroundBrush);
    const QString key =
        LookKey(u'c',
                {quint64(item->rect.width()), quint64(item->rect.height()), quint64(item->state),
                 quint64(item->features), quint64(item->palette.cacheKey()),
                 item->backgroundBrush.style() == Qt::NoBrush ? 0u : quint64(background.value_or(0u)),
                 quint64(item->icon.cacheKey()), quint64(reinterpret_cast<quintptr>(widget)), RatioField(painter),
                 quint64(item->displayAlignment), quint64(item->decorationAlignment),
                 quint64(item->decorationPosition), quint64(item->checkState), quint64(item->viewItemPosition),
                 quint64(item->textElideMode), quint64(item->showDecorationSelected),
                 quint64(item->decorationSize.width()) << 32 | quint64(item->decorationSize.height()),
                 quint64(item->direction), quint64(painter->renderHints())},
                FontFields(item->font), item->text);
    const bool plain = item->backgroundBrush.style() == Qt::NoBrush || background.has_value();
    if (!plain || !FromPicture(key, painter, item->rect, [&](QPainter& onPicture, const QRect& atOrigin) {
            QStyleOptionViewItem local(*item);
            local.rect = atOrigin;
            QProxyStyle::drawControl(element, &local, &onPicture, widget);
        }))
        QProxyStyle::drawControl(element, option, painter, widget);
}

void TKeptDrawingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                        const QWidget* widget) const
{
    if (element != PE_FrameGroupBox || option == nullptr || option->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Everything the base style may draw the frame by: its size, state,
    // colours and font, and whether the box has a title or a check box.
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QString key = QStringLiteral("kantrelo-groupbox-%1x%2-%3-%4-%5-%6-%7-%8")
                            .arg(option->rect.width())
                            .arg(option->rect.height())
                            .arg(static_cast<uint>(option->state))
                            .arg(option->palette.cacheKey())
                            .arg(option->fontMetrics.height())
                            .arg(box ? int(box->title().isEmpty()) : 2)
                            .arg(box ? int(box->isCheckable()) : 2)
                            .arg(ratio);
    QPixmap frame;
    if (!QPixmapCache::find(key, &frame)) {
        frame = QPixmap((QSizeF(option->rect.size()) * ratio).toSize());
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter onFrame(&frame);
        // The copy keeps the option's own type: the style reads a frame's
        // fields through it. (Style options have no virtual destructor, so
        // the copy is never held through a base pointer that owns it.)
        QStyleOptionFrame frameCopy;
        QStyleOption plainCopy;
        QStyleOption* atOrigin = &plainCopy;
        if (option->type == QStyleOption::SO_Frame) {
            frameCopy = *static_cast<const QStyleOptionFrame*>(option);
            atOrigin = &frameCopy;
        } else {
            plainCopy = *option;
        }
        atOrigin->rect.moveTopLeft(QPoint(0, 0));
        QProxyStyle::drawPrimitive(element, atOrigin, &onFrame, widget);
        onFrame.end();
        QPixmapCache::insert(key, frame);
    }
    painter->drawPixmap(option->rect.topLeft(), frame);
}

void KeepDrawings()
{
    // The proxy takes the style over; the application keeps it as its base.
    QApplication::setStyle(new TKeptDrawingStyle(QApplication::style()));
    // Qt's default bound holds the boxes of a few pages: enough for the
    // pictures of the pages a user goes between, spent only as they come.
    constexpr int kPictureCacheKiB = 32 * 1024;
    QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), kPictureCacheKiB));
}
