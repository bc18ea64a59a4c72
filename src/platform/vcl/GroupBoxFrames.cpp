#include "platform/vcl/GroupBoxFrames.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>

TGroupBoxFrameStyle::TGroupBoxFrameStyle(QStyle* base) : QProxyStyle(base) {}

void TGroupBoxFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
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

void KeepGroupBoxFrames()
{
    // The proxy takes the style over; the application keeps it as its base.
    QApplication::setStyle(new TGroupBoxFrameStyle(QApplication::style()));
}
