// Start-up time: from exec to the first mapped top-level window, for the
// program and for a plain QMainWindow (bench_plain_window: QApplication and a
// shown QMainWindow, linked with Qt Widgets alone), in one run, and the ratio
// of the two; beside it the peak resident size of each (VmHWM, the process's
// high-water mark once its window is mapped and drawn and its start-up work
// done). Windows are real X11 windows: the benchmark uses the display in
// DISPLAY, or starts its own Xvfb when there is none, and watches the root
// window for MapNotify. The load average is printed with the figures: the
// ratio climbs with the load, as the program does more work than the anchor.
//
//   build/dev/bin/bench_startup                    # 30 rounds, own Xvfb if no DISPLAY
//   KANTRELO_STARTUP_PROGRAM=path                  # another program to time
//   KANTRELO_STARTUP_ANCHOR=path                   # another anchor
//   KANTRELO_STARTUP_SETTLE_MS=0                   # peak size at the map, not 1 s later
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SmokeRun.h"
#include "XSession.h"

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const char* path, const char* const* argv, int keepFd = -1)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        DieWithParent(parent);
        if (keepFd < 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        execv(path, const_cast<char* const*>(argv));
        _exit(127);
    }
    return pid;
}

// Sees every top-level window that is mapped on the display.
class MapWatch {
public:
    MapWatch()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            throw std::runtime_error("no X display");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~MapWatch() { xcb_disconnect(connection_); }

    void Drain()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(connection_))
            std::free(e);
    }

    // True when a window was mapped before the deadline.
    bool WaitForMap(Clock::time_point deadline)
    {
        const int fd = xcb_get_file_descriptor(connection_);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(connection_)) {
                const bool mapped = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
                std::free(e);
                if (mapped)
                    return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(left));
        }
    }

private:
    xcb_connection_t* connection_ = nullptr;
};

MapWatch* watch = nullptr;

// The high-water mark of the resident set (VmHWM) in MiB; 0 when unknown.
double PeakRssMib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0; // given in kB
    return 0;
}

// What a start leaves after its map: the first paint and the work queued
// behind the show belong to the start as well.
// KANTRELO_STARTUP_SETTLE_MS=0 reads the mark at the map instead.
std::chrono::milliseconds SettleAfterMap()
{
    const char* ms = std::getenv("KANTRELO_STARTUP_SETTLE_MS");
    return std::chrono::milliseconds(ms != nullptr && *ms != '\0' ? std::atoi(ms) : 1000);
}

struct Start {
    double seconds = 0;
    double peakRssMib = 0;
};

// One start of `path`, from fork to the first map of a top-level window.
bool StartOnce(const char* path, Start& result)
{
    const char* argv[] = {path, nullptr};
    watch->Drain();
    const auto start = Clock::now();
    const pid_t pid = Spawn(path, argv);
    const bool mapped = watch->WaitForMap(start + std::chrono::seconds(30));
    const auto end = Clock::now();
    if (mapped) { // outside the time: it is measured by hand
        std::this_thread::sleep_for(SettleAfterMap());
        result.peakRssMib = PeakRssMib(pid);
    }
    StopProcess(pid);
    result.seconds = std::chrono::duration<double>(end - start).count();
    return mapped;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The programs compared: the build's, unless the environment names others.
const char* ProgramPath()
{
    const char* path = std::getenv("KANTRELO_STARTUP_PROGRAM");
    return path != nullptr && *path != '\0' ? path : KANTRELO_PROGRAM;
}

const char* AnchorPath()
{
    const char* path = std::getenv("KANTRELO_STARTUP_ANCHOR");
    return path != nullptr && *path != '\0' ? path : KANTRELO_PLAIN_WINDOW;
}

double LoadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

struct Medians {
    double programMs = 0, plainMs = 0, programRssMib = 0, plainRssMib = 0;
    double ratio = 0; // of the rounds' own ratios
} medians;

// The program and the plain window start in turn, the one that goes first
// changing every round, so that both meet the same state of the machine:
// run one after the other, they drift apart by more than the program's
// own changes.
void StartToMappedWindow(benchmark::State& state)
{
    const char* programPath = ProgramPath();
    const char* anchorPath = AnchorPath();
    Start warm; // one start of each outside the timing fills the file cache
    StartOnce(anchorPath, warm);
    StartOnce(programPath, warm);
    std::vector<double> programMs, plainMs, programRss, plainRss, ratios;
    bool programFirst = false;
    bool cutShort = false;
    for (auto _ : state) {
        Start program, plain;
        const bool mapped = programFirst
                                ? StartOnce(programPath, program) && StartOnce(anchorPath, plain)
                                : StartOnce(anchorPath, plain) && StartOnce(programPath, program);
        programFirst = !programFirst;
        if (!mapped) {
            state.SkipWithError("no window was mapped within 30 s");
            cutShort = true;
            break;
        }
        state.SetIterationTime(program.seconds);
        programMs.push_back(program.seconds * 1e3);
        plainMs.push_back(plain.seconds * 1e3);
        ratios.push_back(program.seconds / plain.seconds);
        programRss.push_back(program.peakRssMib);
        plainRss.push_back(plain.peakRssMib);
    }
    if (cutShort)
        return; // no figures from a run cut short
    medians = {Median(programMs), Median(plainMs), Median(programRss), Median(plainRss), Median(ratios)};
    state.counters["plain_window_ms"] = medians.plainMs;
    state.counters["program_ms"] = medians.programMs;
    state.counters["peak_rss_mib"] = medians.programRssMib;
    state.counters["plain_peak_rss_mib"] = medians.plainRssMib;
    state.counters["ratio"] = medians.ratio;
}

} // namespace

// Iteration time is the program's; the plain window's median is a counter.
BENCHMARK(StartToMappedWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(30));

// What main returns when there is no X display to start windows on: the
// test command counts its smoke run skipped then.
constexpr int kNoDisplay = 77;

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const double loadBefore = LoadAverage();
    try {
        OwnDisplay display;
        MapWatch mapWatch;
        watch = &mapWatch;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const NoXServer& e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        return kNoDisplay;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_startup: %s\n", e.what());
        return 1;
    }
    const auto ratio = [](const char* what, double program, double bare, const char* unit) {
        if (bare > 0 && program > 0)
            std::printf("%s, medians: program %.1f %s, plain QMainWindow %.1f %s, ratio %.2fx\n", what, program, unit,
                        bare, unit, program / bare);
    };
    std::printf("program %s\nanchor  %s\nload average (1 min) %.2f before, %.2f after\n", ProgramPath(), AnchorPath(),
                loadBefore, LoadAverage());
    ratio("start to mapped window", medians.programMs, medians.plainMs, "ms");
    // The machine drifts over a run by more than the program's own changes:
    // each round's two starts are close in time, so their ratio drifts less.
    if (medians.ratio > 0)
        std::printf("start to mapped window, median of the rounds' ratios: %.2fx\n", medians.ratio);
    ratio("peak resident size", medians.programRssMib, medians.plainRssMib, "MiB");
    return 0;
}
