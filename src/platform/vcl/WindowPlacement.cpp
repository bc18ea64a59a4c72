/*
 * Computes where a top-level window goes so that it stays inside its screen's available area with
 * its frame. PlaceInArea and BringIntoArea are pure arithmetic on rectangles; OpenOnScreen and
 * KeepOnScreen gather the screen, frame and minimum size from the window and apply the result.
 * Sizes are compared without the frame, positions with it, and the results are client geometries
 * again, as setGeometry expects.
 */
#include "platform/vcl/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {
QSize FrameSize(const QMargins& frame) { return {frame.left() + frame.right(), frame.top() + frame.bottom()}; }

// The client geometry whose frame stands centred in `available`, or at its
// top left where the frame is larger.
QRect Centred(const QSize& client, const QRect& available, const QMargins& frame)
{
    // A client of 800 x 600 with margins 6, 28, 6, 6 has an outer size of 812 x 634. In an area of
    // 1920 x 1040 at the origin the frame's corner is at (554, 203) and the client's at (560,
    // 231).
    const QSize outer = client + FrameSize(frame);
    const QPoint corner(available.left() + std::max(0, (available.width() - outer.width()) / 2),
                        available.top() + std::max(0, (available.height() - outer.height()) / 2));
    return {corner + QPoint(frame.left(), frame.top()), client};
}

const QScreen* ScreenOf(const QWidget& window)
{
    // The screen under the window's middle comes first, then the one Qt assigns to it, then the
    // primary; the result can still be null, which the callers check.
    if (const QScreen* screen = QGuiApplication::screenAt(window.geometry().center()))
        return screen;
    if (const QScreen* screen = window.screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

QMargins KnownOrEstimatedFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    const QMargins known = handle ? handle->frameMargins() : QMargins();
    // All-zero margins count as not known yet, so they give the estimate.
    return known.isNull() ? EstimatedFrame(window) : known;
}
} // namespace

WindowPlacement PlaceInArea(const QRect& available, const QMargins& frame, const QSize& natural, const QSize& least)
{
    // Room for the client; held at 0 or more when the frame alone exceeds the area.
    const QSize room = (available.size() - FrameSize(frame)).expandedTo(QSize(0, 0));
    WindowPlacement placement;
    placement.maximized = natural.width() > room.width() || natural.height() > room.height();
    // The minimum is applied last, so it wins over the room and the result may then be larger than
    // the area.
    const QSize client = natural.boundedTo(room).expandedTo(least);
    placement.client = Centred(client, available, frame);
    return placement;
}

QRect BringIntoArea(const QRect& client, const QRect& available, const QMargins& frame, const QSize& least)
{
    const QSize room = (available.size() - FrameSize(frame)).expandedTo(QSize(0, 0));
    const QSize size = client.size().boundedTo(room).expandedTo(least);
    const QRect outer(client.topLeft() - QPoint(frame.left(), frame.top()), size + FrameSize(frame));
    if (!outer.intersects(available))
        return Centred(size, available, frame);
    // Right and bottom edges in first, then left and top: where the frame is
    // larger than the area, its top left (title bar, menu) stays in view.
    const int left = std::max(available.left(), std::min(outer.left(), available.right() + 1 - outer.width()));
    const int top = std::max(available.top(), std::min(outer.top(), available.bottom() + 1 - outer.height()));
    return {QPoint(left + frame.left(), top + frame.top()), size};
}

QMargins EstimatedFrame(const QWidget& window)
{
    // Generous rather than tight: a window a few pixels smaller than it might
    // be is no fault, one whose status bar is below the screen's edge is.
    const int line = window.fontMetrics().height();
    // A font height of 16 gives a title bar of 32; one of 12 gives the floor of 28.
    return {6, std::max(28, 2 * line), 6, 6};
}

void OpenOnScreen(QWidget& window, const QSize& natural)
{
    const QScreen* screen = ScreenOf(window);
    if (screen == nullptr)
        return;
    const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
    const WindowPlacement placement =
        PlaceInArea(screen->availableGeometry(), KnownOrEstimatedFrame(window), natural, least);
    // Set even when maximizing, and before it, so that the window has a fitting normal geometry to
    // return to.
    window.setGeometry(placement.client);
    if (placement.maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void KeepOnScreen(QWidget& window)
{
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QScreen* screen = ScreenOf(window);
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    if (available.contains(window.frameGeometry()))
        return;
    const QMargins frame = KnownOrEstimatedFrame(window);
    const QSize least = window.minimumSize().expandedTo(window.minimumSizeHint());
    const QRect inside = BringIntoArea(window.geometry(), available, frame, least);
    // A window already at its minimum may not fit any better, and is then left untouched.
    if (inside != window.geometry())
        window.setGeometry(inside);
}

bool OnSomeScreen(const QRect& client) { return QGuiApplication::screenAt(client.center()) != nullptr; }
