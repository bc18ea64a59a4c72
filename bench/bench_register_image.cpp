// The read of the device's whole register image ("Дамп регистров", the
// processor-module map, one function-3 read a section) on the simulator paced
// at 115200 baud, with the program's own thread setup: the worker (ThreadCom)
// works off the operation plan while this thread plays the window's part,
// starting the run and ticking it (TRegisterDumpRun, as TFormRegDump does).
// Each iteration times one read from StartRead to the tick that ends it
// (manual time, ms); the image is not saved.
//  - window_timer:1 ticks as the form's timer does, kReadIntervalMs after the
//    previous tick ended (the first after the start): the time the user waits.
//    A step that outlasts its ticks ends the run as timed out, as there.
//  - window_timer:0 ticks as soon as the step in flight is done, as the
//    services tests do: the link's own time for the image, without the
//    timer's rounding up to whole ticks.
//  - ImageReadFresh: a new simulator, port, master and worker each iteration
//    (the port opened and the worker put on line), then the image read.
//  - ImageReadAfterLateEpisode: on one link, first a late episode: every reply
//    150 to 250 ms late against the 100 ms answer time-out, while the worker
//    polls the first three sections on the poll plan until the device has
//    answered LateReplies() requests late; then the device answers promptly
//    again and the image read starts at once (a late reply still on its way
//    meets it).
// Counters a read: sections (the run's reads), requests (those the simulator
// served during the read: retries show here), ticks, wrong_values (values of
// the image unlike the device's: anything but 0 is a fault, not a figure);
// for the episode late_replies, failed_poll_requests (poll requests that
// ended without their answer) and episode_s (its length, not timed).
// A run that does not end Done stops the benchmark with an error.
//
// To compare two builds, run each build's binary in turns on the same machine
// (ours, the other, ours, ...), noting `uptime` before each, and set the mean
// ms a read side by side case by case; with the timer, a difference below one
// tick (50 ms) a read is within a tick's rounding.
#include <benchmark/benchmark.h>

#include "MasterLinkSetup.h"
#include "SmokeRun.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "DeviceSimulator.h"
#include "comm/ThreadCom.h"
#include "device/AccessKey.h"
#include "services/RegisterDumpRun.h"
#include "support/MasterStack.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The simulator, the program's port on it and its worker on line; the
// master's side as the tests that talk to the simulator build it.
struct Line : MasterStack {
    Line() : sim(Device())
    {
        sim.Start();
        ComSetup setup = devsim::MasterLinkSetup(sim.SlavePath());
        setup.answerTimeout = AnswerTimeoutMs(setup.answerTimeout);
        link.SetSettings(setup);
        open = link.OpenComPort().error == SerialPortError::None;
        worker = std::make_unique<ThreadCom>(plan, pollPlan, link, master);
        worker->SetWorkMode(WorkMode::Online);
    }
    ~Line()
    {
        worker.reset(); // no transaction under way as the port closes
        link.CloseComPort();
        sim.Stop();
    }

    static devsim::SimulatorOptions Device()
    {
        devsim::SimulatorOptions options; // the sets MasterStack loads
        options.address = 1;
        options.pace = true;
        options.liveValues = false; // the image can be checked against the device
        return options;
    }

    DumpLinks Links()
    {
        return {&plan, &composers, &waiter, &link, [this](unsigned order) { master.SetFloatByteOrder(order); }};
    }

    devsim::DeviceSimulator sim;
    std::unique_ptr<ThreadCom> worker;
    bool open = false;
};

// This thread stands for the window's: until `until` it runs what the worker
// queued for the main thread, and with `untilIdle` it stops as soon as the
// plan is idle.
void ServeMainThread(Clock::time_point until, const CommunicationPlan* untilIdle = nullptr)
{
    for (;;) {
        CheckSynchronize();
        const auto now = Clock::now();
        if (now >= until || (untilIdle != nullptr && IsPlanIdle(untilIdle)))
            return;
        std::this_thread::sleep_until(std::min(until, now + 1ms));
    }
}

struct ImageRead {
    DumpTick end = DumpTick::Running;
    double seconds = 0;
    unsigned sections = 0;
    unsigned ticks = 0;
    std::uint64_t requests = 0;
    unsigned wrongValues = 0;
};

// One read of the whole image into a new store, ticked as `windowTimer` says.
ImageRead ReadImage(Line& line, bool windowTimer)
{
    const auto interval = std::chrono::milliseconds(TRegisterDumpRun::kReadIntervalMs);
    const auto noLongerThan = 110s; // a guard against a run that never ends, not a measure
    TParametersStorage store{&line.pm};
    TRegisterDumpRun run(line.Links(), store, 3);
    ImageRead read;
    line.sim.ResetCounters();
    const auto start = Clock::now();
    run.StartRead();
    read.sections = run.Position().maximum;
    while (read.end == DumpTick::Running && Clock::now() - start < noLongerThan) {
        if (windowTimer) {
            ServeMainThread(Clock::now() + interval);
        } else {
            WaitPlanIdle(&line.plan); // a read queues nothing the main thread must run meanwhile
            CheckSynchronize();
        }
        read.end = run.Tick();
        ++read.ticks;
    }
    read.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    read.requests = line.sim.Counters().served;
    for (std::size_t s = 0; s < line.pm.GetSectionsCount(); ++s)
        for (auto it = line.pm.GetSectionBegin(s); it != line.pm.GetSectionEnd(s) && !it.IsEnd(); it.Next())
            if (it.GetParam() != nullptr && std::string_view(it->name) != kAccessKeyParam)
                read.wrongValues += store.GetValue(it->name).AsUInt() != line.sim.GetValue(it->name) ? 1 : 0;
    return read;
}

const char* Why(DumpTick end)
{
    switch (end) {
    case DumpTick::Failed: return "the image read failed";
    case DumpTick::TimedOut: return "a step of the image read timed out";
    case DumpTick::Aborted: return "the image read was aborted";
    case DumpTick::Running: return "the image read did not end";
    case DumpTick::Done: break;
    }
    return "";
}

// The reads' sums, set as counters per read at the end.
struct Reads {
    // Takes one read; false (the benchmark given up) when it did not end well.
    bool Add(benchmark::State& state, const ImageRead& read)
    {
        if (read.end != DumpTick::Done) {
            state.SkipWithError(Why(read.end));
            return false;
        }
        state.SetIterationTime(read.seconds);
        sections = read.sections;
        requests += static_cast<double>(read.requests);
        ticks += read.ticks;
        wrongValues += read.wrongValues;
        return true;
    }
    void Report(benchmark::State& state) const
    {
        const auto perRead = benchmark::Counter::kAvgIterations;
        state.counters["sections"] = sections;
        state.counters["requests"] = benchmark::Counter(requests, perRead);
        state.counters["ticks"] = benchmark::Counter(ticks, perRead);
        state.counters["wrong_values"] = benchmark::Counter(wrongValues, perRead);
    }
    unsigned sections = 0;
    double requests = 0;
    double ticks = 0;
    double wrongValues = 0;
};

void ImageReadFresh(benchmark::State& state)
{
    const bool windowTimer = state.range(0) != 0;
    Reads reads;
    for (auto _ : state) {
        Line line;
        if (!line.open) {
            state.SkipWithError("the simulator's port did not open");
            return;
        }
        if (!reads.Add(state, ReadImage(line, windowTimer)))
            return;
    }
    reads.Report(state);
}
BENCHMARK(ImageReadFresh)->ArgName("window_timer")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(Rounds(8));

// Replies the device sends late in the episode; a smoke run only goes through it.
std::uint64_t LateReplies() { return SmokeRun() ? 3 : 40; }

struct Episode {
    std::uint64_t late = 0;
    unsigned failedRequests = 0;
    double seconds = 0;
};

// The device answers every request 150 to 250 ms late while the worker polls
// the first three sections, until it has answered `LateReplies()` late; the
// poll's run in flight is let end, then the device answers promptly again.
Episode LateEpisode(Line& line)
{
    devsim::RandomFaults late;
    late.seed = 7;
    late.probability = 1.0;
    for (const auto ms : {150ms, 175ms, 200ms, 225ms, 250ms})
        late.choices.push_back(devsim::Fault::Delay(ms));
    line.sim.ResetCounters();
    line.sim.SetRandomFaults(late);
    Episode episode;
    const auto start = Clock::now();
    const auto noLongerThan = start + 60s;
    while (line.sim.Counters().faults < LateReplies() && Clock::now() < noLongerThan) {
        ResetPlan(&line.pollPlan);
        for (std::size_t s = 0; s < 3 && s < line.pm.GetSectionsCount(); ++s)
            line.composers.ComposeRequestToReadSection(&line.pollPlan, *line.pm.GetSection(s));
        StartPlan(&line.pollPlan);
        ServeMainThread(noLongerThan, &line.pollPlan);
        for (unsigned i = 0; i < line.pollPlan.requestCount && i < kPlanRequests; ++i)
            episode.failedRequests += line.pollPlan.result[i] != MODBUS_OK ? 1 : 0;
    }
    ServeMainThread(Clock::now() + 120s, &line.pollPlan);
    line.sim.ClearFaults();
    episode.late = line.sim.Counters().faults;
    episode.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return episode;
}

void ImageReadAfterLateEpisode(benchmark::State& state)
{
    const bool windowTimer = state.range(0) != 0;
    Reads reads;
    double late = 0;
    double failedRequests = 0;
    double episodeSeconds = 0;
    for (auto _ : state) {
        Line line;
        if (!line.open) {
            state.SkipWithError("the simulator's port did not open");
            return;
        }
        const Episode episode = LateEpisode(line);
        late += static_cast<double>(episode.late);
        failedRequests += episode.failedRequests;
        episodeSeconds += episode.seconds;
        if (!reads.Add(state, ReadImage(line, windowTimer)))
            return;
    }
    reads.Report(state);
    state.counters["late_replies"] = benchmark::Counter(late, benchmark::Counter::kAvgIterations);
    state.counters["failed_poll_requests"] = benchmark::Counter(failedRequests, benchmark::Counter::kAvgIterations);
    state.counters["episode_s"] = benchmark::Counter(episodeSeconds, benchmark::Counter::kAvgIterations);
}
BENCHMARK(ImageReadAfterLateEpisode)->ArgName("window_timer")->Arg(1)->Arg(0)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(Rounds(5));

} // namespace
