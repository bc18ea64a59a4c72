#include "platform/vcl/Application.h"

#include "platform/MainThreadQueue.h"
#include "platform/vcl/ExceptionDialog.h"

namespace {
void RunQueuedCalls()
{
    // A call that opens a modal box lets the event loop run further wake-ups
    // inside it, which find the queue busy and run nothing; the outer pass
    // therefore goes on until a pass finds the queue empty.
    for (;;) {
        bool ran = false;
        if (!RunGuarded([&] { ran = CheckSynchronize(); }))
            ran = true; // a call threw; the ones after it are still queued
        if (!ran)
            break;
    }
}
} // namespace

void InstallMainThreadWakeup()
{
    SetMainThread();
    SetMainThreadWakeup([] { QMetaObject::invokeMethod(qApp, &RunQueuedCalls, Qt::QueuedConnection); });
}

void RemoveMainThreadWakeup() { SetMainThreadWakeup(nullptr); }

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) { InstallMainThreadWakeup(); }

TApplication::~TApplication() { RemoveMainThreadWakeup(); }

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Every event passes here: no wrapper object per event, just the guard.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    return false;
}
