// One transaction's own overhead, against the budget of 1 ms beyond the wire
// time and the pauses. The pause after a good reply is switched off, and the
// peers answer at once:
//  - ScriptedReply: frame building, checks and decoding alone;
//  - PseudoTerminal: the whole course through a real port (purge, write, poll,
//    read), with a device thread on a pseudo-terminal, where bytes take no
//    wire time.
#include <benchmark/benchmark.h>

#include "MasterLinkSetup.h"
#include "SmokeRun.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "comm/ComLink.h"
#include "comm/MapRegisterMap.h"
#include "comm/ModbusCrc.h"
#include "comm/ModbusMaster.h"
#include "comm/ScriptedConnection.h"

namespace {

constexpr std::uint16_t kRegisters = 20; // the poll cycle's block of live values

const MapRegisterMap& LiveValues()
{
    // Seven floats and six one-register units, as the poll cycle reads them.
    static const MapRegisterMap map = [] {
        MapRegisterMap m;
        for (std::uint16_t k = 0; k < 7; ++k)
            m.Add(std::string(1, static_cast<char>('A' + k)), static_cast<std::uint16_t>(2 * k), REG_TYPE_FLOAT);
        for (std::uint16_t k = 14; k < kRegisters; ++k)
            m.Add(std::string(1, static_cast<char>('a' + k)), k, 0);
        return m;
    }();
    return map;
}

std::vector<std::uint8_t> ReadReply()
{
    std::vector<std::uint8_t> reply{1, 0x03, 2 * kRegisters};
    for (int k = 0; k < 2 * kRegisters; ++k)
        reply.push_back(static_cast<std::uint8_t>(k * 7));
    const std::uint16_t crc = CalcModbusCrc(reply);
    reply.push_back(crc & 0xFF);
    reply.push_back(crc >> 8);
    return reply;
}

void FillRead(CommunicationPlan& plan)
{
    plan.command[0] = CMD_READ_REGISTERS;
    plan.address[0] = 0;
    plan.count[0] = kRegisters;
    plan.requestCount = 1;
}

void ScriptedReply(benchmark::State& state)
{
    SampleBuffer samples{};
    CommunicationPlan plan(nullptr, samples);
    FillRead(plan);
    ModbusMaster master(&LiveValues());
    master.SetPauseAfterReply(std::chrono::milliseconds(0));
    ScriptedConnection line;
    line.SetReply(ReadReply());
    const ComSetup link = devsim::MasterLinkSetup("");
    for (auto _ : state)
        benchmark::DoNotOptimize(master.Perform(plan, 0, line, link));
    state.counters["budget_us"] = 1000;
}
BENCHMARK(ScriptedReply);

// Answers every 8-byte request on the master side of a pseudo-terminal.
class InstantDevice {
public:
    InstantDevice() : reply_(ReadReply())
    {
        int slave = -1;
        char name[128] = {};
        ::openpty(&master_, &slave, name, nullptr, nullptr);
        ::close(slave);
        path_ = name;
        thread_ = std::thread([this] { Serve(); });
    }
    ~InstantDevice()
    {
        stop_ = true;
        thread_.join();
        ::close(master_);
    }
    const std::string& Path() const { return path_; }

private:
    void Serve()
    {
        std::uint8_t request[8];
        std::size_t have = 0;
        while (!stop_) {
            pollfd entry{master_, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0 || (entry.revents & POLLIN) == 0)
                continue;
            const ssize_t n = ::read(master_, request + have, sizeof request - have);
            if (n <= 0)
                continue;
            have += static_cast<std::size_t>(n);
            if (have == sizeof request) {
                have = 0;
                if (::write(master_, reply_.data(), reply_.size()) < 0)
                    return;
            }
        }
    }

    int master_ = -1;
    std::string path_;
    std::vector<std::uint8_t> reply_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void PseudoTerminal(benchmark::State& state)
{
    InstantDevice device;
    ComLink link;
    ComSetup setup = devsim::MasterLinkSetup(device.Path());
    setup.answerTimeout = AnswerTimeoutMs(setup.answerTimeout);
    link.SetSettings(setup);
    if (link.OpenComPort().error != SerialPortError::None) {
        state.SkipWithError("the pseudo-terminal did not open");
        return;
    }
    SampleBuffer samples{};
    CommunicationPlan plan(nullptr, samples);
    FillRead(plan);
    ModbusMaster master(&LiveValues());
    master.SetPauseAfterReply(std::chrono::milliseconds(0));
    for (auto _ : state) {
        const ComLink::Session session = link.Acquire();
        if (master.Perform(plan, 0, session.Port(), session.Settings()) != MODBUS_OK) {
            state.SkipWithError("no good reply");
            return;
        }
    }
    state.counters["budget_us"] = 1000;
}
BENCHMARK(PseudoTerminal)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
