// The link's speed, against its wire time and against libmodbus side by side:
//  - PlanPickUp: from StartPlan to the end of a one-request run off line (no
//    line, no pauses), started while the worker idles: its pick-up latency.
//  - IdleWorker: what the idle worker costs while nothing is started.
//  - PollCycle and LibmodbusPollCycle: a page's poll cycle (its parameters
//    merged into block reads) on the simulator paced at 115200 baud, with the
//    mandated pauses (2 ms after each good reply, 3 ms between requests);
//    wire_and_pauses_ms is its wire time plus those pauses, the ideal the
//    cycle is compared with, ratio_to_wire the mean cycle over that. The benchmark thread sleeps until the run ends,
//    so that it takes no processor from the worker or the simulator.
//  - PollCycleSideBySide: both in turns, one cycle each per iteration, for
//    a fair comparison on a loaded machine: ours_ratio and libmodbus_ratio
//    are the median cycles over the wire time plus pauses.
//  - Transaction and LibmodbusTransaction: one read of 20 registers from the
//    simulator answering at once, no pauses; the CPU column is the calling
//    thread's CPU per transaction.
//  - PacedTransactionSideBySide/N: one read of N registers from the paced
//    simulator, ours and libmodbus in turns; latency_ratio is our mean time
//    from request to decoded reply over libmodbus's (median_ratio the same
//    for the medians), cpu_ratio our calling thread's CPU per transaction
//    over libmodbus's. Both below 1 is the aim under a parallel build (load
//    10 and load 35 on eight cores). On an idle machine ours trails by about
//    1% for 10 registers: with the read's sleep turned off it is level, at
//    libmodbus's CPU, so that is the price of the sleep, paid on a pseudo-
//    terminal that hands over one byte at a time. Under a load of 35 one run is
//    no verdict: libmodbus in both turns gave latency ratios from 0.88 to
//    1.14 run by run, as the late wake-ups of the simulator and of the
//    master, which make most of the time over the wire, fall on one turn or
//    the other. Compare the mean of several repetitions.
#include <benchmark/benchmark.h>

#include "MasterLinkSetup.h"
#include "SmokeRun.h"

#include <modbus/modbus.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "DeviceSimulator.h"
#include "comm/ComLink.h"
#include "comm/DescriptionRegisterMap.h"
#include "comm/ModbusMaster.h"
#include "comm/ParamComposers.h"
#include "comm/PollOptimiser.h"
#include "comm/ThreadCom.h"
#include "device/TavrinParametersDescription.h"
#include "platform/MainThreadQueue.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr unsigned kSet = 10;
constexpr unsigned kPageParameters = 22;
constexpr auto kPauseAfterReply = 2ms;
constexpr auto kPauseAfterStep = 3ms;

struct Block {
    std::uint16_t address;
    std::uint16_t count;
};

const TTavrinParametersDescription& Set10()
{
    static const TTavrinParametersDescription pm = [] {
        TTavrinParametersDescription d;
        d.LoadDescription(kSet);
        return d;
    }();
    return pm;
}

// The live-value page: the first parameters from register 300 on.
void ComposePage(CommunicationPlan& plan)
{
    ResetPlan(&plan);
    unsigned n = 0;
    for (const tParam& p : Set10())
        if (!IsSectionHeaderType(p.type) && p.address >= 300 && p.type <= PM_TYPE_FLOAT && n++ < kPageParameters)
            ComposeRequestToReadPmParam(&plan, static_cast<std::uint16_t>(p.address), p.type);
    OptimizeReadPlan(&plan, Set10());
}

// The page's reads in the order the worker performs them: the last first.
std::vector<Block> PageBlocks()
{
    SampleBuffer samples{};
    CommunicationPlan plan(nullptr, samples);
    ComposePage(plan);
    std::vector<Block> blocks;
    for (int i = plan.requestCount - 1; i >= 0; --i)
        blocks.push_back({plan.address[i], plan.count[i]});
    return blocks;
}

// Bytes on the wire at 115200 baud, 10 bits a character, with the 3.5
// characters of silence before each reply, plus the mandated pauses.
double WireAndPausesSeconds(const std::vector<Block>& blocks)
{
    const double character = 10.0 / 115200.0;
    double seconds = 0;
    for (const Block& b : blocks)
        seconds += (8 + 5 + 2.0 * b.count + 3.5) * character + std::chrono::duration<double>(kPauseAfterReply).count();
    return seconds + static_cast<double>(blocks.size() - 1) * std::chrono::duration<double>(kPauseAfterStep).count();
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void CountCycles(benchmark::State& state, const std::vector<Block>& blocks, double totalSeconds)
{
    const double ideal = WireAndPausesSeconds(blocks);
    state.counters["requests"] = static_cast<double>(blocks.size());
    state.counters["wire_and_pauses_ms"] = ideal * 1000;
    if (state.iterations() > 0)
        state.counters["ratio_to_wire"] = totalSeconds / static_cast<double>(state.iterations()) / ideal;
}

devsim::SimulatorOptions Device(bool pace)
{
    devsim::SimulatorOptions options;
    options.set = kSet;
    options.address = 1;
    options.pace = pace;
    options.liveValues = false;
    return options;
}

// Our master on the simulator's port, paced at the wire's speed or not.
struct OurLink {
    explicit OurLink(bool pace) : sim(Device(pace))
    {
        sim.Start();
        ComSetup setup = devsim::MasterLinkSetup(sim.SlavePath());
        setup.answerTimeout = AnswerTimeoutMs(setup.answerTimeout);
        link.SetSettings(setup);
        open = link.OpenComPort().error == SerialPortError::None;
    }
    devsim::DeviceSimulator sim;
    ComLink link;
    DescriptionRegisterMap map{Set10()};
    ModbusMaster master{&map};
    bool open = false;
};

// Sleeps until the worker ends the run: looking again and again would take
// the processor from the worker and the simulator it is measured on.
void WaitIdle(const CommunicationPlan& plan)
{
    WaitPlanIdle(&plan);
}

void PlanPickUp(benchmark::State& state)
{
    SetMainThread();
    SampleBuffer samples{};
    CommunicationPlan operationPlan(nullptr, samples);
    CommunicationPlan pollPlan(nullptr, samples);
    ComLink link; // time unit 0: no pause after a step
    ModbusMaster master;
    ThreadCom worker(operationPlan, pollPlan, link, master);
    unsigned k = 0;
    for (auto _ : state) {
        ResetPlan(&operationPlan);
        operationPlan.command[0] = CMD_READ_REGISTERS;
        operationPlan.count[0] = 1;
        operationPlan.requestCount = 1;
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + 700 * (k++ % 10))); // anywhere in the idle wait
        const auto start = Clock::now();
        StartPlan(&operationPlan);
        WaitIdle(operationPlan);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(PlanPickUp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(Rounds(200));

struct Usage {
    double cpuSeconds;
    long switches;
};

Usage ProcessUsage()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(u.ru_utime) + seconds(u.ru_stime), u.ru_nvcsw + u.ru_nivcsw};
}

// The worker off line with both plans idle, a second a round while the
// benchmark thread sleeps: cpu_percent is the processor it takes (of one
// core), wakeups_per_s how often a thread of the process woke.
void IdleWorker(benchmark::State& state)
{
    SetMainThread();
    SampleBuffer samples{};
    CommunicationPlan operationPlan(nullptr, samples);
    CommunicationPlan pollPlan(nullptr, samples);
    ComLink link;
    ModbusMaster master;
    ThreadCom worker(operationPlan, pollPlan, link, master);
    std::this_thread::sleep_for(100ms);
    double cpu = 0;
    double wakeups = 0;
    double seconds = 0;
    for (auto _ : state) {
        const Usage before = ProcessUsage();
        const auto start = Clock::now();
        std::this_thread::sleep_for(1s);
        const Usage after = ProcessUsage();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        cpu += after.cpuSeconds - before.cpuSeconds;
        wakeups += double(after.switches - before.switches);
        seconds += elapsed;
        state.SetIterationTime(elapsed);
    }
    state.counters["cpu_percent"] = 100 * cpu / seconds;
    state.counters["wakeups_per_s"] = wakeups / seconds;
}
BENCHMARK(IdleWorker)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(5));

// Our worker polling the page from the paced simulator.
struct OurPoll {
    OurPoll() { worker.SetWorkMode(WorkMode::Online); }
    // The cycle's seconds; negative when a request failed.
    double Cycle()
    {
        ComposePage(pollPlan);
        std::this_thread::sleep_for(5ms); // the worker is idle, its pause over
        const auto start = Clock::now();
        StartPlan(&pollPlan);
        WaitIdle(pollPlan);
        const double took = Seconds(start);
        return HasPlanFailures(&pollPlan) ? -1 : took;
    }
    std::string error = "a request failed";
    OurLink our{true};
    SampleBuffer samples{};
    CommunicationPlan operationPlan{nullptr, samples};
    CommunicationPlan pollPlan{nullptr, samples};
    ThreadCom worker{operationPlan, pollPlan, our.link, our.master};
};

devsim::DeviceSimulator& Started(devsim::DeviceSimulator& sim)
{
    sim.Start();
    return sim;
}

class LibmodbusMaster {
public:
    explicit LibmodbusMaster(const std::string& port) : ctx_(modbus_new_rtu(port.c_str(), 115200, 'N', 8, 1))
    {
        modbus_set_slave(ctx_, 1);
        const std::uint32_t timeoutMs = AnswerTimeoutMs(100);
        modbus_set_response_timeout(ctx_, timeoutMs / 1000, timeoutMs % 1000 * 1000);
        // After a failed read it waits and flushes, as our master does, rather
        // than take a late reply for the next request's.
        modbus_set_error_recovery(ctx_, MODBUS_ERROR_RECOVERY_PROTOCOL);
        ok_ = modbus_connect(ctx_) == 0;
    }
    ~LibmodbusMaster()
    {
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    bool Ok() const { return ok_; }
    // Drops what is waiting first, as our master does: after a time-out a late
    // reply of the same form would otherwise pass for the next one's, and
    // every read after it would take its predecessor's reply.
    bool Read(const Block& b, std::uint16_t* words) const
    {
        modbus_flush(ctx_);
        return modbus_read_registers(ctx_, b.address, b.count, words) == b.count;
    }

private:
    modbus_t* ctx_;
    bool ok_ = false;
};

// libmodbus doing the same reads with the same pauses from a simulator of its own.
struct LibmodbusPoll {
    // The cycle's seconds; negative when a read failed (the reason in `error`).
    double Cycle()
    {
        std::uint16_t words[125];
        std::this_thread::sleep_for(5ms);
        const auto start = Clock::now();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (!master.Read(blocks[i], words)) {
                error = "a read failed: " + std::string(modbus_strerror(errno));
                return -1;
            }
            std::this_thread::sleep_for(kPauseAfterReply);
            if (i + 1 < blocks.size())
                std::this_thread::sleep_for(kPauseAfterStep);
        }
        return Seconds(start);
    }
    devsim::DeviceSimulator sim{Device(true)};
    LibmodbusMaster master{Started(sim).SlavePath()};
    std::vector<Block> blocks = PageBlocks();
    std::string error;
};

template <class Poll>
void PollCycleOf(benchmark::State& state)
{
    SetMainThread();
    Poll poll;
    double total = 0;
    for (auto _ : state) {
        const double took = poll.Cycle();
        if (took < 0) {
            state.SkipWithError(poll.error.c_str());
            return;
        }
        total += took;
        state.SetIterationTime(took);
    }
    CountCycles(state, PageBlocks(), total);
}
void PollCycle(benchmark::State& state) { PollCycleOf<OurPoll>(state); }
void LibmodbusPollCycle(benchmark::State& state) { PollCycleOf<LibmodbusPoll>(state); }
BENCHMARK(PollCycle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(100));
BENCHMARK(LibmodbusPollCycle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(100));

double Median(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// What one master's turn took: its wall time (negative when it failed) and
// the calling thread's processor time.
struct Spent {
    double seconds;
    double cpuSeconds;
};

// The times of the turns that succeeded, the processor time of all of them
// and how many failed, for ours (0) and libmodbus (1).
struct Turns {
    std::vector<double> times[2];
    double cpuSeconds[2] = {0, 0};
    int failed[2] = {0, 0};
    bool BothTimed() const { return !times[0].empty() && !times[1].empty(); }
};

// Both masters in turns, one turn each per iteration (which goes first
// alternates), so that the load of a shared machine falls on both alike. A
// turn that failed (a time-out when the machine stalls a thread) is counted,
// not timed.
template <class Ours, class Theirs>
Turns InTurns(benchmark::State& state, Ours&& ours, Theirs&& theirs)
{
    Turns turns;
    unsigned turn = 0;
    for (auto _ : state) {
        double took = 0;
        for (unsigned k = 0; k < 2; ++k) {
            const unsigned who = (turn + k) % 2;
            const Spent spent = who == 0 ? ours() : theirs();
            turns.cpuSeconds[who] += spent.cpuSeconds;
            if (spent.seconds < 0)
                ++turns.failed[who];
            else
                turns.times[who].push_back(spent.seconds);
            took += std::max(spent.seconds, 0.0);
        }
        ++turn;
        state.SetIterationTime(took);
    }
    state.counters["ours_failed"] = turns.failed[0];
    state.counters["libmodbus_failed"] = turns.failed[1];
    return turns;
}

// The counters are the median cycles over the wire time plus pauses.
void PollCycleSideBySide(benchmark::State& state)
{
    SetMainThread();
    OurPoll ours;
    LibmodbusPoll theirs;
    const Turns turns = InTurns(
        state, [&] { return Spent{ours.Cycle(), 0}; }, [&] { return Spent{theirs.Cycle(), 0}; });
    const double ideal = WireAndPausesSeconds(PageBlocks());
    if (turns.BothTimed()) {
        state.counters["ours_ratio"] = Median(turns.times[0]) / ideal;
        state.counters["libmodbus_ratio"] = Median(turns.times[1]) / ideal;
    }
    state.counters["wire_and_pauses_ms"] = ideal * 1000;
}
BENCHMARK(PollCycleSideBySide)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(200));

// Our master reading one block on the calling thread, with no pause after
// the reply.
class OurRead {
public:
    OurRead(bool pace, Block block) : our_(pace)
    {
        our_.master.SetPauseAfterReply(0ms);
        plan_.command[0] = CMD_READ_REGISTERS;
        plan_.address[0] = block.address;
        plan_.count[0] = block.count;
        plan_.requestCount = 1;
    }
    bool Open() const { return our_.open; }
    bool operator()()
    {
        const ComLink::Session session = our_.link.Acquire();
        return our_.master.Perform(plan_, 0, session.Port(), session.Settings()) == MODBUS_OK;
    }

private:
    OurLink our_;
    SampleBuffer samples_{};
    CommunicationPlan plan_{nullptr, samples_};
};

constexpr Block kLiveBlock{300, 20};

void Transaction(benchmark::State& state)
{
    OurRead read(false, kLiveBlock);
    if (!read.Open()) {
        state.SkipWithError("the simulator's port did not open");
        return;
    }
    for (auto _ : state)
        if (!read()) {
            state.SkipWithError("no good reply");
            return;
        }
}
BENCHMARK(Transaction)->Unit(benchmark::kMicrosecond)->UseRealTime();

void LibmodbusTransaction(benchmark::State& state)
{
    devsim::DeviceSimulator sim(Device(false));
    sim.Start();
    const LibmodbusMaster master(sim.SlavePath());
    if (!master.Ok()) {
        state.SkipWithError("libmodbus did not connect");
        return;
    }
    std::uint16_t words[125];
    for (auto _ : state)
        if (!master.Read(kLiveBlock, words)) {
            state.SkipWithError("a read failed");
            return;
        }
}
BENCHMARK(LibmodbusTransaction)->Unit(benchmark::kMicrosecond)->UseRealTime();

double ThreadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double Mean(const std::vector<double>& v)
{
    double sum = 0;
    for (const double x : v)
        sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

// One transaction, after an idle pause as the worker has between a cycle's steps.
template <class Call>
Spent Measure(Call&& call)
{
    std::this_thread::sleep_for(kPauseAfterStep);
    const double cpu = ThreadCpuSeconds();
    const auto start = Clock::now();
    const bool ok = call();
    const double took = Seconds(start);
    return {ok ? took : -1, ThreadCpuSeconds() - cpu};
}

// One read of range(0) registers from the paced simulator, by both masters in turns.
void PacedTransactionSideBySide(benchmark::State& state)
{
    SetMainThread();
    const Block block{300, static_cast<std::uint16_t>(state.range(0))};
    OurRead ours(true, block);
    if (!ours.Open()) {
        state.SkipWithError("the simulator's port did not open");
        return;
    }
    devsim::DeviceSimulator theirSim(Device(true));
    const LibmodbusMaster theirs(Started(theirSim).SlavePath());
    if (!theirs.Ok()) {
        state.SkipWithError("libmodbus did not connect");
        return;
    }
    std::uint16_t words[125];
    const Turns turns = InTurns(
        state, [&] { return Measure(ours); }, [&] { return Measure([&] { return theirs.Read(block, words); }); });
    // Request, 3.5 characters of silence and reply at 115200 baud.
    state.counters["wire_ms"] = (8 + 3.5 + 5 + 2.0 * block.count) * 10.0 / 115200.0 * 1000;
    if (turns.BothTimed()) {
        state.counters["ours_ms"] = Mean(turns.times[0]) * 1000;
        state.counters["libmodbus_ms"] = Mean(turns.times[1]) * 1000;
        state.counters["latency_ratio"] = Mean(turns.times[0]) / Mean(turns.times[1]);
        state.counters["median_ratio"] = Median(turns.times[0]) / Median(turns.times[1]);
    }
    const auto runs = static_cast<double>(state.iterations());
    if (runs > 0 && turns.cpuSeconds[1] > 0) {
        state.counters["ours_cpu_us"] = turns.cpuSeconds[0] / runs * 1e6;
        state.counters["libmodbus_cpu_us"] = turns.cpuSeconds[1] / runs * 1e6;
        state.counters["cpu_ratio"] = turns.cpuSeconds[0] / turns.cpuSeconds[1];
    }
}
BENCHMARK(PacedTransactionSideBySide)->Arg(10)->Arg(125)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(Rounds(400));

} // namespace

