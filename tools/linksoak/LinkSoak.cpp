/*
 * Runs the Modbus master stack against a simulated device that injects random faults, and checks
 * that each answered read delivers the values the device holds. Soak seeds the simulator with
 * recognisable values, opens the link and starts the worker; Run then repeats read cycles, either
 * one poll plan or single reads, and can take the device away halfway. Both kinds of cycle pass
 * their answers to CheckValues and add to one report. The calling thread has to serve the
 * main-thread queue meanwhile, which the poll loop does itself.
 */
#include "LinkSoak.h"

#include <memory>
#include <stdexcept>
#include <thread>

#include "DeviceSimulator.h"
#include "MasterLinkSetup.h"
#include "comm/ComLink.h"
#include "comm/DescriptionRegisterMap.h"
#include "comm/ModbusCommunicator.h"
#include "comm/ModbusMaster.h"
#include "comm/ParamComposers.h"
#include "comm/PlanTimeBudget.h"
#include "comm/PollOptimiser.h"
#include "comm/ThreadCom.h"
#include "comm/WaitFor.h"
#include "comm/WorkerFailureCheck.h"
#include "device/ParametersStorage.h"
#include "device/TavrinParametersDescription.h"
#include "lib/Journal.h"
#include "platform/MainThreadQueue.h"
#include "platform/StringTable.h"

namespace linksoak {
namespace {

using namespace std::chrono_literals;

constexpr unsigned kSet = 10;
constexpr std::uint8_t kSlave = 1;
constexpr std::size_t kExamples = 5;

// The raw value is read back from the simulator after it is set, so comparisons use what the
// device really stores. The pointer leads into the loaded description, which must outlive it.
struct Watched {
    const tParam* param;
    std::uint32_t raw; // as the device holds it
};

class JournalLines : public IJournalSink {
public:
    void ShowLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Every k-th one-register or two-register parameter from the live values on,
// so that the poll plan holds several reads, many of them of one length.
std::vector<const tParam*> PickParameters(const TParametersDescription& pm, unsigned wanted)
{
    std::vector<const tParam*> all;
    for (const tParam& p : pm)
        if (!IsSectionHeaderType(p.type) && p.address >= 300 && p.type <= PM_TYPE_FLOAT)
            all.push_back(&p);
    // With at least as many candidates as wanted, the indices below can't repeat.
    if (all.size() < wanted)
        throw std::runtime_error("set 10 has too few parameters to soak");
    std::vector<const tParam*> picked;
    // Spreads the picks evenly over the candidates: 8 out of 100 gives indices 0, 12, 25, 37, 50,
    // 62, 75 and 87.
    for (unsigned k = 0; k < wanted; ++k)
        picked.push_back(all[k * all.size() / wanted]);
    return picked;
}

// Distinct values, none of them zero or another parameter's, in both words.
std::uint32_t DistinctValue(unsigned k, const tParam& p)
{
    // k = 0 gives 0x41010203 and k = 1 gives 0x41020406, so swapped words or a neighbour's answer
    // show up as a wrong value. The one-register form starts at 0x1101 and stays within 16 bits up
    // to k = 238.
    if (IsTwoRegisterType(p.type))
        return 0x4100'0000u + (k + 1) * 0x0001'0203u;
    return 0x1000u + (k + 1) * 0x0101u;
}

class Soak {
public:
    explicit Soak(const SoakOptions& options) : options_(options)
    {
        // The description has to be loaded before PickParameters walks through it.
        pm_.LoadDescription(kSet);
        devsim::SimulatorOptions simOptions;
        simOptions.set = kSet;
        simOptions.address = kSlave;
        // Live values would change the registers during the run, and the comparison with the
        // stored raw values would no longer hold.
        simOptions.liveValues = false;
        sim_ = std::make_unique<devsim::DeviceSimulator>(simOptions);
        const auto picked = PickParameters(pm_, options.parameters);
        for (unsigned k = 0; k < picked.size(); ++k) {
            sim_->SetValue(picked[k]->name, DistinctValue(k, *picked[k]));
            watched_.push_back({picked[k], sim_->GetValue(picked[k]->name)});
        }
        // An empty fault list means every kind, not none. Values and faults are both in place
        // before the simulator starts serving.
        sim_->SetRandomFaults({options.seed, options.faultProbability,
                               options.faults.empty() ? AllFaultKinds() : options.faults});
        sim_->Start(options.linkPath);

        link_.SetSettings(devsim::MasterLinkSetup(options.linkPath.string()));
        if (link_.OpenComPort().error != SerialPortError::None)
            throw std::runtime_error("the simulator's port did not open");
        worker_ = std::make_unique<ThreadCom>(operationPlan_, pollPlan_, link_, master_);
        worker_->SetWorkMode(WorkMode::Online);
    }

    ~Soak()
    {
        // The worker goes first because it works on the link; only then may the port close and the
        // simulator stop.
        worker_.reset();
        link_.CloseComPort();
        sim_->Stop();
    }

    SoakReport Run()
    {
        previousLevel_ = Journal().Level();
        Journal().SetSink(&journal_);
        Journal().SetLevel(LogError);
        // With 10 cycles the outage comes before the cycle of index 5. Unplug runs cycles of its
        // own on top, so the report can count more cycles than the options ask for.
        const unsigned half = options_.cycles / 2;
        const auto start = std::chrono::steady_clock::now();
        for (unsigned cycle = 0; cycle < options_.cycles; ++cycle) {
            if (cycle == half && options_.unplugFor > 0ms)
                Unplug();
            const bool whole = Cycle();
            // Cycles inside Unplug don't count here, since replugged_ is set only at its end. One
            // whole cycle afterwards is enough.
            if (replugged_ && whole)
                report_.servedAfterReplug = true;
        }
        report_.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        report_.failedAttempts = worker_->Counters().failedRequests.load();
        CheckSynchronize(); // the journal lines the worker queued last
        // The sink is a member of this object, so the journal must let go of it before the object
        // is destroyed.
        Journal().SetSink(nullptr);
        Journal().SetLevel(previousLevel_);
        for (const std::string& line : journal_.lines)
            if (line.find(LoadStr(830)) != std::string::npos)
                report_.lostPortLines.push_back(line);
        return report_;
    }

private:
    // One cycle; true when every request was answered.
    bool Cycle()
    {
        const bool whole = options_.oneReadRuns ? OneReadCycle() : PollCycle();
        report_.failedCycles += whole ? 0 : 1;
        return whole;
    }

    // Each parameter read by a run of its own, as the window reads one.
    bool OneReadCycle()
    {
        ++report_.cycles;
        bool whole = true;
        for (const Watched& w : watched_) {
            const auto since = std::chrono::steady_clock::now();
            const bool read = communicator_.ReadParam(ProcessorModule, w.param->name, &store_);
            const auto took =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
            report_.longestRead = std::max(report_.longestRead, took);
            // The budget is what an unanswered request of this frame size may take. A read counts
            // as over budget only when it exceeds that by more than a second, so scheduling delays
            // don't count.
            const auto budget = std::chrono::milliseconds(
                UnansweredRequestMs(link_.Settings(), RequestFrameBytes(operationPlan_, 0)));
            report_.readsOverBudget += took > budget + 1s ? 1 : 0;
            ++report_.requests;
            // Checked before the failed read is skipped, so that a lost port is counted as well as
            // the failure.
            if (operationPlan_.result[0] == MODBUS_PORT_LOST)
                ++report_.portLostResults;
            if (!read) {
                whole = false;
                continue;
            }
            ++report_.answered;
            CheckValues(operationPlan_, 0);
        }
        return whole;
    }

    // One poll cycle; true when every request was answered.
    bool PollCycle()
    {
        ResetPlan(&pollPlan_);
        for (const Watched& w : watched_)
            ComposeRequestToReadPmParam(&pollPlan_, static_cast<std::uint16_t>(w.param->address), w.param->type);
        // Parameters may share a read after this, so requests and watched parameters no longer
        // match one to one; CheckValues finds them by address.
        OptimizeReadPlan(&pollPlan_, pm_);
        StartPlan(&pollPlan_);
        // How long each request took, all its attempts: from the cursor
        // reaching it to the cursor leaving it.
        std::int16_t cursor = pollPlan_.Cursor();
        auto since = std::chrono::steady_clock::now();
        // A cursor below zero stands for no request, so nothing is timed until the cursor reaches
        // the first one.
        const auto timeRequest = [&](std::int16_t now) {
            if (now == cursor)
                return;
            const auto t = std::chrono::steady_clock::now();
            if (cursor >= 0) {
                const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(t - since);
                report_.longestRead = std::max(report_.longestRead, took);
                const auto budget = std::chrono::milliseconds(UnansweredRequestMs(
                    link_.Settings(), RequestFrameBytes(pollPlan_, static_cast<unsigned>(cursor))));
                report_.readsOverBudget += took > budget + 1s ? 1 : 0;
            }
            cursor = now;
            since = t;
        };
        while (!IsPlanIdle(&pollPlan_)) {
            timeRequest(pollPlan_.Cursor());
            // The worker hands work to the main thread through this queue, so the loop must keep
            // serving it while it waits. It sleeps only when nothing was queued.
            if (!CheckSynchronize())
                std::this_thread::sleep_for(200us);
        }
        // Closes the timing of the last request, which no later cursor movement would end.
        timeRequest(-1);
        ++report_.cycles;
        bool whole = true;
        for (unsigned i = 0; i < pollPlan_.requestCount; ++i) {
            ++report_.requests;
            if (pollPlan_.result[i] == MODBUS_PORT_LOST)
                ++report_.portLostResults;
            // A failed request has no values worth comparing; it makes the cycle incomplete but
            // isn't a wrong value.
            if (pollPlan_.result[i] != MODBUS_OK) {
                whole = false;
                continue;
            }
            ++report_.answered;
            CheckValues(pollPlan_, i);
        }
        return whole;
    }

    void CheckValues(const CommunicationPlan& plan, unsigned i)
    {
        // A read of 4 registers from 300 with its values at index 8 holds the parameter at 302 in
        // values[10], and its high word, if it has one, in values[11]. Only the first register is
        // tested against the range, so both words must lie in the same read.
        const unsigned first = plan.address[i];
        const unsigned w = plan.valueIndex[i];
        for (const Watched& watched : watched_) {
            const unsigned a = watched.param->address;
            if (a < first || a >= first + plan.count[i])
                continue;
            std::uint32_t got = plan.values[w + a - first];
            if (IsTwoRegisterType(watched.param->type))
                got |= static_cast<std::uint32_t>(plan.values[w + a - first + 1]) << 16;
            ++report_.valuesChecked;
            if (got == watched.raw)
                continue;
            ++report_.wrongValues;
            // All wrong values are counted, but only the first five are described, which keeps the
            // report short in a bad run.
            if (report_.wrongExamples.size() < kExamples)
                report_.wrongExamples.push_back(std::string(watched.param->name) + " read " + std::to_string(got) +
                                                " instead of " + std::to_string(watched.raw) + " in cycle " +
                                                std::to_string(report_.cycles));
        }
    }

    // The adapter goes: the device node vanishes, polls go on against it for
    // a while, then it comes back on the same path and the port is opened
    // again by its name.
    void Unplug()
    {
        sim_->Stop();
        const auto back = std::chrono::steady_clock::now() + options_.unplugFor;
        // Runs at least one cycle against the stopped simulator, however short the outage is.
        do
            Cycle();
        while (std::chrono::steady_clock::now() < back);
        sim_->Start(options_.linkPath);
        link_.OpenComPort();
        replugged_ = true;
    }

    SoakOptions options_;
    TTavrinParametersDescription pm_;
    DescriptionRegisterMap map_{pm_};
    std::unique_ptr<devsim::DeviceSimulator> sim_;
    std::vector<Watched> watched_;

    // Members are built in this order and destroyed in reverse: the plans need the sample buffer,
    // and the worker needs the plans, the link and the master.
    SampleBuffer samples_{};
    CommunicationPlan operationPlan_{nullptr, samples_};
    CommunicationPlan pollPlan_{nullptr, samples_};
    ComLink link_;
    ModbusMaster master_{&map_};
    std::unique_ptr<ThreadCom> worker_;
    WorkerFailureCheck workerCheck_;
    PlanWaiter waiter_{link_, workerCheck_};
    ModbusCommunicator communicator_{&operationPlan_, waiter_};
    TParametersStorage store_{&pm_};

    JournalLines journal_;
    int previousLevel_ = 0;
    bool replugged_ = false;
    SoakReport report_;
};

} // namespace

std::vector<devsim::Fault> AllFaultKinds()
{
    using devsim::Fault;
    // A read's answer time-out is 100 ms plus 2 ms a byte: about 115 ms here.
    return {Fault::Silence(),   Fault::BadCrc(),         Fault::OtherAddress(),   Fault::Truncated(),
            Fault::Exception(4), Fault::Delay(30ms), Fault::Delay(125ms), Fault::Delay(250ms)};
}

SoakReport RunLinkSoak(const SoakOptions& options)
{
    // Soak starts the worker in its constructor and serves the queue from this thread, so the
    // thread is declared the main one first. The call blocks until all cycles are done.
    SetMainThread();
    Soak soak(options);
    return soak.Run();
}

} // namespace linksoak
