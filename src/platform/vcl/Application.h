#pragma once
// The application object: Qt's, with the VCL's default exception handling
// (what escapes an event is shown and the loop goes on) and the main-thread
// queue woken through the event loop. The program makes one at start-up and
// installs the Qt dialog service beside it; tests make one without it.
#include <QApplication>
#include <thread>

// Loads the system's font configuration on a thread of its own while the
// program makes its objects and forms: the first text measured, in the main
// window's construction, would otherwise wait for it on the GUI thread. It
// starts once Qt's own set-up, which changes the locale and the environment
// the library reads, is done; should Qt ask for the configuration meanwhile,
// the library keeps one of the two it made.
class FontConfigPreload {
public:
    FontConfigPreload() = default;
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;
    ~FontConfigPreload();
    void Start();

private:
    std::thread thread_;
};

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    FontConfigPreload fontConfig_;
};

// Makes the calling thread the main thread and has every queued call run by
// its event loop: the wake-up posts one pass of CheckSynchronize.
void InstallMainThreadWakeup();
void RemoveMainThreadWakeup();
