// A page switch as the user sees it: from the click on a tree node to the
// page drawn, in the real main window on line to the simulator paced at
// 115200 baud, with the poll running (a real X11 window: DISPLAY, or an Xvfb
// of the benchmark's own). Two kinds of page: those whose controls the device
// answers in one read, and those it answers in several. The anchor of each is
// its reads' wire time plus the pauses the link mandates (wire_and_pauses_ms);
// extra_ms is the median click-to-drawn time beyond it, the window's own
// share, which holds as well the rest of a poll request in flight at the click
// (the worker takes the page's reads before the next poll request).
// gui_cpu_ms is the GUI thread's CPU from the click to the page drawn, on
// average, poll work done meanwhile included. Every page is visited once
// before the count (first_visit_extra_ms: the median of those visits, which
// make the pages' contents).
//
//   build/dev/bin/bench_page_switch                # 60 clicks of each kind
//   build/dev/bin/bench_page_switch --benchmark_filter=MultiRead
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QEvent>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DeviceSimulator.h"
#include "GuiBench.h"
#include "app/MainForm.h"
#include "app/ProgramForms.h"
#include "comm/PollOptimiser.h"
#include "comm/ProgramObjects.h"
#include "platform/MainThreadQueue.h"
#include "platform/ProgramDir.h"
#include "platform/vcl/Application.h"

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

struct PageSets {
    std::vector<ReadPage> oneRead;
    std::vector<ReadPage> multiRead;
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
        ShowOnLine(Main()); // and the poll stays on
        pages_ = FindPages();
    }
    ~RunningProgram()
    {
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

    // Clicks the node; the milliseconds until its page was drawn and the GUI
    // thread's CPU meanwhile, or a negative time when it was not drawn within
    // the guard.
    std::pair<double, double> Switch(const ReadPage& target)
    {
        TTabSheet* sheet = Main().Pages[target.page];
        PaintWatch watch;
        sheet->installEventFilter(&watch);
        const double cpu = ThreadCpuSeconds();
        const auto start = Clock::now();
        ClickNode(Main(), target.node);
        const bool drawn = RunUntil([&] {
            return Main().PageControl1->ActivePageIndex() == target.page && watch.painted;
        });
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const double cpuMs = 1e3 * (ThreadCpuSeconds() - cpu);
        sheet->removeEventFilter(&watch);
        return {drawn ? ms : -1, cpuMs};
    }

private:
    // The tree's pages that register reads alone answer, by their count of
    // reads (not the outputs' nodes, whose click reads the output's mode first).
    PageSets FindPages()
    {
        PageSets found;
        CommunicationPlan* plan = &Program().OperationPlan;
        TTreeView* tree = Main().TreeView1;
        const auto seen = [](const std::vector<ReadPage>& pages, int page) {
            return std::any_of(pages.begin(), pages.end(), [page](const ReadPage& p) { return p.page == page; });
        };
        for (int i = 0; i < tree->Count(); ++i) {
            const int page = static_cast<int>(tree->Item(i)->Data);
            if (page <= 0 || page >= kPageCount || (page >= 17 && page <= 22))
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
            std::vector<ReadPage>& kind = plan->requestCount == 1 ? found.oneRead : found.multiRead;
            if (readsOnly && !seen(found.oneRead, page) && !seen(found.multiRead, page))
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
};

RunningProgram* program = nullptr;

void ClickToDrawn(benchmark::State& state, const std::vector<ReadPage>& pages)
{
    if (pages.size() < 2) {
        state.SkipWithError("fewer than two pages of the kind");
        return;
    }
    // The first visit of a page makes its contents, which later ones find
    // made: a pass over every page before the count, its median aside.
    std::vector<double> first;
    for (const ReadPage& target : pages) {
        const double ms = program->Switch(target).first;
        if (ms < 0) {
            state.SkipWithError("a page was not drawn within 20 s");
            return;
        }
        first.push_back(ms - target.wireAndPausesMs);
    }
    std::sort(first.begin(), first.end());
    std::vector<double> extra;
    double anchor = 0;
    double cpuMs = 0;
    std::size_t k = 0;
    for (auto _ : state) {
        const ReadPage& target = pages[k++ % pages.size()];
        const auto [ms, cpu] = program->Switch(target);
        if (ms < 0) {
            state.SkipWithError("a page was not drawn within 20 s");
            break;
        }
        extra.push_back(ms - target.wireAndPausesMs);
        anchor += target.wireAndPausesMs;
        cpuMs += cpu;
        state.SetIterationTime(ms / 1000.0);
    }
    if (extra.empty())
        return;
    std::sort(extra.begin(), extra.end());
    const double n = static_cast<double>(extra.size());
    state.counters["pages"] = static_cast<double>(pages.size());
    state.counters["wire_and_pauses_ms"] = anchor / n;
    state.counters["extra_ms"] = extra[extra.size() / 2];
    state.counters["extra_p90_ms"] = extra[std::min(extra.size() - 1, static_cast<std::size_t>(0.9 * n))];
    state.counters["gui_cpu_ms"] = cpuMs / n;
    state.counters["first_visit_extra_ms"] = first[first.size() / 2];
}

void OneRead(benchmark::State& state) { ClickToDrawn(state, program->Pages().oneRead); }
void MultiRead(benchmark::State& state) { ClickToDrawn(state, program->Pages().multiRead); }
BENCHMARK(OneRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(60));
BENCHMARK(MultiRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(60));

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
    {
        RunningProgram running;
        program = &running;
        double load[1] = {0};
        getloadavg(load, 1);
        std::printf("platform %s, poll interval %d ms, one-read pages %zu, multi-read pages %zu, load average %.2f\n",
                    qPrintable(QGuiApplication::platformName()), running.Main().TimerPoll->Interval(),
                    running.Pages().oneRead.size(), running.Pages().multiRead.size(), load[0]);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        program = nullptr;
    }
    return 0;
}
