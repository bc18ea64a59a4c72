// A slave that answers late, between one and two read time-outs after the
// request, on several blocks of the same length in a row: whatever it sends,
// no value is ever stored under another register.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <sstream>

#include "LibmodbusSlave.h"
#include "WorkerFixture.h"

namespace {

using std::chrono::microseconds;

// Every register holds a value of its own, none of them kUnread.
constexpr std::uint16_t ValueOf(int reg) { return static_cast<std::uint16_t>(0x1000 + reg * 3); }
constexpr std::uint16_t kUnread = 0xFFFF;

struct Block {
    std::uint16_t address;
    double lateBy; // the read time-outs the slave takes to answer in a late cycle; 0: at once
};

// Five blocks of nine registers in a row, as one of the poll plans has them.
constexpr std::array<Block, 5> kBlocks = {
    Block{1500, 0}, Block{850, 1.2}, Block{800, 1.5}, Block{750, 1.9}, Block{701, 0}};
constexpr std::uint16_t kCount = 9;

class LateReplyTest : public WorkerFixture {
protected:
    void SetUp() override
    {
        for (int r = 0; r < kRegisters; ++r)
            slave.SetRegister(r, ValueOf(r));
        StartWorker(slave.PortPath());
        const ComSetup setup = UsePlainWords(50); // short, so that a few hundred cycles take well under a minute
        const auto readTimeout = microseconds(TransferTimeout(setup, 5 + 2 * kCount));
        slave.SetReplyDelay([this, readTimeout](int function, int address, int) {
            for (const Block& block : kBlocks)
                if (late && function == 3 && address == block.address)
                    return microseconds(static_cast<long>(readTimeout.count() * block.lateBy));
            return microseconds(0);
        });
    }

    // Runs the five reads once; the values found under a register that the
    // slave holds otherwise, as "register: found" texts.
    std::string OneCycle()
    {
        ResetPlan(&pollPlan);
        for (const Block& block : kBlocks)
            Append(pollPlan, CMD_READ_REGISTERS, block.address, kCount);
        pollPlan.values.fill(kUnread);
        if (!Run(pollPlan))
            return "the cycle did not end";
        std::ostringstream wrong;
        for (unsigned i = 0; i < pollPlan.requestCount; ++i)
            for (unsigned k = 0; k < kCount; ++k) {
                const std::uint16_t found = pollPlan.values[pollPlan.valueIndex[i] + k];
                const int reg = pollPlan.address[i] + static_cast<int>(k);
                if (found != kUnread && found != ValueOf(reg))
                    wrong << reg << ": " << found << " ";
                if (pollPlan.result[i] == MODBUS_OK && found == kUnread)
                    wrong << reg << ": none though answered ";
            }
        return wrong.str();
    }

    static constexpr int kRegisters = 1600;
    LibmodbusSlave slave{17, kRegisters};
    std::atomic<bool> late{false};
};

TEST_F(LateReplyTest, NoValueIsEverStoredUnderAnotherRegister)
{
    constexpr int kCycles = 250;
    constexpr int kLateEvery = 25; // a late cycle takes seconds of time-outs: one in twenty-five
    int answeredCycles = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        late = cycle % kLateEvery == kLateEvery - 1;
        const std::string wrong = OneCycle();
        ASSERT_EQ(wrong, "") << "cycle " << cycle << (late ? ", a late one" : "");
        answeredCycles += pollPlan.failedCount == 0 ? 1 : 0;
    }
    // The late replies came after the wait (they are taken from the listen
    // after their attempt, or fail), and the line came back for the others.
    const std::optional<ModbusMaster::LateReplyTally> tally = master.TakeLateReplyTally();
    ASSERT_TRUE(tally.has_value());
    EXPECT_GT(tally->largestLatenessMs, static_cast<unsigned>(TransferTimeout(link.Settings(), 5 + 2 * kCount).count()));
    EXPECT_GT(answeredCycles, kCycles / 2);
}

} // namespace
