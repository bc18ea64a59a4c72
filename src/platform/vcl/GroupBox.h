#pragma once
#include <QFrame>
#include <QGroupBox>
#include <QPixmapCache>
#include <QStyleOptionGroupBox>
#include <vector>

#include "platform/vcl/Control.h"

// A group box's frame, title and check box are drawn by the style once for
// each look (size, state, colours, font, title, pixel ratio) and kept as a
// picture: showing its page again, or repainting it under a label whose value
// changed, lays the picture down instead of drawing the frame and shaping the
// title anew; only its bands that hold pixels, as blending the clear inside of
// a large box cost more than the rest of its page. The picture lives in Qt's
// pixmap cache, whose bound holds the memory of many boxes on many pages.
class TGroupBox : public TControlOf<QGroupBox> {
public:
    using TControlOf::TControlOf;
    std::string Caption() const { return title().toStdString(); }
    void SetCaption(const std::string& caption) { setTitle(QString::fromStdString(caption)); }
    void ApplyCaption(const std::string& text) override { SetCaption(text); }

    // How many times the style has drawn the box's frame and title.
    int ChromeDrawings() const { return drawings_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool SameLook(const QStyleOptionGroupBox& option, qreal ratio) const;

    QStyleOptionGroupBox drawn_; // the look of the kept picture
    qreal drawnRatio_ = 0;
    const QStyle* drawnStyle_ = nullptr;
    QFont drawnFont_;
    QPixmapCache::Key picture_;
    std::vector<QRect> bands_; // the parts of the picture that hold pixels
    int drawings_ = 0;
};

// A plain raised area that holds other controls.
class TPanel : public TControlOf<QFrame> {
public:
    TPanel(QWidget* parent, const std::string& name = {}) : TControlOf(parent, name)
    {
        setFrameShape(QFrame::StyledPanel);
    }
};
