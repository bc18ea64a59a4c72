#pragma once
// The style's group box frames, drawn once per look and kept. Fusion draws a
// frame from a picture that it loads by name at every paint (a look-up of the
// resource file and its time, then of the pixmap cache) and stretches over
// the whole box: a group box was the costliest part of a page's repaint, and
// one is repainted under every label whose value changes.
#include <QProxyStyle>

class TGroupBoxFrameStyle : public QProxyStyle {
public:
    // Over the application's style; the application takes it with setStyle.
    explicit TGroupBoxFrameStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

// Puts the frame cache over the application's style.
void KeepGroupBoxFrames();
