#include "platform/vcl/GroupBox.h"

#include <QPaintEvent>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <algorithm>

namespace {
// The box as drawn without its title and the title's check box.
QStyleOptionGroupBox Untitled(const QStyleOptionGroupBox& option)
{
    QStyleOptionGroupBox untitled = option;
    untitled.text.clear();
    untitled.subControls.setFlag(QStyle::SC_GroupBoxCheckBox, false);
    return untitled;
}
} // namespace

const QRect& TGroupBox::TitleBand()
{
    const Look look{size(), title(), font(), style(), isCheckable(), isFlat(), int(alignment()), layoutDirection()};
    if (bandKnown_ && look == bandLook_)
        return band_;
    bandLook_ = look;
    bandKnown_ = true;
    band_ = QRect();
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QStyleOptionGroupBox untitled = Untitled(option);
    const auto frame = [&](const QStyleOptionGroupBox& of) {
        return style()->subControlRect(QStyle::CC_GroupBox, &of, QStyle::SC_GroupBoxFrame, this);
    };
    // A style whose frame makes room for the title draws the box otherwise
    // without it: such a box is always drawn whole.
    if (frame(untitled) != frame(option))
        return band_;
    const QRect text = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    const QRect check = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this);
    // A few pixels below the lowest of them, for the focus frame drawn
    // round the title and what a scale rounds; the box's contents start
    // below (a counter right under the title is not in the band).
    constexpr int kBelow = 3;
    const int bottom = std::max(text.bottom(), check.bottom()) + kBelow;
    band_ = QRect(0, 0, width(), std::max(0, bottom + 1));
    return band_;
}

void TGroupBox::paintEvent(QPaintEvent* event)
{
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect& band = TitleBand();
    const bool titled = !option.text.isEmpty() || option.subControls.testFlag(QStyle::SC_GroupBoxCheckBox);
    if (titled && !band.isEmpty() && !event->region().intersects(band)) {
        // Drawn outside the painted area, the title would change no pixel.
        ++paintsWithoutTitle_;
        painter.drawComplexControl(QStyle::CC_GroupBox, Untitled(option));
        return;
    }
    ++titleDrawings_;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}
