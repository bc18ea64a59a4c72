// A slave that answers every attempt it received, in order, however late: on
// one block or on all of a poll plan with several blocks of one reply length,
// at a fixed lateness from 1.2 to 10 waits or a random one per request. No
// value is ever stored under another register, values are read while it is
// late (up to a few waits), and once the device answers in time again the
// poll comes back to whole cycles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include "LibmodbusSlave.h"
#include "WorkerFixture.h"

namespace {

using std::chrono::microseconds;

constexpr std::uint16_t ValueOf(int reg) { return static_cast<std::uint16_t>(0x2000 + reg * 7); }
constexpr std::uint16_t kUnread = 0xFFFF;
// How long the device takes for a request in time: replies one behind the
// other come apart, as from a real device, not as one burst.
constexpr microseconds kTurnaround{5000};

struct Block {
    std::uint16_t address;
    std::uint16_t count;
};
// Blocks of nine registers in a row, as the poll of one description set has
// them, and one of another length.
constexpr Block kBlocks[] = {{1500, 9}, {850, 9}, {800, 9}, {750, 9}, {701, 9}, {100, 13}};
constexpr Block kLateBlock = kBlocks[2]; // its reply has the length of the next block's

struct Lateness {
    const char* name;
    double from; // times the wait of the request
    double to;   // above `from`: drawn per request
    bool everyBlock;
    // Whether values are read while the device is late: it is, up to a few
    // waits, as the master listens that long for a late answer. Where it is
    // not (every block ten waits late), the case proves that nothing is
    // stored wrongly and that the poll comes back.
    bool read = true;
};

std::ostream& operator<<(std::ostream& out, const Lateness& l) { return out << l.name; }

constexpr Lateness kCases[] = {
    {"one_1_2x", 1.2, 1.2, false},   {"one_1_5x", 1.5, 1.5, false},   {"one_1_9x", 1.9, 1.9, false},
    {"one_2_2x", 2.2, 2.2, false},   {"one_2_5x", 2.5, 2.5, false},   {"one_3_5x", 3.5, 3.5, false},
    {"one_5x", 5, 5, false},         {"one_10x", 10, 10, false},      {"all_1_2x", 1.2, 1.2, true},
    {"all_1_25x", 1.25, 1.25, true}, {"all_1_5x", 1.5, 1.5, true},    {"all_1_9x", 1.9, 1.9, true},
    {"all_2_2x", 2.2, 2.2, true},    {"all_2_5x", 2.5, 2.5, true},    {"all_3_5x", 3.5, 3.5, true},
    {"all_5x", 5, 5, true},          {"all_10x", 10, 10, true, false}, {"all_random_0_5_to_3_5x", 0.5, 3.5, true},
};

class InOrderLateSlaveTest : public WorkerFixture, public ::testing::WithParamInterface<Lateness> {
protected:
    void SetUp() override
    {
        for (int r = 0; r < kRegisters; ++r)
            slave.SetRegister(r, ValueOf(r));
        StartWorker(slave.PortPath());
        const ComSetup setup = UsePlainWords(30); // short, so that the late cycles take seconds, not minutes
        const Lateness lateness = GetParam();
        slave.SetQueuedReplyDelay([this, setup, lateness](int function, int address, int count) {
            const bool lateOne = function == 3 && address == kLateBlock.address && count == kLateBlock.count;
            if (!late || !(lateness.everyBlock || lateOne))
                return kTurnaround;
            const double factor =
                lateness.to > lateness.from ? std::uniform_real_distribution(lateness.from, lateness.to)(random) : lateness.from;
            const auto wait = microseconds(TransferTimeout(setup, 5 + 2 * static_cast<std::size_t>(count)));
            return microseconds(static_cast<long>(static_cast<double>(wait.count()) * factor));
        });
    }

    struct Cycle {
        unsigned checked = 0; // value words the cycle stored
        unsigned wrong = 0;   // of them, under another register
        bool whole = false;   // every read answered
    };

    Cycle OneCycle()
    {
        Cycle cycle;
        ResetPlan(&pollPlan);
        for (const Block& block : kBlocks)
            Append(pollPlan, CMD_READ_REGISTERS, block.address, block.count);
        pollPlan.values.fill(kUnread);
        EXPECT_TRUE(Run(pollPlan));
        cycle.whole = pollPlan.failedCount == 0;
        for (unsigned i = 0; i < pollPlan.requestCount; ++i)
            for (unsigned k = 0; k < pollPlan.count[i]; ++k) {
                const std::uint16_t found = pollPlan.values[pollPlan.valueIndex[i] + k];
                if (found == kUnread)
                    continue;
                ++cycle.checked;
                if (found != ValueOf(pollPlan.address[i] + static_cast<int>(k))) {
                    ++cycle.wrong;
                    ADD_FAILURE() << "register " << pollPlan.address[i] + k << " got " << found;
                }
            }
        return cycle;
    }

    static constexpr int kRegisters = 1600;
    LibmodbusSlave slave{17, kRegisters};
    std::atomic<bool> late{false};
    std::mt19937 random{20261216}; // drawn on the slave's thread only
};

TEST_P(InOrderLateSlaveTest, NoValueIsStoredUnderAnotherRegisterAndThePollComesBack)
{
    // A few cycles, or a few seconds of them where the lateness makes each long.
    constexpr int kLeastCycles = 2;
    constexpr int kMostCycles = 40;
    constexpr auto kLatePhase = std::chrono::milliseconds(1500);
    constexpr int kRecoveryCycles = 30;

    late = true;
    Cycle total;
    int cycles = 0;
    const auto start = std::chrono::steady_clock::now();
    while (cycles < kMostCycles && (cycles < kLeastCycles || std::chrono::steady_clock::now() - start < kLatePhase)) {
        const Cycle c = OneCycle();
        total.checked += c.checked;
        total.wrong += c.wrong;
        ++cycles;
    }

    late = false;
    int recoveredAfter = 0;
    bool whole = false;
    while (!whole && recoveredAfter < kRecoveryCycles) {
        const Cycle c = OneCycle();
        total.wrong += c.wrong;
        whole = c.whole;
        ++recoveredAfter;
    }
    std::cout << "[ figures  ] " << GetParam().name << ": " << cycles << " late cycles, " << total.checked
              << " values checked, " << total.wrong << " wrong; whole again at recovery cycle " << recoveredAfter
              << "\n";
    EXPECT_EQ(total.wrong, 0u);
    if (GetParam().read) {
        EXPECT_GT(total.checked, 0u) << "nothing read while the device was late";
    }
    EXPECT_TRUE(whole) << "no whole cycle in " << kRecoveryCycles << " after the device answered in time again";
}

INSTANTIATE_TEST_SUITE_P(Lateness, InOrderLateSlaveTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Lateness>& info) { return std::string(info.param.name); });

// Long runs that give the figures of a late device: what is read in a minute
// while one block is late, and in 40 s while every request is a little late.
// They take minutes, so they run only when asked for:
//   KANTRELO_LINK_FIGURES=1 build/dev/bin/test_comm --gtest_filter='*LateLinkFigures*'
// Wrong values fail them whenever they run.
struct Figure {
    const char* name;
    double lateness;     // times the wait
    int lateBlock;       // index in kBlocks; -1: every request
    int seconds;
};

std::ostream& operator<<(std::ostream& out, const Figure& r) { return out << r.name; }

class LateLinkFiguresTest : public WorkerFixture, public ::testing::WithParamInterface<Figure> {
protected:
    void SetUp() override
    {
        if (std::getenv("KANTRELO_LINK_FIGURES") == nullptr)
            GTEST_SKIP() << "set KANTRELO_LINK_FIGURES to run";
        for (int r = 0; r < kRegisters; ++r)
            slave.SetRegister(r, ValueOf(r));
        StartWorker(slave.PortPath());
        const ComSetup setup = UsePlainWords(30);
        const Figure run = GetParam();
        slave.SetQueuedReplyDelay([setup, run](int function, int address, int count) {
            const bool late = function == 3 && (run.lateBlock < 0 || address == kBlocks[run.lateBlock].address);
            if (!late)
                return kTurnaround;
            const auto wait = microseconds(TransferTimeout(setup, 5 + 2 * static_cast<std::size_t>(count)));
            return microseconds(static_cast<long>(static_cast<double>(wait.count()) * run.lateness));
        });
    }
    static constexpr int kRegisters = 1600;
    LibmodbusSlave slave{17, kRegisters};
};

TEST_P(LateLinkFiguresTest, ReadsWhatTheDeviceAllows)
{
    const Figure run = GetParam();
    int cycles = 0;
    int whole = 0;
    int promptWhole = 0; // cycles with every block but the late one read
    int reads = 0;       // requests answered
    unsigned checked = 0;
    unsigned wrong = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(run.seconds);
    while (std::chrono::steady_clock::now() < end) {
        ResetPlan(&pollPlan);
        for (const Block& block : kBlocks)
            Append(pollPlan, CMD_READ_REGISTERS, block.address, block.count);
        pollPlan.values.fill(kUnread);
        ASSERT_TRUE(Run(pollPlan));
        ++cycles;
        bool prompt = true;
        for (unsigned i = 0; i < pollPlan.requestCount; ++i) {
            reads += pollPlan.result[i] == MODBUS_OK ? 1 : 0;
            if (static_cast<int>(i) != run.lateBlock)
                prompt = prompt && pollPlan.result[i] == MODBUS_OK;
            for (unsigned k = 0; k < pollPlan.count[i]; ++k) {
                const std::uint16_t found = pollPlan.values[pollPlan.valueIndex[i] + k];
                if (found == kUnread)
                    continue;
                ++checked;
                if (found != ValueOf(pollPlan.address[i] + static_cast<int>(k)))
                    ++wrong;
            }
        }
        whole += pollPlan.failedCount == 0 ? 1 : 0;
        promptWhole += prompt ? 1 : 0;
    }
    const std::optional<ModbusMaster::LateReplyTally> tally = master.TakeLateReplyTally();
    std::cout << "[ figures  ] " << run.name << " in " << run.seconds << " s: " << cycles << " cycles, " << whole
              << " whole, " << promptWhole << " with every prompt block read; " << reads << " reads; " << wrong
              << " wrong of " << checked << " values; largest lateness "
              << (tally ? tally->largestLatenessMs : 0u) << " ms\n";
    EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(Runs, LateLinkFiguresTest,
                         ::testing::Values(Figure{"block_750_2_5x", 2.5, 3, 60}, Figure{"block_750_3_5x", 3.5, 3, 60},
                                           Figure{"every_request_1_2x", 1.2, -1, 40}),
                         [](const ::testing::TestParamInfo<Figure>& info) { return std::string(info.param.name); });

} // namespace
