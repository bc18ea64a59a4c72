// A page switch as the user sees it: from the click on a tree node to the
// new page's pixels on the screen, in the real main window on line to the
// simulator paced at 115200 baud, with the poll running (a real X11 window:
// DISPLAY, or an Xvfb of the benchmark's own). The pixels are read from the X
// server on a connection of the benchmark's own, apart from Qt's, over and
// over from the click until the page area shows what it showed when the page
// stood settled (its pixels that kept still then; the first pass over the
// pages takes those looks, each once its page is filled: the poll cycle built
// while it is shown judged, and the repaint on screen). A paint event is not the page on screen: the
// painting, the copy to the window and the server's drawing come after it.
//
// The kinds of page: those whose controls the device answers in one read,
// those it answers in several, "Информация о приборе" and "Главные
// переменные" (a kind of one page is clicked from another page each time).
// Per click it gives:
//   reads_to_screen_ms  median time from the end of the page's reads (the
//                       worker's notice that the run ended, stamped as it is
//                       sent) to the page on screen: the window's own share;
//   click_to_screen_ms  median time from the click to the page on screen,
//                       beside wire_and_pauses_ms, the reads' wire time and the
//                       pauses the link mandates (the rest of a poll request in
//                       flight at the click comes on top: the worker takes the
//                       page's reads before the next poll request);
//   gui_cpu_ms          the GUI thread's CPU from the click to the page on
//                       screen, on average (its painting, and poll work done
//                       meanwhile, included);
//   grab_ms             how long one reading of the page area took: a page is
//                       seen at the end of the first reading that shows it.
// Without an X display (a smoke run with no Xvfb) the page counts as shown at
// its first paint event, and the figures mean nothing.
//
//   build/dev/bin/bench_page_switch                # 60 clicks of each kind
//   build/dev/bin/bench_page_switch --benchmark_filter=MultiRead
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DeviceSimulator.h"
#include "GuiBench.h"
#include "ScreenPixels.h"
#include "app/MainForm.h"
#include "app/ProgramForms.h"
#include "comm/PollOptimiser.h"
#include "comm/ProgramObjects.h"
#include "device/ParametersStorage.h"
#include "platform/MainThreadQueue.h"
#include "platform/ProgramDir.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/PageControl.h"
#include "window/PageIndexTable.h"

namespace {

using namespace guibench;

// Bytes on the wire of one register read at 115200 baud, 10 bits a
// character, with the 3.5 characters of silence before the reply, plus the
// pause after a good reply.
double WireAndPausesMs(unsigned registers)
{
    const double characterMs = 10.0 * 1000.0 / 115200.0;
    constexpr double kPauseAfterReplyMs = 2;
    return (8 + 5 + 2.0 * registers + 3.5) * characterMs + kPauseAfterReplyMs;
}

// Notes the first paint of a page after it was armed.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

struct ReadPage {
    int node; // absolute index in the tree
    int page; // page index
    double wireAndPausesMs;
};

// The pages of each kind, in tree order.
struct PageSets {
    std::vector<ReadPage> oneRead;
    std::vector<ReadPage> multiRead;
    std::vector<ReadPage> deviceInfo; // "Информация о приборе"
    std::vector<ReadPage> mainVars;   // "Главные переменные"
};

// Reads the page area again and again, on a thread of its own, from the
// moment it is armed until the area shows the look it is given.
class ScreenWatch {
public:
    explicit ScreenWatch(const WindowArea& area) : area_(area), thread_([this] { Run(); }) {}
    ~ScreenWatch()
    {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    // Looks for `look`, up to `tolerance` of its still pixels apart.
    void Arm(const SettledLook& look, std::size_t tolerance)
    {
        {
            std::lock_guard lock(mutex_);
            look_ = &look;
            tolerance_ = tolerance;
            armed_ = true;
            done_.store(false);
        }
        wake_.notify_one();
    }
    bool Done() const { return done_.load(std::memory_order_acquire); }
    // When the look was first seen; nothing when it was not within the guard.
    std::optional<Clock::time_point> ShownAt() const
    {
        std::lock_guard lock(mutex_);
        return shownAt_;
    }
    const std::string& Error() const { return error_; }
    // The readings of the area so far, and the time they took (the
    // resolution of the time to the screen: a page is seen at the end of
    // the first reading that shows it).
    long Grabs() const { return grabs_.load(); }
    double GrabMs() const { return 1e-6 * static_cast<double>(grabNs_.load()); }
    // Pixels apart from the look at the last reading.
    std::size_t LastMismatch() const
    {
        std::lock_guard lock(mutex_);
        return lastMismatch_;
    }

private:
    void Run()
    {
        std::optional<ScreenPixels> pixels;
        try {
            pixels.emplace();
        } catch (const std::exception& e) {
            error_ = e.what();
        }
        for (;;) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return armed_ || quit_; });
            if (quit_)
                return;
            armed_ = false;
            const SettledLook& look = *look_;
            const std::size_t tolerance = tolerance_;
            shownAt_.reset();
            lock.unlock();
            std::optional<Clock::time_point> shown;
            std::size_t mismatch = 0;
            const auto limit = Clock::now() + std::chrono::seconds(20); // a fault guard
            try {
                while (pixels && !shown && Clock::now() < limit) {
                    const auto asked = Clock::now();
                    const std::vector<std::uint32_t> seen = pixels->Grab(area_);
                    const auto read = Clock::now();
                    mismatch = Mismatch(look, seen);
                    if (mismatch <= tolerance)
                        shown = read;
                    grabs_.fetch_add(1);
                    grabNs_.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(read - asked).count());
                }
            } catch (const std::exception& e) {
                error_ = e.what();
            }
            lock.lock();
            shownAt_ = shown;
            lastMismatch_ = mismatch;
            lock.unlock();
            done_.store(true, std::memory_order_release);
            // Wakes the GUI's wait, which sleeps while nothing happens.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        }
    }

    const WindowArea area_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    const SettledLook* look_ = nullptr;
    std::size_t tolerance_ = 0;
    bool armed_ = false;
    bool quit_ = false;
    std::optional<Clock::time_point> shownAt_;
    std::size_t lastMismatch_ = 0;
    std::atomic<long> grabs_{0};
    std::atomic<long long> grabNs_{0};
    std::atomic<bool> done_{false};
    std::string error_; // written before done_, read after it
    std::thread thread_; // last: starts once everything above is built
};

struct Switched {
    double clickToScreenMs = -1; // negative: not on screen within the guard
    double readsToScreenMs = 0;
    double guiCpuMs = 0;
};

class RunningProgram {
public:
    RunningProgram()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kantrelo-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        folder_ = pattern;
        devsim::SimulatorOptions options;
        options.pace = true;
        options.liveValues = false;
        sim_ = std::make_unique<devsim::DeviceSimulator>(options);
        sim_->Start();
        std::ofstream(folder_ / "Kantrelo.ini", std::ios::binary)
            << "[ComPort]\r\nAddress=1\r\nComNumber=" << sim_->SlavePath()
            << "\r\nBaudRate=115200\r\nParity=0\r\nStopBits=1\r\nAnsDelay=100\r\n";
        SetProgramFolder(folder_);
        objects_ = std::make_unique<ProgramObjects>();
        forms_ = std::make_unique<ProgramForms>();
        TForm1& main = Main();
        // The window's own notice of a run's end, stamped as the worker sends
        // it: the moment the page's last reply has been taken in.
        main.ComThread()->SetOperationEndedNotice([this, &main] {
            readsEnded_.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
            QMetaObject::invokeMethod(&main, [&main] { main.OperationRunEnded(); }, Qt::QueuedConnection);
        });
        ShowOnLine(main); // and the poll stays on
        pages_ = FindPages();
        if (QGuiApplication::platformName() == "xcb") {
            const qreal scale = main.devicePixelRatioF();
            const QPoint at = main.PageControl1->mapTo(&main, QPoint(0, 0)) * scale;
            const QSize size = main.PageControl1->size() * scale;
            area_ = WindowArea{static_cast<std::uint32_t>(main.winId()), at.x(), at.y(), size.width(), size.height()};
            pixels_.emplace();
            watch_.emplace(area_);
        }
    }
    ~RunningProgram()
    {
        watch_.reset();
        forms_.reset();
        objects_.reset();
        sim_->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    TForm1& Main() { return forms_->MainForm(); }
    const PageSets& Pages() const { return pages_; }
    bool OnScreen() const { return watch_.has_value(); }
    const ScreenWatch* Watch() const { return watch_ ? &*watch_ : nullptr; }
    int ShownPage() { return Main().PageControl1->ActivePageIndex(); }

    // The page's first visit, which makes its contents: once it is filled,
    // what it shows is taken as its look. False when it was not shown.
    bool Visit(const ReadPage& target)
    {
        if (ShownPage() == target.page && (!pixels_ || looks_.count(target.page) > 0))
            return true; // a click on the page shown draws nothing new
        if (!SwitchByPaint(target))
            return false;
        if (!pixels_ || looks_.count(target.page) > 0)
            return true;
        if (!AwaitFilled())
            return false;
        const int looks = SmokeRun() ? 2 : 3;
        SettledLook& look = looks_[target.page];
        look.pixels = pixels_->Grab(area_);
        look.still.assign(look.pixels.size(), true);
        for (int k = 1; k < looks; ++k) {
            RunFor(SmokeRun() ? 50 : 150);
            const std::vector<std::uint32_t> again = pixels_->Grab(area_);
            for (std::size_t i = 0; i < again.size(); ++i)
                look.still[i] = look.still[i] && again[i] == look.pixels[i];
        }
        return true;
    }

    // Clicks the node of a page visited before, from another page also
    // visited; the times until its pixels were on screen and the GUI
    // thread's CPU meanwhile.
    Switched Switch(const ReadPage& target)
    {
        std::size_t tolerance = 0;
        if (watch_) {
            const SettledLook& from = looks_.at(ShownPage());
            const SettledLook& to = looks_.at(target.page);
            const std::size_t differ = LookDifference(from, to);
            if (differ == 0)
                throw std::runtime_error("two pages look the same: " + std::string(PageSheetNames[target.page]));
            // The page is shown when it shows all but a sliver of what sets
            // it apart from the page before.
            tolerance = differ / 100;
        }
        readsEnded_.store(0);
        Switched result;
        const double cpu = ThreadCpuSeconds();
        const auto start = Clock::now();
        ClickNode(Main(), target.node);
        if (IsPlanIdle(&Program().OperationPlan) && readsEnded_.load() == 0)
            throw std::runtime_error("the click started no reads");
        if (!watch_) {
            // Offscreen: to the first paint (a smoke run's stand-in).
            const bool drawn = WaitForPaint(target);
            result.guiCpuMs = 1e3 * (ThreadCpuSeconds() - cpu);
            result.clickToScreenMs = drawn ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : -1;
        } else {
            watch_->Arm(looks_.at(target.page), tolerance);
            RunUntil([&] { return watch_->Done(); }, 30000);
            result.guiCpuMs = 1e3 * (ThreadCpuSeconds() - cpu);
            if (!watch_->Error().empty())
                throw std::runtime_error(watch_->Error());
            if (const auto shown = watch_->ShownAt()) {
                result.clickToScreenMs = std::chrono::duration<double, std::milli>(*shown - start).count();
                const Clock::time_point ended{Clock::duration(readsEnded_.load(std::memory_order_acquire))};
                result.readsToScreenMs = std::chrono::duration<double, std::milli>(*shown - ended).count();
            } else {
                std::fprintf(stderr, "%s: %zu pixels apart from its look (%zu allowed)\n",
                             std::string(PageSheetNames[target.page]).c_str(), watch_->LastMismatch(), tolerance);
            }
        }
        // What the switch leaves to do is done before the next click counts.
        RunFor(SmokeRun() ? 20 : 200);
        return result;
    }

private:
    // Waits until the page shown is filled: its reads are over once it is
    // shown, but what the poll brings to it (the live labels, and the rows
    // they show or hide: "Адрес ошибки данных" on the messages page) comes
    // with the first poll cycle built while it is shown. That cycle judged,
    // and its values on the page, the page's pixels are read until two
    // readings in a row agree: the repaint it asked for has reached the
    // screen. A look taken earlier is not the page a later click shows.
    bool AwaitFilled()
    {
        const double shownAt = NowAsDateTime();
        if (!RunUntil([&] { return Main().PollCycleStart() > shownAt; }, 30000))
            return false;
        std::vector<std::uint32_t> last = pixels_->Grab(area_);
        for (int reading = 0; reading < 200; ++reading) { // a fault guard
            RunFor(20);
            std::vector<std::uint32_t> again = pixels_->Grab(area_);
            if (again == last)
                return true;
            last = std::move(again);
        }
        return false;
    }

    bool WaitForPaint(const ReadPage& target)
    {
        TTabSheet* sheet = Main().Pages[target.page];
        PaintWatch watch;
        sheet->installEventFilter(&watch);
        const bool drawn = RunUntil([&] { return ShownPage() == target.page && watch.painted; });
        sheet->removeEventFilter(&watch);
        return drawn;
    }
    bool SwitchByPaint(const ReadPage& target)
    {
        ClickNode(Main(), target.node);
        return WaitForPaint(target);
    }

    // The tree's pages that register reads alone answer, by their count of
    // reads (not the outputs' nodes, whose click reads the output's mode first).
    PageSets FindPages()
    {
        PageSets found;
        CommunicationPlan* plan = &Program().OperationPlan;
        TTreeView* tree = Main().TreeView1;
        const int deviceInfo = PageIndexOf("FmInfo");
        const int mainVars = PageIndexOf("PageMainVars");
        std::vector<int> seen;
        for (int i = 0; i < tree->Count(); ++i) {
            const int page = static_cast<int>(tree->Item(i)->Data);
            if (page <= 0 || page >= kPageCount || (page >= 17 && page <= 22))
                continue;
            if (std::find(seen.begin(), seen.end(), page) != seen.end())
                continue;
            ResetPlan(plan);
            Main().AddPageReads(Main().Pages[page]);
            OptimizeReadPlan(plan, Program().PmParamsDescription);
            if (plan->requestCount == 0)
                continue;
            double wire = 0;
            bool readsOnly = true;
            for (unsigned r = 0; r < plan->requestCount; ++r) {
                readsOnly = readsOnly && plan->command[r] == CMD_READ_REGISTERS;
                wire += WireAndPausesMs(plan->count[r]);
            }
            if (!readsOnly)
                continue;
            seen.push_back(page);
            std::vector<ReadPage>& kind = page == deviceInfo ? found.deviceInfo
                                          : page == mainVars ? found.mainVars
                                          : plan->requestCount == 1 ? found.oneRead
                                                                    : found.multiRead;
            kind.push_back({i, page, wire});
        }
        ResetPlan(plan);
        return found;
    }

    std::filesystem::path folder_;
    std::unique_ptr<devsim::DeviceSimulator> sim_;
    std::unique_ptr<ProgramObjects> objects_;
    std::unique_ptr<ProgramForms> forms_;
    PageSets pages_;
    std::atomic<Clock::rep> readsEnded_{0};
    WindowArea area_;
    std::optional<ScreenPixels> pixels_;
    std::map<int, SettledLook> looks_;
    std::optional<ScreenWatch> watch_;
};

RunningProgram* program = nullptr;

// The figures of each kind, for the table of the window's figures, in the
// order the kinds ran.
struct KindFigures {
    std::string kind;
    double guiCpuMs = 0;
    double readsToScreenMs = 0;
};
std::vector<KindFigures> figures;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Percentile90(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(0.9 * static_cast<double>(values.size())))];
}

void ClickToScreen(benchmark::State& state, const std::string& kind, const std::vector<ReadPage>& pages)
{
    // A kind of one page is clicked from another page each time.
    const std::vector<ReadPage>& others = program->Pages().oneRead;
    const ReadPage* away = nullptr;
    for (const ReadPage& other : others)
        if (pages.size() == 1 && other.page != pages.front().page)
            away = &other;
    if (pages.empty() || (pages.size() == 1 && away == nullptr)) {
        state.SkipWithError("no page of the kind, or none to come from");
        return;
    }
    // Every page is visited once before the count: the first visit makes
    // the page's contents, and leaves the look it is known by on screen.
    for (const ReadPage* target : {away, &pages.front()})
        if (target != nullptr && !program->Visit(*target)) {
            state.SkipWithError("a page was not drawn and filled within the guard");
            return;
        }
    for (const ReadPage& target : pages)
        if (!program->Visit(target)) {
            state.SkipWithError("a page was not drawn and filled within the guard");
            return;
        }
    const ScreenWatch* watch = program->Watch();
    const long grabsBefore = watch ? watch->Grabs() : 0;
    const double grabMsBefore = watch ? watch->GrabMs() : 0;
    std::vector<double> click;
    std::vector<double> reads;
    double wire = 0;
    double cpuMs = 0;
    std::size_t k = 0;
    for (auto _ : state) {
        const ReadPage& target = pages[k++ % pages.size()];
        if (program->ShownPage() == target.page) {
            state.PauseTiming();
            program->Switch(*away);
            state.ResumeTiming();
        }
        const Switched switched = program->Switch(target);
        if (switched.clickToScreenMs < 0) {
            state.SkipWithError("a page was not on screen within 20 s");
            return;
        }
        click.push_back(switched.clickToScreenMs);
        reads.push_back(switched.readsToScreenMs);
        wire += target.wireAndPausesMs;
        cpuMs += switched.guiCpuMs;
        state.SetIterationTime(switched.clickToScreenMs / 1000.0);
    }
    if (click.empty())
        return;
    const double n = static_cast<double>(click.size());
    state.counters["pages"] = static_cast<double>(pages.size());
    state.counters["wire_and_pauses_ms"] = wire / n;
    state.counters["click_to_screen_ms"] = Median(click);
    state.counters["reads_to_screen_ms"] = Median(reads);
    state.counters["reads_to_screen_p90_ms"] = Percentile90(reads);
    state.counters["gui_cpu_ms"] = cpuMs / n;
    if (watch && watch->Grabs() > grabsBefore)
        state.counters["grab_ms"] = (watch->GrabMs() - grabMsBefore) / static_cast<double>(watch->Grabs() - grabsBefore);
    figures.push_back({kind, cpuMs / n, Median(reads)});
}

void OneRead(benchmark::State& state) { ClickToScreen(state, "one-read", program->Pages().oneRead); }
void MultiRead(benchmark::State& state) { ClickToScreen(state, "multi-read", program->Pages().multiRead); }
void DeviceInfo(benchmark::State& state)
{
    ClickToScreen(state, "\"Информация о приборе\"", program->Pages().deviceInfo);
}
void MainVars(benchmark::State& state) { ClickToScreen(state, "\"Главные переменные\"", program->Pages().mainVars); }
BENCHMARK(OneRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(60));
BENCHMARK(MultiRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(60));
BENCHMARK(DeviceInfo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(60));
BENCHMARK(MainVars)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(60));

// The rows of the window's figures (bench/window_figures.sh gathers them):
// page, program ms, anchor ms, ratio, goal.
void PrintFigureRows()
{
    for (const KindFigures& f : figures)
        std::printf("figure\tpage switch GUI CPU per click, %s\t%.2f\t-\t-\t<= 3 ms\n", f.kind.c_str(), f.guiCpuMs);
    for (const KindFigures& f : figures)
        std::printf("figure\tpage switch last reply -> on screen, %s\t%+.2f\t-\t-\t<= +10 ms\n", f.kind.c_str(),
                    f.readsToScreenMs);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::unique_ptr<OwnDisplay> display;
    try {
        display = OpenXSession("bench_page_switch");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_page_switch: %s\n", e.what());
        return kNoXSession;
    }
    TApplication app(argc, argv);
    SetMainThread();
    try {
        RunningProgram running;
        program = &running;
        double load[1] = {0};
        getloadavg(load, 1);
        const PageSets& pages = running.Pages();
        std::printf("platform %s (%s), poll interval %d ms, pages: one-read %zu, multi-read %zu, load average %.2f\n",
                    qPrintable(QGuiApplication::platformName()),
                    running.OnScreen() ? "timed to the pixels" : "timed to the first paint, figures void",
                    running.Main().TimerPoll->Interval(), pages.oneRead.size(), pages.multiRead.size(), load[0]);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        program = nullptr;
        if (running.OnScreen())
            PrintFigureRows();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_page_switch: %s\n", e.what());
        return 1;
    }
    return 0;
}
