/*
 * The setters change a vector of sections and ask for a repaint through update(); paintEvent then
 * has the current style draw them from left to right. SetSectionCount has to come first, because
 * texts and widths go only to sections that exist.
 */
#include "platform/vcl/HeaderControl.h"

#include <QPainter>
#include <QStyleOptionHeader>

#include "platform/vcl/Items.h"

THeaderControl::THeaderControl(QWidget* parent, const std::string& name) : TControlOf(parent, name)
{
    setFixedHeight(20);
}

void THeaderControl::SetSectionCount(int count)
{
    // A negative count empties the row; growing adds sections without text, 50 wide.
    sections_.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    update();
}

void THeaderControl::SetSectionText(int index, const std::string& text)
{
    // An index out of range throws here, before anything changes.
    sections_.at(index).text = text;
    update();
}

void THeaderControl::SetSectionWidth(int index, int width)
{
    sections_.at(index).width = width;
    update();
}

void THeaderControl::ApplyItems(const std::string& lines)
{
    const QStringList texts = SplitLines(lines);
    // Surplus lines are dropped, and sections beyond the last line keep their text.
    for (int i = 0; i < texts.size() && i < SectionCount(); ++i)
        sections_[i].text = texts[i].toStdString();
    update();
}

void THeaderControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    int left = 0;
    for (const Section& section : sections_) {
        QStyleOptionHeader option;
        option.initFrom(this);
        // A disabled header only takes no clicks: its headings still read as
        // the grid's own, not faded like an unavailable control.
        option.state |= QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(QPalette::Active);
        option.rect = QRect(left, 0, section.width, height());
        option.text = QString::fromStdString(section.text);
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        // Widths of 50 and 80 start the third section at 130.
        left += section.width;
    }
}
