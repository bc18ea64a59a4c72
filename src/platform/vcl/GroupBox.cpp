#include "platform/vcl/GroupBox.h"

#include <QImage>
#include <QPainter>
#include <vector>

bool TGroupBox::SameLook(const QStyleOptionGroupBox& option, qreal ratio) const
{
    return drawnStyle_ == style() && ratio == drawnRatio_ && option.rect == drawn_.rect &&
           option.state == drawn_.state && option.direction == drawn_.direction &&
           option.subControls == drawn_.subControls && option.activeSubControls == drawn_.activeSubControls &&
           option.features == drawn_.features && option.textAlignment == drawn_.textAlignment &&
           option.lineWidth == drawn_.lineWidth && option.midLineWidth == drawn_.midLineWidth &&
           option.textColor == drawn_.textColor && option.text == drawn_.text &&
           option.palette.cacheKey() == drawn_.palette.cacheKey() && font() == drawnFont_;
}

namespace {
// The parts of a box's picture that hold pixels: the bands around its clear
// inside (the title and the frame's edges), so that laying it down blends
// those and not the whole box. The whole picture when its inside is not clear.
std::vector<QRect> PaintedBands(const QPixmap& picture)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    const QRect whole(0, 0, width, height);
    if (picture.devicePixelRatio() != 1.0 || width < 3 || height < 3)
        return {whole};
    const auto clear = [&](int x, int y) { return qAlpha(image.pixel(x, y)) == 0; };
    const int cx = width / 2;
    const int cy = height / 2;
    if (!clear(cx, cy))
        return {whole};
    int top = cy, bottom = cy, left = cx, right = cx;
    while (top > 0 && clear(cx, top - 1))
        --top;
    while (bottom + 1 < height && clear(cx, bottom + 1))
        ++bottom;
    while (left > 0 && clear(left - 1, cy))
        --left;
    while (right + 1 < width && clear(right + 1, cy))
        ++right;
    const QRect inside(QPoint(left, top), QPoint(right, bottom));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qAlpha(line[x]) != 0)
                return {whole};
    }
    std::vector<QRect> bands{QRect(0, 0, width, top), QRect(0, bottom + 1, width, height - bottom - 1),
                             QRect(0, top, left, inside.height()),
                             QRect(right + 1, top, width - right - 1, inside.height())};
    std::erase_if(bands, [](const QRect& band) { return band.isEmpty(); });
    return bands;
}
} // namespace

void TGroupBox::paintEvent(QPaintEvent*)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const qreal ratio = devicePixelRatioF();
    QPixmap picture;
    if (!SameLook(option, ratio) || !QPixmapCache::find(picture_, &picture)) {
        picture = QPixmap((QSizeF(size()) * ratio).toSize());
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            // Set up as a painter on the box itself would be.
            QPainter onPicture(&picture);
            onPicture.setFont(font());
            onPicture.setPen(QPen(palette().brush(foregroundRole()), 1));
            onPicture.setBackground(palette().brush(backgroundRole()));
            style()->drawComplexControl(QStyle::CC_GroupBox, &option, &onPicture, this);
        }
        ++drawings_;
        bands_ = PaintedBands(picture);
        QPixmapCache::remove(picture_);
        picture_ = QPixmapCache::insert(picture);
        drawn_ = option;
        drawnRatio_ = ratio;
        drawnStyle_ = style();
        drawnFont_ = font();
    }
    QPainter painter(this);
    for (const QRect& band : bands_)
        painter.drawPixmap(band.topLeft(), picture, band);
}
