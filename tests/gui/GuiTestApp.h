#pragma once
// One Qt application for the whole GUI test program (offscreen), made by the
// first test that needs it and kept to the end; it wires the main-thread
// queue into its event loop as the program's does.
#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/vcl/Application.h"

inline void EnsureGuiApp()
{
    if (qApp)
        return;
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    // The offscreen platform reports each window feature it lacks; that is no news here.
    static QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith(QLatin1String("This plugin does not support")))
                previous(type, context, message);
        });
    // Kept to the very end: Qt's own statics are gone by the time a static
    // application object would be destroyed.
    static TApplication* app = new TApplication(argc, argv);
    (void)app;
}

// Runs the event loop until `done` holds; gives up after `limitMs` (a fault
// guard, not a measurement: generous, as a loaded machine may run the worker
// and the simulator late). Returns whether `done` came true.
inline bool SpinUntil(const std::function<bool()>& done, int limitMs = 30000)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    poll.start(1);
    if (!done())
        loop.exec();
    return done();
}

// A left click at `at` of `target`, press and release, as the user makes it.
inline void LeftClickAt(QWidget* target, const QPoint& at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

// A fixture base whose members may be widgets: the application exists before them.
#include <gtest/gtest.h>
class GuiTest : public ::testing::Test {
protected:
    GuiTest() { EnsureGuiApp(); }
};
