// What the link reads of a device that loses frames, answers late or sends
// garbage behind one block's answers, on the seeded device model: a poll of
// six blocks every second on the model's clock, counted as cycles a minute,
// whole rows a minute and, per block, the share of cycles in which it was
// current. Garbage behind one block costs the others nothing: a test. The
// figures of lossy and late devices take a few seconds, so they run only
// when asked for:
//   KANTRELO_LINK_FIGURES=1 build/dev/bin/test_comm --gtest_filter='*DeviceModelFigures*'
// Wrong values fail them whenever they run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>

#include "ModelLink.h"

namespace {

using namespace devicemodel;
using namespace std::chrono_literals;

constexpr std::uint16_t kUnread = 0xFFFF;

struct Block {
    std::uint16_t address;
    std::uint16_t count;
};
constexpr Block kBlocks[] = {{1500, 9}, {850, 13}, {800, 9}, {750, 9}, {701, 9}, {100, 13}};

struct PollOutcome {
    int cycles = 0;
    int rows = 0; // cycles with every block current
    int wrong = 0;
    std::vector<int> current = std::vector<int>(std::size(kBlocks), 0);
    std::map<int, int> results;
    long sends = 0;
};

// Polls the blocks every second for `length` of the model's time; a cycle
// that takes longer than the interval is followed at once by the next.
PollOutcome PollFor(const Behaviour& behaviour, std::uint64_t seed, std::chrono::seconds length)
{
    ModelLink on(behaviour, seed);
    DeviceModel& device = on.device;
    CommunicationPlan& plan = on.plan;
    for (const Block& b : kBlocks)
        device.AddBlock(b.address, b.count);
    AnswerCounters counters;
    PollOutcome out;
    const Clock::time_point end = device.Now() + length;
    Clock::time_point next = device.Now();
    while (device.Now() < end) {
        if (device.Now() < next) {
            device.Idle(std::chrono::duration_cast<microseconds>(next - device.Now()));
            continue;
        }
        next += 1s;
        ResetPlan(&plan);
        for (const Block& b : kBlocks)
            on.AddRead(b.address, b.count);
        plan.values.fill(kUnread);
        StartPlan(&plan);
        while (!IsPlanIdle(&plan)) {
            const std::int16_t cursor = plan.Cursor();
            const auto i = static_cast<unsigned>(cursor);
            plan.result[i] = on.Perform(i);
            ++out.results[plan.result[i]];
            plan.PublishCursor(AdvancePollPlan(plan, cursor, plan.result[i], counters));
        }
        ++out.cycles;
        bool whole = true;
        for (unsigned i = 0; i < plan.requestCount; ++i) {
            whole = whole && plan.result[i] == MODBUS_OK;
            out.current[i] += plan.result[i] == MODBUS_OK ? 1 : 0;
            for (unsigned k = 0; k < plan.count[i]; ++k) {
                const std::uint16_t v = plan.values[plan.valueIndex[i] + k];
                out.wrong += v != kUnread && RegisterOf(v) != plan.address[i] + k ? 1 : 0;
            }
        }
        out.rows += whole ? 1 : 0;
    }
    out.sends = static_cast<long>(device.Sends().size());
    return out;
}

Behaviour LossyAndLate(double loss, double lateMost)
{
    Behaviour b;
    b.requestLossChance = loss / 2;
    b.replyLossChance = loss / 2;
    b.lateChance = lateMost > 1 ? 1 : 0;
    b.lateMostWaits = lateMost;
    return b;
}

// A device that answers the poll's blocks and refuses every other read.
Behaviour Refusing(Behaviour b)
{
    b.refuseNonBlocks = true;
    return b;
}

// Three bytes of garbage behind every answer of one block: that block fails
// every cycle, as it should, and every other block is read at the interval.
TEST(DeviceModelPaceTest, GarbageBehindOneBlockCostsTheOthersNothing)
{
    Behaviour b = LossyAndLate(0, 1);
    b.garbageBehindReadsOf = 850;
    const PollOutcome out = PollFor(b, 1, 60s);
    EXPECT_EQ(out.cycles, 60);
    for (std::size_t i = 0; i < std::size(kBlocks); ++i)
        EXPECT_EQ(out.current[i], kBlocks[i].address == 850 ? 0 : out.cycles) << kBlocks[i].address;
    EXPECT_EQ(out.wrong, 0);
}

struct FiguresCase {
    const char* name;
    Behaviour behaviour;
};

void PrintTo(const FiguresCase& c, std::ostream* os) { *os << c.name; }

class DeviceModelFiguresTest : public ::testing::TestWithParam<FiguresCase> {};

TEST_P(DeviceModelFiguresTest, ReadsWhatTheDeviceAllows)
{
    if (std::getenv("KANTRELO_LINK_FIGURES") == nullptr)
        GTEST_SKIP() << "set KANTRELO_LINK_FIGURES to run";
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const PollOutcome out = PollFor(GetParam().behaviour, seed, 120s);
        std::ostringstream perBlock;
        for (std::size_t i = 0; i < std::size(kBlocks); ++i)
            perBlock << " " << kBlocks[i].address << ":" << std::fixed << std::setprecision(0)
                     << 100.0 * out.current[i] / std::max(out.cycles, 1) << "%";
        perBlock << "; results";
        for (const auto& [r, n] : out.results)
            perBlock << " " << r << "x" << n;
        std::cout << "[ figures  ] " << GetParam().name << " seed " << seed << ": " << out.cycles / 2.0
                  << " cycles a minute, " << out.rows / 2.0 << " whole a minute, " << out.sends
                  << " frames sent; current:" << perBlock.str() << "; " << out.wrong << " wrong\n";
        EXPECT_EQ(out.wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, DeviceModelFiguresTest,
                         ::testing::Values(FiguresCase{"lost30_late1to4", LossyAndLate(0.3, 4)},
                                           FiguresCase{"late1to4", LossyAndLate(0, 4)},
                                           FiguresCase{"lost30", LossyAndLate(0.3, 1)},
                                           FiguresCase{"lost10", LossyAndLate(0.1, 1)},
                                           FiguresCase{"lost10_refusing", Refusing(LossyAndLate(0.1, 1))},
                                           FiguresCase{"lost10_late1to3", LossyAndLate(0.1, 3)},
                                           FiguresCase{"lost10_late1to3_refusing", Refusing(LossyAndLate(0.1, 3))}),
                         [](const ::testing::TestParamInfo<FiguresCase>& info) { return std::string(info.param.name); });

} // namespace
