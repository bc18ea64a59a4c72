// Where the main window opens: whole inside a screen's available area with
// its frame, maximized where its natural size does not fit there.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "gui/GuiTestApp.h"
#include "platform/vcl/WindowPlacement.h"

namespace {
const QSize kNatural(1280, 760);
const QSize kLeast(940, 350);
const QMargins kOpenbox(1, 20, 1, 5);

QRect Outer(const QRect& client, const QMargins& frame) { return client.marginsAdded(frame); }

struct PlaceCase {
    const char* what;
    QRect available;
    bool maximized;
};

TEST(WindowPlacement, FitsTheAvailableAreaWithItsFrameOrOpensMaximized)
{
    const PlaceCase cases[] = {
        {"1024 x 768", {0, 0, 1024, 768}, true},
        {"1024 x 768 less a panel at the bottom", {0, 0, 1024, 738}, true},
        {"1280 x 1024: as wide as the window without its frame", {0, 0, 1280, 1024}, true},
        {"1366 x 768: too low", {0, 0, 1366, 740}, true},
        {"1440 x 900", {0, 0, 1440, 900}, false},
        {"1920 x 1080 less a panel on the left", {64, 0, 1856, 1080}, false},
        {"second screen right of the first", {1920, 0, 1920, 1200}, false},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowPlacement placement = PlaceInArea(c.available, kOpenbox, kNatural, kLeast);
        EXPECT_EQ(placement.maximized, c.maximized);
        // The normal state fits too, for when the user restores the window.
        EXPECT_TRUE(c.available.contains(Outer(placement.client, kOpenbox)));
        if (!c.maximized) {
            EXPECT_EQ(placement.client.size(), kNatural);
            const QRect outer = Outer(placement.client, kOpenbox);
            EXPECT_LE(std::abs((outer.left() - c.available.left()) - (c.available.right() - outer.right())), 1);
            EXPECT_LE(std::abs((outer.top() - c.available.top()) - (c.available.bottom() - outer.bottom())), 1);
        }
    }
    // A screen smaller than the window's least size: maximized, and the
    // normal state no smaller than the least, its top left in view.
    const WindowPlacement tiny = PlaceInArea({0, 0, 800, 600}, kOpenbox, kNatural, kLeast);
    EXPECT_TRUE(tiny.maximized);
    EXPECT_EQ(tiny.client.size(), QSize(940, 575));
    EXPECT_EQ(Outer(tiny.client, kOpenbox).topLeft(), QPoint(0, 0));
}

struct BringCase {
    const char* what;
    QRect client;
    QRect expected;
};

TEST(WindowPlacement, BringsAWindowIntoTheAreaMovedOrShrunk)
{
    const QRect available(0, 0, 1280, 994); // 1280 x 1024 less a panel
    const BringCase cases[] = {
        {"inside: stays", {100, 100, 1000, 700}, {100, 100, 1000, 700}},
        {"right part off screen: moved left", {118, 50, 1280, 760}, {1, 50, 1278, 760}},
        {"status bar below the edge: moved up", {0, 300, 1000, 760}, {1, 229, 1000, 760}},
        {"larger than the area: shrunk, top left in view", {-50, -50, 1600, 1200}, {1, 20, 1278, 969}},
        {"on no screen any more: centred", {5000, 3000, 1000, 700}, {140, 154, 1000, 700}},
    };
    for (const BringCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect inside = BringIntoArea(c.client, available, kOpenbox, kLeast);
        EXPECT_EQ(inside, c.expected);
        EXPECT_TRUE(available.contains(Outer(inside, kOpenbox)));
    }
    // Never below the least size: the title bar stays in view.
    const QRect small(0, 0, 800, 600);
    const QRect squeezed = BringIntoArea({300, 300, 1000, 700}, small, kOpenbox, kLeast);
    EXPECT_EQ(squeezed.size(), QSize(940, 575));
    EXPECT_EQ(Outer(squeezed, kOpenbox).topLeft(), QPoint(0, 0));
}

// The real calls on a window of the (offscreen) screen.
TEST(WindowPlacement, OpensAWindowOnItsScreen)
{
    EnsureGuiApp();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "natural size fits" : "screen smaller than the natural size");
        QWidget window;
        const QSize natural = fits ? available.size() / 2 : available.size() + QSize(200, 200);
        window.setMinimumSize(100, 100);
        OpenOnScreen(window, natural);
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(window.isMaximized(), !fits);
        if (fits) {
            EXPECT_EQ(window.size(), natural);
            EXPECT_TRUE(available.contains(window.frameGeometry()));
        }
        // Moved off screen, the window comes back whole.
        window.setWindowState(Qt::WindowNoState);
        window.setGeometry(QRect(available.right() - 50, available.top() + 10, 300, 200));
        QApplication::processEvents();
        EXPECT_FALSE(available.contains(window.frameGeometry()));
        KeepOnScreen(window);
        QApplication::processEvents();
        EXPECT_TRUE(available.contains(window.frameGeometry()));
        EXPECT_EQ(window.size(), QSize(300, 200));
        EXPECT_FALSE(OnSomeScreen(QRect(available.right() + 5000, 0, 300, 200)));
        EXPECT_TRUE(OnSomeScreen(window.geometry()));
    }
}
} // namespace
