// The link's speed, against its wire time and against libmodbus side by side:
//  - PlanPickUp: from StartPlan to the end of a one-request run off line (no
//    line, no pauses), started while the worker idles: its pick-up latency.
//  - PollCycle and LibmodbusPollCycle: a page's poll cycle (its parameters
//    merged into block reads) on the simulator paced at 115200 baud, with the
//    mandated pauses (2 ms after each good reply, 3 ms between requests);
//    ratio_to_wire is the cycle over its wire time plus those pauses.
//  - Transaction and LibmodbusTransaction: one read of 20 registers from the
//    simulator answering at once, no pauses; the CPU column is the calling
//    thread's CPU per transaction.
#include <benchmark/benchmark.h>

#include "BenchLinkSetup.h"

#include <modbus/modbus.h>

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
        link.SetSettings(BenchLinkSetup(sim.SlavePath()));
        open = link.OpenComPort().error == SerialPortError::None;
    }
    devsim::DeviceSimulator sim;
    ComLink link;
    DescriptionRegisterMap map{Set10()};
    ModbusMaster master{&map};
    bool open = false;
};

// Looks every 20 us: spinning would take the processor from the worker.
void WaitIdle(const CommunicationPlan& plan)
{
    while (!IsPlanIdle(&plan))
        std::this_thread::sleep_for(20us);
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
BENCHMARK(PlanPickUp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void PollCycle(benchmark::State& state)
{
    SetMainThread();
    OurLink our(true);
    if (!our.open) {
        state.SkipWithError("the simulator's port did not open");
        return;
    }
    SampleBuffer samples{};
    CommunicationPlan operationPlan(nullptr, samples);
    CommunicationPlan pollPlan(nullptr, samples);
    ThreadCom worker(operationPlan, pollPlan, our.link, our.master);
    worker.SetWorkMode(WorkMode::Online);
    const std::vector<Block> blocks = PageBlocks();
    for (auto _ : state) {
        ComposePage(pollPlan);
        std::this_thread::sleep_for(5ms); // the worker is idle, its pause over
        const auto start = Clock::now();
        StartPlan(&pollPlan);
        WaitIdle(pollPlan);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (HasPlanFailures(&pollPlan)) {
            state.SkipWithError("a request failed");
            break;
        }
    }
    state.counters["requests"] = static_cast<double>(blocks.size());
    state.counters["wire_and_pauses_ms"] = WireAndPausesSeconds(blocks) * 1000;
}
BENCHMARK(PollCycle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

class LibmodbusMaster {
public:
    explicit LibmodbusMaster(const std::string& port) : ctx_(modbus_new_rtu(port.c_str(), 115200, 'N', 8, 1))
    {
        modbus_set_slave(ctx_, 1);
        modbus_set_response_timeout(ctx_, 0, 100'000);
        ok_ = modbus_connect(ctx_) == 0;
    }
    ~LibmodbusMaster()
    {
        modbus_close(ctx_);
        modbus_free(ctx_);
    }
    bool Ok() const { return ok_; }
    bool Read(const Block& b, std::uint16_t* words) const
    {
        return modbus_read_registers(ctx_, b.address, b.count, words) == b.count;
    }

private:
    modbus_t* ctx_;
    bool ok_ = false;
};

void LibmodbusPollCycle(benchmark::State& state)
{
    devsim::DeviceSimulator sim(Device(true));
    sim.Start();
    const LibmodbusMaster master(sim.SlavePath());
    if (!master.Ok()) {
        state.SkipWithError("libmodbus did not connect");
        return;
    }
    const std::vector<Block> blocks = PageBlocks();
    std::uint16_t words[125];
    for (auto _ : state) {
        std::this_thread::sleep_for(5ms);
        const auto start = Clock::now();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (!master.Read(blocks[i], words)) {
                state.SkipWithError("a read failed");
                return;
            }
            std::this_thread::sleep_for(kPauseAfterReply);
            if (i + 1 < blocks.size())
                std::this_thread::sleep_for(kPauseAfterStep);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["requests"] = static_cast<double>(blocks.size());
    state.counters["wire_and_pauses_ms"] = WireAndPausesSeconds(blocks) * 1000;
}
BENCHMARK(LibmodbusPollCycle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

constexpr Block kLiveBlock{300, 20};

void Transaction(benchmark::State& state)
{
    OurLink our(false);
    if (!our.open) {
        state.SkipWithError("the simulator's port did not open");
        return;
    }
    our.master.SetPauseAfterReply(0ms);
    SampleBuffer samples{};
    CommunicationPlan plan(nullptr, samples);
    plan.command[0] = CMD_READ_REGISTERS;
    plan.address[0] = kLiveBlock.address;
    plan.count[0] = kLiveBlock.count;
    plan.requestCount = 1;
    for (auto _ : state) {
        const ComLink::Session session = our.link.Acquire();
        if (our.master.Perform(plan, 0, session.Port(), session.Settings()) != MODBUS_OK) {
            state.SkipWithError("no good reply");
            return;
        }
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

} // namespace
