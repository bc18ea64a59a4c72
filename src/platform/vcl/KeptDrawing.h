#pragma once
// Drawings of the style kept as pictures, so that a page shown again, or a
// box repainted under a value that changed, lays down what was drawn before
// instead of drawing it anew:
// - group box frames, once per look: Fusion draws a frame from a picture
//   that it loads by name at every paint (a look-up of the resource file and
//   its time, then of the pixmap cache) and stretches over the whole box;
// - texts drawn by the style (captions of labels, buttons, boxes and tabs)
//   and the cells of trees (the page tree's nodes), once their look has
//   been drawn twice: shaping a text was the costliest part of painting a
//   page. A look drawn once only (a value that changes with every poll) is
//   drawn straight and costs no picture. Not where the desktop smooths text
//   by subpixels: a picture's clear surface smooths it in grey only.
// The pictures live in Qt's pixmap cache, whose bound holds their memory.
#include <QProxyStyle>
#include <QSet>
#include <QString>
#include <functional>

class TKeptDrawingStyle : public QProxyStyle {
public:
    // Over the application's style; the application takes it with setStyle.
    explicit TKeptDrawingStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;

    // How many texts and cells were drawn into a picture, and how many laid
    // down from one.
    int PicturesDrawn() const { return picturesDrawn_; }
    int PicturesLaid() const { return picturesLaid_; }

private:
    // Whether a picture may stand in for drawing with `painter`.
    static bool PictureMayStandIn(const QPainter* painter);
    // Lays down the picture kept under `key` at `rect`, drawing it with
    // `draw` (given the picture's painter, set up as `painter`, and the
    // rect at the origin) when the look comes the second time. False when
    // the caller is to draw straight: the look's first time, or a picture
    // too large to keep. For painters a picture may stand in for.
    bool FromPicture(const QString& key, QPainter* painter, const QRect& rect,
                     const std::function<void(QPainter&, const QRect&)>& draw) const;

    mutable QSet<QString> seenOnce_;
    mutable int picturesDrawn_ = 0;
    mutable int picturesLaid_ = 0;
};

// Puts the kept drawings over the application's style.
void KeepDrawings();
