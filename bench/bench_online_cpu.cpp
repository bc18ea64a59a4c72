// The CPU of the program on line, page by page, beside its anchor: libmodbus
// doing the same reads with the same pauses at the same interval, in the same
// run and at the same time, on a thread of its own. The window is a real X11
// window (DISPLAY, or an Xvfb of the benchmark's own) and the poll runs, as a
// user has it. Each side talks to its own simulator, a separate
// `kantrelo-devsim` process paced at 115200 baud, so that only the masters'
// CPU is counted.
//
// The pages, each reached by a click on its tree node: the start page,
// "Главные переменные", the charts with their box ticked (measured once the
// charts' three-minute window is full: the series are filled to it first, on
// a clock run ahead, so that every cycle drops a point as well as adding one)
// and the live values with their box ticked (the charts' box unticked).
// Per poll cycle it gives the GUI thread's CPU, the whole process's (GUI,
// worker and Qt's own threads) and libmodbus's, and their ratios; the budget
// is the process's against libmodbus's.
//
//   build/dev/bin/bench_online_cpu                 # 60 s a page
//   KANTRELO_BENCH_SECONDS=120 build/dev/bin/bench_online_cpu
//   KANTRELO_BENCH_PAGES=charts,live ...           # some of start,mainvars,charts,live
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <modbus/modbus.h>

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

// libmodbus polling: the same reads every interval, with the link's pause
// after each reply, until told to stop.
class LibmodbusPoller {
public:
    explicit LibmodbusPoller(const std::filesystem::path& link)
    {
        ctx_ = modbus_new_rtu(link.c_str(), 115200, 'N', 8, 1);
        if (ctx_ == nullptr)
            throw std::runtime_error("libmodbus made no context");
        modbus_set_slave(ctx_, 1);
        const std::uint16_t timeoutMs = AnswerTimeoutMs(100);
        modbus_set_response_timeout(ctx_, timeoutMs / 1000, (timeoutMs % 1000) * 1000u);
        if (modbus_connect(ctx_) != 0)
            throw std::runtime_error("libmodbus did not open the link");
    }
    ~LibmodbusPoller()
    {
        Stop();
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    LibmodbusPoller(const LibmodbusPoller&) = delete;
    LibmodbusPoller& operator=(const LibmodbusPoller&) = delete;

    void Start(std::vector<Read> reads, int intervalMs)
    {
        stop_ = false;
        cycles_ = 0;
        failed_ = 0;
        cpu_ = 0;
        thread_ = std::thread([this, reads = std::move(reads), intervalMs] { Poll(reads, intervalMs); });
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    long Cycles() const { return cycles_; }
    long Failed() const { return failed_; }
    double CpuSeconds() const { return cpu_; }

private:
    void Poll(const std::vector<Read>& reads, int intervalMs)
    {
        std::vector<std::uint16_t> words(256);
        const auto pauseAfterReply = std::chrono::milliseconds(2);
        const double before = ThreadCpuSeconds();
        auto next = Clock::now();
        while (!stop_) {
            for (const Read& read : reads) {
                if (modbus_read_registers(ctx_, read.address, read.count, words.data()) != read.count) {
                    // A reply that came after its time-out would be taken for
                    // the next request's: the line is cleared, as the
                    // program's link gets in step again after a failure.
                    ++failed_;
                    modbus_flush(ctx_);
                }
                std::this_thread::sleep_for(pauseAfterReply);
            }
            ++cycles_;
            next += std::chrono::milliseconds(intervalMs);
            while (!stop_ && Clock::now() < next)
                std::this_thread::sleep_for(std::min<Clock::duration>(next - Clock::now(), std::chrono::milliseconds(50)));
        }
        cpu_ = ThreadCpuSeconds() - before;
    }

    modbus_t* ctx_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    long cycles_ = 0;
    long failed_ = 0;
    double cpu_ = 0;
};

struct PageFigures {
    std::string name;
    int requests = 0;
    int reads = 0;
    double programCycles = 0;
    long programFailed = 0;
    double guiMsPerCycle = 0;
    double processMsPerCycle = 0;
    long anchorCycles = 0;
    long anchorFailed = 0;
    double anchorMsPerCycle = 0;
    double seconds = 0;
};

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

class Bench {
public:
    Bench(const std::filesystem::path& folder, int seconds)
        : seconds_(seconds), programSim_(folder, "program-link"), anchorSim_(folder, "libmodbus-link"),
          anchor_(anchorSim_.Link())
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
        anchor_.Stop();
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

    // Opens the page as `open` does, lets the poll settle on it, then counts.
    PageFigures Measure(const std::string& name, const std::function<void()>& open,
                        const std::function<void()>& beforeCount = {})
    {
        open();
        RunFor(SmokeRun() ? 500 : 3000); // the first cycles and the page's first layout
        if (beforeCount) {
            beforeCount();
            RunFor(SmokeRun() ? 200 : 2000);
        }
        const PollReads plan = SnapshotPollPlan();
        const int intervalMs = Main().TimerPoll->Interval();

        PageFigures f;
        f.name = name;
        f.requests = plan.requests;
        f.reads = static_cast<int>(plan.reads.size());
        anchor_.Start(plan.reads, intervalMs);
        const double gui = ThreadCpuSeconds();
        const double process = ProcessCpuSeconds();
        const std::uint32_t good = GoodAnswers(Main());
        const std::uint32_t failed = FailedRequests(Main());
        const auto start = Clock::now();
        RunFor(seconds_ * 1000);
        const double guiCpu = ThreadCpuSeconds() - gui;
        const double processCpu = ProcessCpuSeconds() - process;
        const std::uint32_t answered = GoodAnswers(Main()) - good;
        f.programFailed = FailedRequests(Main()) - failed;
        f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        anchor_.Stop();
        // The program's cycles by its answers: every request of a cycle is answered once.
        f.programCycles = plan.requests > 0 ? double(answered) / plan.requests : 0;
        const double cycles = std::max(f.programCycles, 1.0);
        f.guiMsPerCycle = 1e3 * guiCpu / cycles;
        // The process's CPU holds the anchor's thread too: it is taken out.
        f.processMsPerCycle = 1e3 * (processCpu - anchor_.CpuSeconds()) / cycles;
        f.anchorCycles = anchor_.Cycles();
        f.anchorFailed = anchor_.Failed();
        f.anchorMsPerCycle = 1e3 * anchor_.CpuSeconds() / std::max<double>(double(f.anchorCycles), 1.0);
        return f;
    }

private:
    int seconds_;
    SimulatorProcess programSim_;
    SimulatorProcess anchorSim_;
    LibmodbusPoller anchor_;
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

void Print(const std::vector<PageFigures>& pages, int intervalMs)
{
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf("poll interval %d ms, platform %s, load average (1 min) %.2f at the end\n", intervalMs,
                qPrintable(QGuiApplication::platformName()), load[0]);
    std::printf("%-10s %5s %5s %8s %6s | %9s %9s | %9s %8s %6s | %7s %7s\n", "page", "reqs", "reads", "cycles",
                "failed", "GUI ms", "proc ms", "modbus ms", "cycles", "failed", "GUI/mb", "proc/mb");
    for (const PageFigures& f : pages) {
        const double anchor = f.anchorMsPerCycle > 0 ? f.anchorMsPerCycle : NAN;
        std::printf("%-10s %5d %5d %8.1f %6ld | %9.3f %9.3f | %9.3f %8ld %6ld | %6.2fx %6.2fx\n", f.name.c_str(),
                    f.requests, f.reads, f.programCycles, f.programFailed, f.guiMsPerCycle, f.processMsPerCycle,
                    f.anchorMsPerCycle, f.anchorCycles, f.anchorFailed, f.guiMsPerCycle / anchor,
                    f.processMsPerCycle / anchor);
    }
    std::printf("(CPU per poll cycle: the GUI thread's, the whole program's without the anchor's thread, and\n"
                " libmodbus's doing the same reads with the same pauses at the same time; budget: proc/mb <= 1.5x,\n"
                " 2x with the charts and the live grid)\n");
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = 60;
    if (const char* text = std::getenv("KANTRELO_BENCH_SECONDS"))
        seconds = std::max(1, std::atoi(text));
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
        Bench bench(folder, seconds);
        TForm1& main = bench.Main();
        std::vector<PageFigures> pages;
        if (Wanted("start"))
            pages.push_back(bench.Measure("start", [&] { OpenPage(main, "TabSheet1"); }));
        if (Wanted("mainvars"))
            pages.push_back(bench.Measure("mainvars", [&] { OpenPage(main, "PageMainVars"); }));
        ChartsPage& charts = main.Features().Charts();
        LiveDataPage& live = main.Features().Live();
        if (Wanted("charts"))
            pages.push_back(bench.Measure(
                "charts",
                [&] {
                    OpenPage(main, "PageCharts");
                    charts.CheckBoxPollCharts->SetChecked(true);
                    if (!charts.PollChartsChecked())
                        throw std::runtime_error("the charts did not start polling");
                },
                [&] { FillChartWindow(charts, main.TimerPoll->Interval()); }));
        if (Wanted("live"))
            pages.push_back(bench.Measure("live", [&] {
                if (charts.PollChartsChecked())
                    charts.CheckBoxPollCharts->SetChecked(false);
                OpenPage(main, "LiveData");
                live.CheckBoxPollLive->SetChecked(true);
                if (!live.CheckBoxPollLive->Checked())
                    throw std::runtime_error("the live grid did not start polling");
            }));
        std::printf("seconds a page %d\n", seconds);
        Print(pages, main.TimerPoll->Interval());
        // A smoke run's second may end before a cycle does; a measurement's may not.
        for (const PageFigures& f : pages)
            if (!SmokeRun() && (f.programCycles < 1 || f.anchorCycles < 1))
                throw std::runtime_error("no poll cycle on " + f.name);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_online_cpu: %s\n", e.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
