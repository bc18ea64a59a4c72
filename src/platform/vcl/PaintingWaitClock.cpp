/*
 * Lets a waiting thread keep its windows painted: each sleep first runs the pending Qt events,
 * then blocks. While a visible window is registered, user input is delivered to that window and
 * discarded for others; otherwise input stays queued for later. Timers and posted events run
 * inside the wait too, so a handler can be entered while its caller is still waiting.
 */
#include "platform/vcl/PaintingWaitClock.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <thread>

#include "platform/MainThreadQueue.h"

namespace {
// Becomes null when the window is destroyed, so later waits go back to leaving input queued.
QPointer<QWidget> inputWindow;

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// Drops user input for anything but `window` and what it holds.
class InputOnlyFor : public QObject {
public:
    explicit InputOnlyFor(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~InputOnlyFor() override { qApp->removeEventFilter(this); }
    InputOnlyFor(const InputOnlyFor&) = delete;
    InputOnlyFor& operator=(const InputOnlyFor&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (!IsUserInput(event->type()))
            return false;
        // Input reaches the native QWindow first and a widget after it, so both kinds of target
        // are checked.
        if (auto* widget = qobject_cast<QWidget*>(target))
            return widget->window() != &window_;
        if (auto* window = qobject_cast<QWindow*>(target))
            return window != window_.windowHandle();
        return true;
    }

private:
    QWidget& window_;
};

class PaintingClock : public IWaitClock {
public:
    std::uint64_t Milliseconds() const override { return SystemWaitClock().Milliseconds(); }
    void Sleep(std::chrono::milliseconds duration) override
    {
        Paint();
        std::this_thread::sleep_for(duration);
    }
    // The window is painted a tick at a time, but the wait ends the moment
    // it is woken: a run that ends is seen when it ends.
    void SleepUntilWoken(std::chrono::milliseconds atMost, std::uint64_t seen) override
    {
        Paint();
        // With atMost at ten ticks this still returns after about one, so the caller has to loop
        // and check its own condition and deadline.
        SleepUntilMainThreadWake(seen, std::min(atMost, kTick));
    }

private:
    static void Paint()
    {
        if (QWidget* window = inputWindow.data(); window != nullptr && window->isVisible()) {
            // The filter lives for this one round of events, so input handled outside a wait is
            // not filtered.
            const InputOnlyFor only(*window);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } else {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
};
} // namespace

IWaitClock& PaintingWaitClock()
{
    static PaintingClock clock;
    return clock;
}

void TakeInputDuringWaitsFor(QWidget* window) { inputWindow = window; }
