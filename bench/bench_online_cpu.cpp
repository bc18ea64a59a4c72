// The CPU of the program on line, polling with the charts shown and the live
// grid filling, against its anchor: libmodbus doing the same reads with the
// same pauses for the same time. Each side talks to its own simulator, run as
// a separate `kantrelo-devsim` process paced at 115200 baud, so that only the
// master's CPU is counted. The program's share is the whole process's
// (main window and worker); libmodbus runs on the main thread once the window
// is gone, and its share is that thread's.
//
//   KANTRELO_BENCH_SECONDS   seconds each side runs (default 120)
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <modbus/modbus.h>

#include "app/FeaturePages.h"
#include "app/MainForm.h"
#include "window/PageIndexTable.h"
#include "app/ProgramForms.h"
#include "comm/ProgramObjects.h"
#include "pages/ChartsPage.h"
#include "pages/LiveDataPage.h"
#include "platform/MainThreadQueue.h"
#include "platform/ProgramDir.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CheckBox.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds(int who)
{
    rusage use{};
    ::getrusage(who, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for `ms` as the program's own loop does.
void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename Done>
bool RunUntil(Done done, int limitMs = 20000)
{
    const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done() && Clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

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
            // It goes with the benchmark, also when that crashes: left behind it
            // would hold the output of whatever ran the benchmark open.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                _exit(1);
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
    const std::filesystem::path& Link() const { return link_; }

private:
    std::filesystem::path link_;
    pid_t pid_ = -1;
};

struct Read {
    int function;
    int address;
    int count;
};

struct ProgramRun {
    double cpuPercent = 0;
    std::vector<Read> reads;
    int skipped = 0; // requests of other kinds than register reads
    int intervalMs = 0;
};

ProgramRun RunProgram(const std::filesystem::path& folder, int seconds)
{
    SimulatorProcess sim(folder, "program-link");
    std::ofstream(folder / "Kantrelo.ini", std::ios::binary)
        << "[ComPort]\r\nAddress=1\r\nComNumber=" << sim.Link().string()
        << "\r\nBaudRate=115200\r\nParity=0\r\nStopBits=1\r\nAnsDelay=100\r\n";
    SetProgramFolder(folder);
    ProgramRun run;
    {
        auto objects = std::make_unique<ProgramObjects>();
        auto forms = std::make_unique<ProgramForms>();
        TForm1& main = forms->MainForm();
        main.resize(1280, 760);
        main.Show();
        QCoreApplication::processEvents();
        main.MenuOnline->Click();
        if (!RunUntil([&] { return main.StatusBar1->PanelText(1) == "Расходомер подключен"; }))
            throw std::runtime_error("the window did not go on line");
        auto* charts = main.Features().Find<ChartsPage>();
        auto* live = main.Features().Find<LiveDataPage>();
        // Both pages are built when first shown: each is opened, as a user
        // does, before its box is ticked; the charts stay in view.
        main.PageControl1->SetActivePageIndex(PageIndexOf("LiveData"));
        live->CheckBoxPollLive->SetChecked(true);
        main.PageControl1->SetActivePageIndex(PageIndexOf("PageCharts"));
        charts->CheckBoxPollCharts->SetChecked(true);
        if (!charts->PollChartsChecked() || !live->CheckBoxPollLive->Checked())
            throw std::runtime_error("the charts or the live grid did not start polling");
        run.intervalMs = main.TimerPoll->Interval();
        RunFor(3000); // the first cycles, and the charts' first layout

        const double before = CpuSeconds(RUSAGE_SELF);
        const auto start = Clock::now();
        RunFor(seconds * 1000);
        const double cpu = CpuSeconds(RUSAGE_SELF) - before;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        run.cpuPercent = 100.0 * cpu / wall;

        main.TimerPoll->SetEnabled(false);
        RunUntil([] { return IsPlanIdle(&Program().PollPlan); });
        const CommunicationPlan& plan = Program().PollPlan;
        for (unsigned i = 0; i < plan.requestCount; ++i) {
            if (plan.command[i] == CMD_READ_REGISTERS)
                run.reads.push_back({3, plan.address[i], plan.count[i]});
            else
                ++run.skipped;
        }
        main.MenuOnline->Click(); // off line before the window goes
        RunUntil([&] { return main.StatusBar1->PanelText(1) != "Расходомер подключен"; }, 5000);
    }
    return run;
}

// The same reads every interval, with the link's pause after each reply.
double RunLibmodbus(const std::filesystem::path& folder, const ProgramRun& program, int seconds, long& cycles,
                    long& failed)
{
    SimulatorProcess sim(folder, "libmodbus-link");
    modbus_t* ctx = modbus_new_rtu(sim.Link().c_str(), 115200, 'N', 8, 1);
    if (ctx == nullptr)
        throw std::runtime_error("libmodbus made no context");
    modbus_set_slave(ctx, 1);
    modbus_set_response_timeout(ctx, 0, 100'000);
    if (modbus_connect(ctx) != 0)
        throw std::runtime_error("libmodbus did not open the link");
    std::vector<std::uint16_t> words(256);
    const auto pauseAfterReply = std::chrono::milliseconds(2);
    const auto interval = std::chrono::milliseconds(program.intervalMs);

    const double before = CpuSeconds(RUSAGE_THREAD);
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    auto next = start;
    while (next < end) {
        for (const Read& read : program.reads) {
            if (modbus_read_registers(ctx, read.address, read.count, words.data()) != read.count)
                ++failed;
            std::this_thread::sleep_for(pauseAfterReply);
        }
        ++cycles;
        next += interval;
        std::this_thread::sleep_until(std::min(next, end));
    }
    const double cpu = CpuSeconds(RUSAGE_THREAD) - before;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    modbus_close(ctx);
    modbus_free(ctx);
    return 100.0 * cpu / wall;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int seconds = 120;
    if (const char* text = std::getenv("KANTRELO_BENCH_SECONDS"))
        seconds = std::max(1, std::atoi(text));
    TApplication app(argc, argv);
    SetMainThread();
    std::string pattern = (std::filesystem::temp_directory_path() / "kantrelo-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return 1;
    const std::filesystem::path folder = pattern;
    int status = 0;
    try {
        const ProgramRun program = RunProgram(folder, seconds);
        if (program.reads.empty())
            throw std::runtime_error("the poll plan had no register reads");
        long cycles = 0;
        long failed = 0;
        const double anchor = RunLibmodbus(folder, program, seconds, cycles, failed);
        std::printf("seconds each        %d\n", seconds);
        std::printf("poll interval       %d ms\n", program.intervalMs);
        std::printf("reads per cycle     %zu (other requests not replayed: %d)\n", program.reads.size(),
                    program.skipped);
        std::printf("program CPU         %.3f %%\n", program.cpuPercent);
        std::printf("libmodbus CPU       %.3f %% (%ld cycles, %ld failed reads)\n", anchor, cycles, failed);
        std::printf("ratio               %.2f\n", anchor > 0 ? program.cpuPercent / anchor : 0.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_online_cpu: %s\n", e.what());
        status = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return status;
}
