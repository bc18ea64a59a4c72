#pragma once
// The application object: Qt's, with the VCL's default exception handling
// (what escapes an event is shown and the loop goes on) and the main-thread
// queue woken through the event loop. The program makes one at start-up and
// installs the Qt dialog service beside it; tests make one without it.
#include <QApplication>
#include <thread>

// Loads the system's font configuration on a thread of its own while Qt
// connects to the display: the first text measured, early in the main
// window's construction, would otherwise wait for it on the GUI thread.
class FontConfigPreload {
protected:
    FontConfigPreload();
    ~FontConfigPreload();
    void AwaitFontConfig();

private:
    std::thread thread_;
};

class TApplication : private FontConfigPreload, public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;
};

// Makes the calling thread the main thread and has every queued call run by
// its event loop: the wake-up posts one pass of CheckSynchronize.
void InstallMainThreadWakeup();
void RemoveMainThreadWakeup();
