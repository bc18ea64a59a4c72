#pragma once
// What the benchmarks of the running window share: the X session they
// measure in, the event loop run as the program runs it, CPU clocks, and the
// main window on line and clicked as a user does.
#include <time.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include "SmokeRun.h"
#include "XSession.h"
#include "app/MainForm.h"
#include "comm/ThreadCom.h"
#include "window/PageIndexTable.h"

namespace guibench {

using Clock = std::chrono::steady_clock;

// The exit status of a measurement that found no X display to run on: the
// figures of a window that is not drawn are not the user's.
constexpr int kNoXSession = 77;

// Opens the X session before the application is made: DISPLAY, or an Xvfb of
// our own. A smoke run without Xvfb goes through its code offscreen instead;
// a measurement throws NoXServer.
inline std::unique_ptr<OwnDisplay> OpenXSession(const char* benchmark)
{
    try {
        auto display = std::make_unique<OwnDisplay>();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return display;
    } catch (const NoXServer& e) {
        if (!SmokeRun())
            throw;
        std::fprintf(stderr, "%s: %s; the smoke run goes offscreen\n", benchmark, e.what());
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return nullptr;
    }
}

// The run time the kernel has counted for a clock of CPU time, in seconds:
// its own count, to the nanosecond, where /proc's user and system times
// come in clock ticks charged to whoever runs when a tick falls.
inline double CpuSeconds(clockid_t clock)
{
    timespec t{};
    if (::clock_gettime(clock, &t) != 0)
        throw std::runtime_error("no CPU clock");
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The calling thread's CPU: on the main thread, the GUI thread's.
inline double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }
// The whole process's, every thread's.
inline double ProcessCpuSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }

// Runs the event loop for `ms` as the program's own loop does.
inline void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or `limitMs` has passed (a fault
// guard, not a measurement), sleeping while nothing happens. Given a time,
// processEvents does not wait at all: looped, it spins, and its spinning
// would be counted as the program's CPU. A timer wakes the wait instead, so
// that `done` and the limit are looked at while no event comes.
template <typename Done>
bool RunUntil(Done done, int limitMs = 20000)
{
    const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    QTimer wake;
    wake.start(20);
    while (!done() && Clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Shows the window at its size and goes on line; the poll runs from then on.
inline void ShowOnLine(TForm1& main)
{
    main.resize(1280, 760);
    main.Show();
    QCoreApplication::processEvents();
    main.MenuOnline->Click();
    if (!RunUntil([&] { return main.StatusBar1->PanelText(1) == "Расходомер подключен"; }))
        throw std::runtime_error("the window did not go on line");
}

// The first tree node that shows the page; -1 when none does.
inline int NodeOfPage(TForm1& main, int page)
{
    TTreeView* tree = main.TreeView1;
    for (int i = 0; i < tree->Count(); ++i)
        if (static_cast<int>(tree->Item(i)->Data) == page)
            return i;
    return -1;
}

// A click on the tree node, as the user's: the page is read, then shown.
inline void ClickNode(TForm1& main, int node)
{
    TTreeView* tree = main.TreeView1;
    tree->SetSelected(tree->Item(node));
    main.TreeView1Click(tree);
}

// Clicks the page's node and waits until the page is shown.
inline void OpenPage(TForm1& main, const char* sheetName)
{
    const int page = PageIndexOf(sheetName);
    const int node = NodeOfPage(main, page);
    if (node < 0)
        throw std::runtime_error(std::string("no tree node shows ") + sheetName);
    ClickNode(main, node);
    if (!RunUntil([&] { return main.PageControl1->ActivePageIndex() == page; }))
        throw std::runtime_error(std::string("the page ") + sheetName + " was not shown");
}

inline std::uint32_t GoodAnswers(TForm1& main) { return main.ComThread()->Counters().goodAnswers.load(); }
inline std::uint32_t FailedRequests(TForm1& main) { return main.ComThread()->Counters().failedRequests.load(); }

} // namespace guibench
