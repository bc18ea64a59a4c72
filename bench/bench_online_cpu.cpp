// The CPU of the program on line, page by page, beside its anchor: libmodbus
// doing the same reads with the same pauses at the same interval, over the
// same seconds, in a process of its own (bench_anchor_poller, started here).
// Both are counted as the kernel counts them, from outside the anchor: each
// process's run time, all its threads', and the program's GUI thread's alone. The window is a real
// X11 window (DISPLAY, or an Xvfb of the benchmark's own) and the poll runs,
// as a user has it. Each side talks to its own simulator, a separate
// `kantrelo-devsim` process paced at 115200 baud, so that only the masters'
// CPU is counted.
//
// The pages, each reached by a click on its tree node, each in the state a
// user leaves it in:
//   start     the start page;
//   mainvars  "Главные переменные";
//   charts    the charts with their box ticked, their three-minute window
//             full (filled first on a clock run ahead, so that every cycle
//             drops a point as well as adding one);
//   live      the live values with their box ticked (the charts' unticked),
//             the grid filled past its view first, so that it follows each
//             new row;
//   both      the charts and the live grid both ticked, both filled so, the
//             charts shown.
// Per poll cycle it gives the GUI thread's CPU, the program process's (GUI,
// worker and Qt's own threads) and the anchor process's, and their ratios;
// the budget is the program's against the anchor's. The run times are the
// kernel's own, to the nanosecond (see guibench::CpuSeconds).
//
// A page's time is cut into windows, and the pages take their windows in
// turn (start, mainvars, charts, live, both, start, ...), so that a change in
// the machine's load falls on every page alike; the program and a fresh anchor
// are counted over the same seconds of each window, and a page's figures are
// the medians of its windows. Each window is printed as it ends, with the
// load average around it and the anchor's reads and CPU a cycle: the anchor's
// CPU a cycle shows the regime the window ran in (it climbs with the load).
//
//   build/rel/bin/bench_online_cpu                 # 5 windows of 12 s a page
//   KANTRELO_BENCH_SECONDS=120 KANTRELO_BENCH_WINDOWS=6 build/rel/bin/bench_online_cpu
//   KANTRELO_BENCH_PAGES=charts,live ...           # some of start,mainvars,charts,live,both
//
// With KANTRELO_BENCH_NEIGHBOUR=page it measures nothing: it is the other
// load of a measurement, another instance of the window polling its own
// simulator on that page, beside KANTRELO_BENCH_POLLERS (3) libmodbus pollers,
// processes of their own, each with a simulator of its own. It writes
// "ready: ..." once all poll, and runs until SIGTERM or SIGINT.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GuiBench.h"
#include "app/FeaturePages.h"
#include "app/MainForm.h"
#include "app/ProgramForms.h"
#include "comm/ProgramObjects.h"
#include "pages/ChartsPage.h"
#include "pages/LiveDataPage.h"
#include "platform/MainThreadQueue.h"
#include "platform/ProgramDir.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/StringGrid.h"
#include "window/model/BoundedSeries.h"

namespace {

using namespace guibench;

// A `kantrelo-devsim` process serving a link in `folder`, paced at 115200 baud.
class SimulatorProcess {
public:
    SimulatorProcess(const std::filesystem::path& folder, const std::string& name) : link_(folder / name)
    {
        const std::string program = KANTRELO_DEVSIM;
        const std::string link = link_.string();
        std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--link"),
                                const_cast<char*>(link.c_str()), const_cast<char*>("--pace"), nullptr};
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            DieWithParent(parent);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::execv(program.c_str(), argv.data());
            _exit(127);
        }
        if (pid_ < 0)
            throw std::runtime_error("cannot start " + program);
        const auto limit = Clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(link_) && Clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!std::filesystem::exists(link_))
            throw std::runtime_error("the simulator made no link");
    }
    ~SimulatorProcess()
    {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;
    const std::filesystem::path& Link() const { return link_; }

private:
    std::filesystem::path link_;
    pid_t pid_ = -1;
};

struct Read {
    int address;
    int count;
};

// The register reads of the poll plan as it stands between two cycles.
struct PollReads {
    std::vector<Read> reads;
    int requests = 0; // all of the cycle's requests, reads or not
};

PollReads SnapshotPollPlan()
{
    // Taken on the GUI thread, which alone builds the plan, while the worker
    // has it idle: the worker writes only results and the cursor.
    if (!RunUntil([] { return IsPlanIdle(&Program().PollPlan) && Program().PollPlan.requestCount > 0; }))
        throw std::runtime_error("the poll plan never stood idle with requests");
    const CommunicationPlan& plan = Program().PollPlan;
    PollReads snapshot;
    snapshot.requests = static_cast<int>(plan.requestCount);
    for (unsigned i = 0; i < plan.requestCount; ++i)
        if (plan.command[i] == CMD_READ_REGISTERS)
            snapshot.reads.push_back({plan.address[i], plan.count[i]});
    return snapshot;
}

// bench_anchor_poller in a process of its own: started with the reads, it
// polls between Go and Stop; its CPU, all its threads', is read from the
// kernel's clock of its process while it stands (CpuSeconds: /proc's ticks
// gave the same reads 3.3 to 7.7 ms a cycle from one minute to the next).
class AnchorProcess {
public:
    AnchorProcess(const std::filesystem::path& link, const PollReads& plan, int intervalMs)
    {
        std::vector<std::string> args{KANTRELO_ANCHOR_POLLER, link.string(), std::to_string(intervalMs),
                                      std::to_string(AnswerTimeoutMs(100))};
        for (const Read& read : plan.reads)
            args.push_back(std::to_string(read.address) + ":" + std::to_string(read.count));
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) // not left open in later children
            throw std::runtime_error("pipe");
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            DieWithParent(parent);
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]})
                ::close(fd);
            ::execv(argv[0], argv.data());
            _exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toAnchor_ = in[1];
        fromAnchor_ = out[0];
        if (pid_ < 0)
            throw std::runtime_error("cannot start the anchor poller");
        if (ReadLine() != "ready")
            throw std::runtime_error("the anchor poller did not open its link");
    }
    ~AnchorProcess()
    {
        ::close(toAnchor_); // its input's end stops it
        ::close(fromAnchor_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    AnchorProcess(const AnchorProcess&) = delete;
    AnchorProcess& operator=(const AnchorProcess&) = delete;

    void Go()
    {
        cpu_ = Cpu();
        Say("go\n");
    }
    // Ends its last cycle; its CPU since Go, its cycles and failed reads.
    void Stop()
    {
        Say("stop\n");
        const std::string counts = ReadLine();
        if (std::sscanf(counts.c_str(), "%ld %ld", &cycles_, &failed_) != 2)
            throw std::runtime_error("the anchor poller did not say what it did");
        cpu_ = Cpu() - cpu_;
    }
    double CpuSeconds() const { return cpu_; }
    long Cycles() const { return cycles_; }
    long Failed() const { return failed_; }

private:
    double Cpu() const
    {
        clockid_t clock{};
        if (::clock_getcpuclockid(pid_, &clock) != 0)
            throw std::runtime_error("no CPU clock of the anchor poller");
        return guibench::CpuSeconds(clock);
    }
    void Say(const char* line)
    {
        const std::size_t size = std::strlen(line);
        if (::write(toAnchor_, line, size) != static_cast<ssize_t>(size))
            throw std::runtime_error("the anchor poller is gone");
    }
    // Its next line; the guard is generous for a loaded machine, not a measurement.
    std::string ReadLine()
    {
        std::string line;
        const auto limit = Clock::now() + std::chrono::seconds(60);
        for (char c = 0; Clock::now() < limit;) {
            pollfd p{fromAnchor_, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0)
                continue;
            if (::read(fromAnchor_, &c, 1) != 1)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        throw std::runtime_error("the anchor poller fell silent");
    }

    pid_t pid_ = -1;
    int toAnchor_ = -1;
    int fromAnchor_ = -1;
    double cpu_ = 0;
    long cycles_ = 0;
    long failed_ = 0;
};

// The 1-minute load average now, from /proc/loadavg.
double LoadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : NAN;
}

// One window of a page: the program and its anchor counted over the same
// seconds, each with its own link and simulator.
struct Window {
    double programCycles = 0;
    long programFailed = 0;
    double guiMsPerCycle = 0;
    double processMsPerCycle = 0;
    long anchorCycles = 0;
    long anchorFailed = 0;
    double anchorMsPerCycle = 0;
    double loadBefore = 0; // the 1-minute load average as it starts and ends
    double loadAfter = 0;
    double Ratio() const { return anchorMsPerCycle > 0 ? processMsPerCycle / anchorMsPerCycle : NAN; }
};

// A page's windows, taken in turn with the other pages' so that a change of
// the machine's load falls on every page alike.
struct PageFigures {
    std::string name;
    int requests = 0;
    int reads = 0;
    std::vector<Window> windows;
};

// The median of what `of` gives for each window; NaN for none.
double Median(const std::vector<Window>& windows, double (*of)(const Window&))
{
    std::vector<double> values;
    for (const Window& w : windows)
        if (const double v = of(w); !std::isnan(v))
            values.push_back(v);
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The lowest and highest load average seen as the windows started and ended.
std::pair<double, double> LoadRange(const std::vector<Window>& windows)
{
    std::pair<double, double> range{INFINITY, -INFINITY};
    for (const Window& w : windows)
        for (double load : {w.loadBefore, w.loadAfter}) {
            range.first = std::min(range.first, load);
            range.second = std::max(range.second, load);
        }
    return range;
}

DateTime FromQt(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime c = t.time();
    return {d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second(), c.msec()};
}

// Fills the trend charts' window: one cycle's points every poll interval over
// the whole window, on a clock that then stays that far ahead of the real one,
// so that the next real cycle follows the last point filled.
void FillChartWindow(ChartsPage& charts, int intervalMs)
{
    const qint64 windowMs = static_cast<qint64>(std::llround(kChartTimeWindow * 86400000.0));
    const qint64 steps = windowMs / intervalMs + 1;
    auto ahead = std::make_shared<qint64>(0);
    charts.Now = [ahead] { return FromQt(QDateTime::currentDateTime().addMSecs(*ahead)); };
    for (qint64 k = 1; k <= steps; ++k) {
        *ahead = k * intervalMs;
        charts.UpdateCharts();
    }
}

// Ten minutes of rows, many times the grid's view: from then on it scrolls to
// follow each new row, as it does for a user who left it polling.
constexpr int kLiveRowsBefore = 600;

// Ticks the live grid's box unless ticked, and fills the grid past its view
// once it has a row of its own (its first real row sets the units, and a
// change of them would restart it).
void FillLiveGrid(LiveDataPage& live)
{
    live.EnsureBuilt();
    if (!live.CheckBoxPollLive->Checked())
        live.CheckBoxPollLive->SetChecked(true);
    if (!live.PollLiveChecked())
        throw std::runtime_error("the live grid did not start polling");
    if (!RunUntil([&] { return live.GridLive->RowCount() > 2; }))
        throw std::runtime_error("the live grid got no row");
    for (int k = live.GridLive->RowCount() - 2; k < kLiveRowsBefore; ++k)
        live.AppendLiveRow();
}

// The grid shown has more rows than its view and stands at its newest: the
// state the live page is measured in.
void CheckGridFollows(LiveDataPage& live)
{
    const QScrollBar* bar = live.GridLive->verticalScrollBar();
    if (!RunUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 5000))
        throw std::runtime_error("the live grid does not follow its newest row");
}

// Ticks the charts' box (which starts them afresh) and fills their window.
void StartChartsFull(TForm1& main, ChartsPage& charts)
{
    charts.EnsureBuilt();
    if (charts.PollChartsChecked())
        charts.CheckBoxPollCharts->SetChecked(false);
    charts.Now = &DateTime::Now; // the last fill's clock ran ahead
    charts.CheckBoxPollCharts->SetChecked(true);
    if (!charts.PollChartsChecked())
        throw std::runtime_error("the charts did not start polling");
    RunFor(SmokeRun() ? 200 : 2000); // their first real point
    FillChartWindow(charts, main.TimerPoll->Interval());
}

class Bench {
public:
    explicit Bench(const std::filesystem::path& folder)
        : programSim_(folder, "program-link"), anchorSim_(folder, "libmodbus-link")
    {
        std::ofstream(folder / "Kantrelo.ini", std::ios::binary)
            << "[ComPort]\r\nAddress=1\r\nComNumber=" << programSim_.Link().string()
            << "\r\nBaudRate=115200\r\nParity=0\r\nStopBits=1\r\nAnsDelay=100\r\n";
        SetProgramFolder(folder);
        objects_ = std::make_unique<ProgramObjects>();
        forms_ = std::make_unique<ProgramForms>();
        ShowOnLine(Main());
    }
    ~Bench()
    {
        if (forms_) {
            Main().MenuOnline->Click(); // off line before the window goes
            RunUntil([&] { return Main().StatusBar1->PanelText(1) != "Расходомер подключен"; }, 5000);
        }
        forms_.reset();
        objects_.reset();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    TForm1& Main() { return forms_->MainForm(); }

    // Brings the page to its state as `open` does, lets the poll settle on
    // it, then counts a window of `seconds` on it.
    Window Measure(PageFigures& page, const std::function<void()>& open, int seconds)
    {
        open();
        RunFor(SmokeRun() ? 500 : 3000); // the first cycles and the page's layout
        const PollReads plan = SnapshotPollPlan();
        const int intervalMs = Main().TimerPoll->Interval();
        page.requests = plan.requests;
        page.reads = static_cast<int>(plan.reads.size());

        Window w;
        AnchorProcess anchor(anchorSim_.Link(), plan, intervalMs);
        w.loadBefore = LoadAverage();
        const double gui = ThreadCpuSeconds();
        const double process = ProcessCpuSeconds();
        const std::uint32_t good = GoodAnswers(Main());
        const std::uint32_t failed = FailedRequests(Main());
        anchor.Go();
        RunFor(seconds * 1000);
        const double guiCpu = ThreadCpuSeconds() - gui;
        const double processCpu = ProcessCpuSeconds() - process;
        const std::uint32_t answered = GoodAnswers(Main()) - good;
        w.programFailed = FailedRequests(Main()) - failed;
        anchor.Stop();
        w.loadAfter = LoadAverage();
        // The program's cycles by its answers: every request of a cycle is answered once.
        w.programCycles = plan.requests > 0 ? double(answered) / plan.requests : 0;
        const double cycles = std::max(w.programCycles, 1.0);
        w.guiMsPerCycle = 1e3 * guiCpu / cycles;
        w.processMsPerCycle = 1e3 * processCpu / cycles;
        w.anchorCycles = anchor.Cycles();
        w.anchorFailed = anchor.Failed();
        w.anchorMsPerCycle = 1e3 * anchor.CpuSeconds() / std::max<double>(double(w.anchorCycles), 1.0);
        page.windows.push_back(w);
        return w;
    }

    // The neighbour of another measurement: this window polls on `open`'s
    // page, and `pollers` libmodbus pollers, processes of their own, poll
    // simulators of their own with the window's reads, until `stop` holds.
    void Neighbour(const std::filesystem::path& folder, const std::function<void()>& open, int pollers,
                   const std::function<bool()>& stop)
    {
        open();
        RunFor(3000);
        const PollReads plan = SnapshotPollPlan();
        std::vector<std::unique_ptr<SimulatorProcess>> sims;
        std::vector<std::unique_ptr<AnchorProcess>> anchors;
        for (int k = 0; k < pollers; ++k) {
            sims.push_back(std::make_unique<SimulatorProcess>(folder, "poller-link-" + std::to_string(k)));
            anchors.push_back(std::make_unique<AnchorProcess>(sims.back()->Link(), plan, Main().TimerPoll->Interval()));
            anchors.back()->Go();
        }
        std::printf("ready: the window on line, %d pollers with %zu reads a cycle\n", pollers, plan.reads.size());
        std::fflush(stdout);
        while (!stop())
            RunFor(500);
        for (auto& anchor : anchors)
            anchor->Stop();
    }

private:
    SimulatorProcess programSim_;
    SimulatorProcess anchorSim_;
    std::unique_ptr<ProgramObjects> objects_;
    std::unique_ptr<ProgramForms> forms_;
};

bool Wanted(const std::string& page)
{
    const char* list = std::getenv("KANTRELO_BENCH_PAGES");
    if (list == nullptr || *list == '\0')
        return true;
    const std::string all = std::string(",") + list + ",";
    return all.find("," + page + ",") != std::string::npos;
}

struct Row {
    const char* page; // the short name
    const char* title;
    double goal;       // the budget of program/anchor
};
constexpr Row kRows[] = {
    {"start", "start page", 1.5},
    {"mainvars", "\"Главные переменные\"", 1.5},
    {"charts", "charts, 3-minute window full", 2},
    {"live", "live page, grid following new rows", 2},
    {"both", "charts and live grid on, charts shown", 2},
};

// A window as it ends, so that a reader sees the regime it ran in: the
// anchor's reads and CPU a cycle climb with the machine's load.
void PrintWindow(const PageFigures& page, std::size_t index)
{
    const Window& w = page.windows[index];
    std::printf("window %-8s %2zu  load %5.2f-%5.2f | program %7.3f ms a cycle (GUI %7.3f), %6.1f cycles, %ld failed"
                " | anchor %7.3f ms a cycle, %d reads a cycle, %ld cycles, %ld failed | %5.2fx\n",
                page.name.c_str(), index + 1, std::min(w.loadBefore, w.loadAfter),
                std::max(w.loadBefore, w.loadAfter), w.processMsPerCycle, w.guiMsPerCycle, w.programCycles,
                w.programFailed, w.anchorMsPerCycle, page.reads, w.anchorCycles, w.anchorFailed, w.Ratio());
    std::fflush(stdout);
}

void Print(const std::vector<PageFigures>& pages, int intervalMs, int seconds)
{
    const std::size_t windows = pages.empty() ? 0 : pages.front().windows.size();
    std::printf("\npoll interval %d ms, %zu windows of %d s a page, the pages in turn, platform %s; medians of the windows\n",
                intervalMs, windows, seconds, qPrintable(QGuiApplication::platformName()));
    std::printf("%-8s %5s %5s %11s | %9s %9s | %9s | %7s %7s | %s\n", "page", "reqs", "reads", "cycles/win",
                "GUI ms", "proc ms", "anchor ms", "GUI/an", "proc/an", "load (1 min) over the windows");
    for (const PageFigures& f : pages) {
        const auto [low, high] = LoadRange(f.windows);
        std::printf("%-8s %5d %5d %11.1f | %9.3f %9.3f | %9.3f | %6.2fx %6.2fx | %.2f-%.2f\n", f.name.c_str(),
                    f.requests, f.reads, Median(f.windows, [](const Window& w) { return w.programCycles; }),
                    Median(f.windows, [](const Window& w) { return w.guiMsPerCycle; }),
                    Median(f.windows, [](const Window& w) { return w.processMsPerCycle; }),
                    Median(f.windows, [](const Window& w) { return w.anchorMsPerCycle; }),
                    Median(f.windows, [](const Window& w) { return w.guiMsPerCycle / w.anchorMsPerCycle; }),
                    Median(f.windows, [](const Window& w) { return w.Ratio(); }), low, high);
    }
    std::printf("(CPU per poll cycle, the kernel's run time: the program's GUI thread, the program's process, and the anchor's\n"
                " process, libmodbus doing the same reads with the same pauses over the same seconds; the ratios are the\n"
                " medians of each window's; budget: proc/an <= 1.5x, 2x with the charts or the live grid)\n");
    // The rows of the window's figures (bench/window_figures.sh gathers them):
    // page, program ms a cycle, anchor ms a cycle, ratio, goal, load.
    for (const PageFigures& f : pages)
        for (const Row& row : kRows)
            if (f.name == row.page) {
                char ratio[32] = "-"; // an anchor that ran for no time has no ratio
                if (const double r = Median(f.windows, [](const Window& w) { return w.Ratio(); }); !std::isnan(r))
                    std::snprintf(ratio, sizeof ratio, "%.2fx", r);
                const auto [low, high] = LoadRange(f.windows);
                std::printf("figure\t%s\t%.2f\t%.2f\t%s\t<= %gx\t%.1f-%.1f\n", row.title,
                            Median(f.windows, [](const Window& w) { return w.processMsPerCycle; }),
                            Median(f.windows, [](const Window& w) { return w.anchorMsPerCycle; }), ratio, row.goal,
                            low, high);
            }
}

volatile sig_atomic_t stopAsked = 0;

int EnvInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::max(1, std::atoi(text)) : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    const int windows = SmokeRun() ? 1 : EnvInt("KANTRELO_BENCH_WINDOWS", 5);
    const int seconds = std::max(1, EnvInt("KANTRELO_BENCH_SECONDS", 60) / windows);
    const char* neighbour = std::getenv("KANTRELO_BENCH_NEIGHBOUR");
    std::unique_ptr<OwnDisplay> display;
    try {
        display = OpenXSession("bench_online_cpu");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_online_cpu: %s\n", e.what());
        return kNoXSession;
    }
    TApplication app(argc, argv);
    SetMainThread();
    std::string pattern = (std::filesystem::temp_directory_path() / "kantrelo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::filesystem::path folder = pattern;
    int status = 0;
    try {
        Bench bench(folder);
        TForm1& main = bench.Main();
        ChartsPage& charts = main.Features().Charts();
        LiveDataPage& live = main.Features().Live();
        const auto untickCharts = [&] {
            if (charts.PollChartsChecked())
                charts.CheckBoxPollCharts->SetChecked(false);
        };
        const auto untickLive = [&] {
            if (live.PollLiveChecked())
                live.CheckBoxPollLive->SetChecked(false);
        };
        // Each page as a user leaves it, with nothing else polling: a page
        // measured again after another finds it as its first time did.
        const std::pair<const char*, std::function<void()>> openers[] = {
            {"start",
             [&] {
                 untickCharts();
                 untickLive();
                 OpenPage(main, "TabSheet1");
             }},
            {"mainvars",
             [&] {
                 untickCharts();
                 untickLive();
                 OpenPage(main, "PageMainVars");
             }},
            {"charts",
             [&] {
                 untickLive();
                 OpenPage(main, "PageCharts");
                 StartChartsFull(main, charts);
             }},
            {"live",
             [&] {
                 untickCharts();
                 OpenPage(main, "LiveData");
                 FillLiveGrid(live);
                 CheckGridFollows(live);
             }},
            {"both",
             [&] {
                 OpenPage(main, "LiveData");
                 FillLiveGrid(live);
                 OpenPage(main, "PageCharts");
                 StartChartsFull(main, charts);
             }},
        };
        if (neighbour != nullptr && *neighbour != '\0') {
            // KANTRELO_BENCH_NEIGHBOUR=page: the load of another measurement,
            // not one; it runs until SIGTERM or SIGINT.
            const auto it = std::find_if(std::begin(openers), std::end(openers),
                                         [&](const auto& o) { return std::string(o.first) == neighbour; });
            if (it == std::end(openers))
                throw std::runtime_error(std::string("no page ") + neighbour);
            std::signal(SIGTERM, [](int) { stopAsked = 1; });
            std::signal(SIGINT, [](int) { stopAsked = 1; });
            bench.Neighbour(folder, it->second, EnvInt("KANTRELO_BENCH_POLLERS", 3), [] { return stopAsked != 0; });
        } else {
            std::vector<PageFigures> pages;
            for (const auto& [name, open] : openers)
                if (Wanted(name))
                    pages.push_back(PageFigures{name, 0, 0, {}});
            // Page by page in turn, window after window.
            for (int k = 0; k < windows; ++k)
                for (std::size_t p = 0; p < pages.size(); ++p) {
                    const auto it = std::find_if(std::begin(openers), std::end(openers),
                                                 [&](const auto& o) { return pages[p].name == o.first; });
                    bench.Measure(pages[p], it->second, seconds);
                    PrintWindow(pages[p], pages[p].windows.size() - 1);
                }
            Print(pages, main.TimerPoll->Interval(), seconds);
            // A smoke run's second may end before a cycle does; a measurement's may not.
            for (const PageFigures& f : pages)
                for (const Window& w : f.windows)
                    if (!SmokeRun() && (w.programCycles < 1 || w.anchorCycles < 1))
                        throw std::runtime_error("no poll cycle on " + f.name);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_online_cpu: %s\n", e.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
