#include "platform/vcl/GroupBox.h"

#include <QPainter>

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
        QPixmapCache::remove(picture_);
        picture_ = QPixmapCache::insert(picture);
        drawn_ = option;
        drawnRatio_ = ratio;
        drawnStyle_ = style();
        drawnFont_ = font();
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}
