#pragma once
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QRect>
#include <QString>

#include "platform/vcl/Control.h"

class QStyle;

// A group box drawn by the style at every paint, as Qt's own is, so that its
// title is exactly the style's at any scale and no picture of it is kept.
// A paint that does not reach the title's band (the box repainted under a
// value that changed) leaves the title out of the style's drawing: it would
// fall outside the painted area, and shaping it three times a paint was the
// most of what a new value cost. Only where leaving the title out changes
// nothing else of the box (the style's frame does not move with it).
class TGroupBox : public TControlOf<QGroupBox> {
public:
    using TControlOf::TControlOf;
    std::string Caption() const { return title().toStdString(); }
    void SetCaption(const std::string& caption) { setTitle(QString::fromStdString(caption)); }
    void ApplyCaption(const std::string& text) override { SetCaption(text); }

    // How many paints drew the title, and how many left it out.
    int TitleDrawings() const { return titleDrawings_; }
    int PaintsWithoutTitle() const { return paintsWithoutTitle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The band at the top of the box that the title, its check box and its
    // focus frame are drawn in, a few pixels to spare; empty where the title
    // may not be left out. Worked out once per look.
    const QRect& TitleBand();

    struct Look {
        QSize size;
        QString title;
        QFont font;
        const QStyle* style = nullptr;
        bool checkable = false;
        bool flat = false;
        int alignment = 0;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const Look&) const = default;
    };
    Look bandLook_;
    QRect band_;
    bool bandKnown_ = false;
    int titleDrawings_ = 0;
    int paintsWithoutTitle_ = 0;
};

// A plain raised area that holds other controls.
class TPanel : public TControlOf<QFrame> {
public:
    TPanel(QWidget* parent, const std::string& name = {}) : TControlOf(parent, name)
    {
        setFrameShape(QFrame::StyledPanel);
    }
};
