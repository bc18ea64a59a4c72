// A page switch as the user sees it: from the click on a tree node to the
// page drawn, in the real main window (offscreen) on line to the simulator
// paced at 115200 baud, for pages whose controls the device answers in one
// read. Its anchor is that read's wire time plus the pauses the link mandates
// (wire_and_pauses_ms); extra_ms is the median click-to-drawn time beyond it,
// the window's own share. The poll timer is stopped once on line, so that no
// poll request stands between the click and the page's read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DeviceSimulator.h"
#include "SmokeRun.h"
#include "app/MainForm.h"
#include "app/ProgramForms.h"
#include "comm/PollOptimiser.h"
#include "comm/ProgramObjects.h"
#include "platform/MainThreadQueue.h"
#include "platform/ProgramDir.h"
#include "platform/vcl/Application.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bytes on the wire at 115200 baud, 10 bits a character, with the 3.5
// characters of silence before the reply, plus the pause after a good reply.
double WireAndPausesMs(unsigned registers)
{
    const double characterMs = 10.0 * 1000.0 / 115200.0;
    constexpr double kPauseAfterReplyMs = 2;
    return (8 + 5 + 2.0 * registers + 3.5) * characterMs + kPauseAfterReplyMs;
}

// Runs the event loop until `done` holds or `limitMs` has passed (a fault
// guard, not a measurement), sleeping while nothing happens.
template <typename Done>
bool RunUntil(Done done, int limitMs = 10000)
{
    const auto limit = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done() && Clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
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

struct OneReadPage {
    int node;      // absolute index in the tree
    int page;      // page index
    unsigned registers;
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
        Main().resize(1280, 760);
        Main().Show();
        QCoreApplication::processEvents();
        Main().MenuOnline->Click();
        if (!RunUntil([this] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }))
            throw std::runtime_error("the window did not go on line");
        Main().TimerPoll->SetEnabled(false);
        RunUntil([] { return IsPlanIdle(&Program().PollPlan); });
    }
    ~RunningProgram()
    {
        forms_.reset();
        objects_.reset();
        sim_->Stop();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    TForm1& Main() { return forms_->MainForm(); }

    // The tree's pages that one read answers (not the outputs' nodes, whose
    // click reads the output's mode first).
    std::vector<OneReadPage> OneReadPages()
    {
        std::vector<OneReadPage> found;
        CommunicationPlan* plan = &Program().OperationPlan;
        TTreeView* tree = Main().TreeView1;
        for (int i = 0; i < tree->Count(); ++i) {
            const int page = static_cast<int>(tree->Item(i)->Data);
            if (page <= 0 || page >= kPageCount || (page >= 17 && page <= 22))
                continue;
            ResetPlan(plan);
            Main().AddPageReads(Main().Pages[page]);
            OptimizeReadPlan(plan, Program().PmParamsDescription);
            if (plan->requestCount == 1 && plan->command[0] == CMD_READ_REGISTERS &&
                std::none_of(found.begin(), found.end(), [page](const OneReadPage& p) { return p.page == page; }))
                found.push_back({i, page, plan->count[0]});
        }
        ResetPlan(plan);
        return found;
    }

    // Clicks the node and returns the milliseconds until its page was drawn;
    // negative when it was not within the guard.
    double Switch(const OneReadPage& target)
    {
        TTreeView* tree = Main().TreeView1;
        TTabSheet* sheet = Main().Pages[target.page];
        PaintWatch watch;
        sheet->installEventFilter(&watch);
        tree->SetSelected(tree->Item(target.node));
        const auto start = Clock::now();
        Main().TreeView1Click(tree);
        const bool drawn = RunUntil([&] {
            return Main().PageControl1->ActivePageIndex() == target.page && watch.painted;
        });
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        sheet->removeEventFilter(&watch);
        return drawn ? ms : -1;
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<devsim::DeviceSimulator> sim_;
    std::unique_ptr<ProgramObjects> objects_;
    std::unique_ptr<ProgramForms> forms_;
};

RunningProgram* program = nullptr;

void ClickToDrawn(benchmark::State& state)
{
    const std::vector<OneReadPage> pages = program->OneReadPages();
    if (pages.size() < 2) {
        state.SkipWithError("fewer than two one-read pages");
        return;
    }
    std::vector<double> took;
    double anchor = 0;
    std::size_t k = 0;
    for (auto _ : state) {
        const OneReadPage& target = pages[k++ % pages.size()];
        const double ms = program->Switch(target);
        if (ms < 0) {
            state.SkipWithError("a page was not drawn within 10 s");
            break;
        }
        took.push_back(ms);
        anchor += WireAndPausesMs(target.registers);
        state.SetIterationTime(ms / 1000.0);
    }
    if (took.empty())
        return;
    std::sort(took.begin(), took.end());
    anchor /= static_cast<double>(took.size());
    state.counters["pages"] = static_cast<double>(pages.size());
    state.counters["wire_and_pauses_ms"] = anchor;
    state.counters["extra_ms"] = took[took.size() / 2] - anchor;
}
BENCHMARK(ClickToDrawn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(60));

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    TApplication app(argc, argv);
    SetMainThread();
    RunningProgram running;
    program = &running;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    program = nullptr;
    return 0;
}
