// Start-up time: from exec to the first mapped top-level window, for the
// program and for a bare QMainWindow built with the same flags, in one run,
// and the ratio of the two; beside it the peak resident size of each (the
// process's high-water mark once its window is mapped and drawn). Windows are
// real X11 windows: the benchmark uses the display in DISPLAY, or starts its
// own Xvfb when there is none, and watches the root window for MapNotify.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

pid_t Spawn(const char* path, const char* const* argv, int keepFd = -1)
{
    const pid_t pid = fork();
    if (pid == 0) {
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

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Our own X server when the environment has none.
class OwnDisplay {
public:
    OwnDisplay()
    {
        if (std::getenv("DISPLAY") != nullptr)
            return;
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe");
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                              nullptr};
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            execvp("Xvfb", const_cast<char* const*>(argv));
            _exit(127);
        }
        close(fds[1]);
        char number[16] = {};
        pollfd p{fds[0], POLLIN, 0};
        // A loaded machine may take its time to start a server.
        if (poll(&p, 1, 60000) <= 0 || read(fds[0], number, sizeof number - 1) <= 0)
            throw std::runtime_error("Xvfb did not start (install the xvfb package)");
        close(fds[0]);
        setenv("DISPLAY", (":" + std::string(number, std::strcspn(number, "\n"))).c_str(), 1);
    }
    ~OwnDisplay() { Stop(pid_); }

private:
    pid_t pid_ = -1;
};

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
constexpr auto kSettleAfterMap = std::chrono::milliseconds(1000);

void StartToMappedWindow(benchmark::State& state, const char* path)
{
    const char* argv[] = {path, nullptr};
    // One start outside the timing fills the file cache.
    watch->Drain();
    pid_t pid = Spawn(path, argv);
    watch->WaitForMap(Clock::now() + std::chrono::seconds(30));
    Stop(pid);
    std::vector<double> rss;
    for (auto _ : state) {
        watch->Drain();
        const auto start = Clock::now();
        pid = Spawn(path, argv);
        const bool mapped = watch->WaitForMap(start + std::chrono::seconds(30));
        const auto end = Clock::now();
        if (mapped) { // outside the time: it is measured by hand
            std::this_thread::sleep_for(kSettleAfterMap);
            rss.push_back(PeakRssMib(pid));
        }
        Stop(pid);
        if (!mapped) {
            state.SkipWithError("no window was mapped within 30 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    if (!rss.empty()) {
        std::sort(rss.begin(), rss.end());
        state.counters["peak_rss_mib"] = rss[rss.size() / 2];
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.aggregate_name == "median") {
                const std::string name = run.run_name.function_name + "/" + run.run_name.args;
                medians[name] = run.GetAdjustedRealTime();
                if (const auto rss = run.counters.find("peak_rss_mib"); rss != run.counters.end())
                    peakRss[name] = rss->second.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
    std::map<std::string, double> peakRss;
};

} // namespace

BENCHMARK_CAPTURE(StartToMappedWindow, bare_window, KANTRELO_BARE_WINDOW)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(StartToMappedWindow, program, KANTRELO_PROGRAM)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    OwnDisplay display;
    MapWatch mapWatch;
    watch = &mapWatch;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The program's figure over the bare window's, from medians of one measure.
    const auto ratio = [](const std::map<std::string, double>& medians, const char* what, const char* unit) {
        double bare = 0, program = 0;
        for (const auto& [name, value] : medians) {
            if (name.find("bare_window") != std::string::npos)
                bare = value;
            else if (name.find("program") != std::string::npos)
                program = value;
        }
        if (bare > 0 && program > 0)
            std::printf("%s, medians: program %.1f %s, bare window %.1f %s, ratio %.2fx\n", what, program, unit, bare,
                        unit, program / bare);
    };
    ratio(reporter.medians, "start to mapped window", "ms");
    ratio(reporter.peakRss, "peak resident size", "MiB");
    return 0;
}
