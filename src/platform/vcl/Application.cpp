#include "platform/vcl/Application.h"

#include <dlfcn.h>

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

void FontConfigPreload::Start()
{
    // The library is Qt's own dependency, already loaded: only its set-up is
    // asked for early, and a system without it simply skips this.
    void* library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    if (auto init = reinterpret_cast<int (*)()>(dlsym(library, "FcInit")))
        thread_ = std::thread(init);
    else
        dlclose(library);
}

FontConfigPreload::~FontConfigPreload()
{
    if (thread_.joinable())
        thread_.join();
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    fontConfig_.Start();
    InstallMainThreadWakeup();
}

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
