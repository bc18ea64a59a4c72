#pragma once
// Where a main window opens: whole inside the available area of its screen
// (the screen less the desktop's panels), frame included, and maximized where
// the window's natural size does not fit there. Under X11 the window manager
// tells the frame only after the window is mapped, so the first placement
// works with an estimate and the window is moved or shrunk into the area once
// the real frame is known.
#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

struct WindowPlacement {
    QRect client;           // the client area's geometry, for the normal state
    bool maximized = false; // open maximized: the natural size does not fit
};

// The placement in `available` of a window with frame margins `frame`:
// natural size and centred where that fits with the frame; otherwise
// maximized, with a normal size that does fit (never below `least`).
WindowPlacement PlaceInArea(const QRect& available, const QMargins& frame, const QSize& natural, const QSize& least);

// A client geometry brought whole into `available` with the frame: moved in,
// and shrunk (not below `least`) where it is larger. A geometry that lies
// wholly outside the area is centred in it.
QRect BringIntoArea(const QRect& client, const QRect& available, const QMargins& frame, const QSize& least);

// The frame a window manager is likely to draw around a window whose frame is
// not known yet: a title bar of about two lines and thin borders.
QMargins EstimatedFrame(const QWidget& window);

// Places a top-level window that is about to be shown for the first time
// (call it from its show event): the screen's available area, the frame as
// known or estimated, the window's minimum size.
void OpenOnScreen(QWidget& window, const QSize& natural);

// After the window is on screen: where its frame, now known, reaches out of
// the available area of every screen, the window is moved or shrunk into the
// area of the screen it is on. A maximized or full-screen window is left to
// the window manager.
void KeepOnScreen(QWidget& window);

// Whether a kept client geometry may be put back as it is: its middle lies
// on one of the screens.
bool OnSomeScreen(const QRect& client);
