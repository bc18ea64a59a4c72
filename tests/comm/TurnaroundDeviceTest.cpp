// A device with a fixed turnaround that answers one request far too late, on
// a fake line that keeps time of its own, so every run goes the same way: it
// answers every attempt it received, in order, so after the late one each of
// its answers would be one request behind for good. No value is ever stored
// under another register, and the poll comes back to whole cycles.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <iostream>

#include "comm/ISerialConnection.h"
#include "comm/ModbusCrc.h"
#include "comm/ModbusMaster.h"
#include "comm/PlanStep.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr std::uint8_t kSlave = 17;
constexpr std::uint16_t ValueOf(int reg) { return static_cast<std::uint16_t>(0x3000 + reg * 5); }
constexpr std::uint16_t kUnread = 0xFFFF;

// Register reads only. Time moves when the master waits on the line: a read
// takes until its bytes have come or its time-out has run out.
class TurnaroundDevice : public ISerialConnection {
public:
    // How long the device takes to answer the nth request (from 0), of `count` registers from `start`.
    using Turnaround = std::function<microseconds(int n, int start, int count)>;
    explicit TurnaroundDevice(Turnaround turnaround) : turnaround_(std::move(turnaround)) {}

    Clock::time_point Now() const { return now_; }


    void PurgeInput() override
    {
        while (!line_.empty() && line_.front().at <= now_)
            line_.pop_front();
    }
    std::size_t Write(std::span<const std::uint8_t> bytes, milliseconds) override
    {
        const int n = received_++;
        if (bytes.size() != 8 || bytes[0] != kSlave || bytes[1] != 0x03 || !HasValidModbusCrc(bytes))
            return bytes.size();
        const int start = bytes[2] << 8 | bytes[3];
        const int count = bytes[4] << 8 | bytes[5];
        std::vector<std::uint8_t> reply{kSlave, 0x03, static_cast<std::uint8_t>(2 * count)};
        for (int k = 0; k < count; ++k) {
            reply.push_back(static_cast<std::uint8_t>(ValueOf(start + k) >> 8));
            reply.push_back(static_cast<std::uint8_t>(ValueOf(start + k) & 0xFF));
        }
        const std::uint16_t crc = CalcModbusCrc(reply);
        reply.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        reply.push_back(static_cast<std::uint8_t>(crc >> 8));
        // One at a time, in order: a request that comes while the device is
        // still answering the one before gets its turnaround after that.
        Clock::time_point at = std::max(now_, free_) + turnaround_(n, start, count);
        for (const std::uint8_t b : reply) {
            at += kByteTime;
            line_.push_back({b, at});
        }
        free_ = at;
        return bytes.size();
    }
    std::size_t Read(std::span<std::uint8_t> buffer, milliseconds timeout) override
    {
        const Clock::time_point deadline = now_ + timeout;
        std::size_t n = 0;
        while (n < buffer.size() && !line_.empty() && line_.front().at <= deadline) {
            now_ = std::max(now_, line_.front().at);
            buffer[n++] = line_.front().byte;
            line_.pop_front();
        }
        if (n < buffer.size())
            now_ = std::max(now_, deadline);
        return n;
    }

private:
    static constexpr microseconds kByteTime{87}; // 115200 baud
    struct Byte {
        std::uint8_t byte;
        Clock::time_point at;
    };
    Turnaround turnaround_;
    std::deque<Byte> line_;
    Clock::time_point now_{};
    Clock::time_point free_{};
    int received_ = 0;
};

struct Block {
    std::uint16_t address;
    std::uint16_t count;
};
constexpr Block kBlocks[] = {{1500, 9}, {850, 9}, {800, 9}, {750, 9}, {701, 9}, {100, 13}};

// Runs poll cycles of the blocks over the device, checking every value stored.
class PollOverDevice {
public:
    explicit PollOverDevice(TurnaroundDevice::Turnaround turnaround) : device(std::move(turnaround))
    {
        master.SetTimeSource([this] { return device.Now(); });
        link.address = kSlave;
        link.timeUnit = 1;
        link.answerTimeout = 74; // a wait of 120 ms for the nine-register blocks
    }

    // Whether every read of the cycle was answered.
    bool Cycle()
    {
        ResetPlan(&plan);
        std::uint16_t next = 0;
        for (const Block& block : kBlocks) {
            const unsigned i = plan.requestCount++;
            plan.command[i] = CMD_READ_REGISTERS;
            plan.address[i] = block.address;
            plan.count[i] = block.count;
            plan.valueIndex[i] = next;
            next = static_cast<std::uint16_t>(next + block.count);
            plan.valueIndex[i + 1] = next;
        }
        plan.values.fill(kUnread);
        StartPlan(&plan);
        while (!IsPlanIdle(&plan)) {
            const std::int16_t cursor = plan.Cursor();
            const unsigned i = static_cast<unsigned>(cursor);
            plan.result[i] = master.Perform(plan, i, device, link);
            plan.PublishCursor(AdvancePollPlan(plan, cursor, plan.result[i], counters));
        }
        for (unsigned i = 0; i < plan.requestCount; ++i)
            for (unsigned k = 0; k < plan.count[i]; ++k) {
                const std::uint16_t found = plan.values[plan.valueIndex[i] + k];
                if (found != kUnread) {
                    ++checked;
                    EXPECT_EQ(found, ValueOf(plan.address[i] + static_cast<int>(k))) << "register " << plan.address[i] + k;
                }
            }
        return plan.failedCount == 0;
    }

    TurnaroundDevice device;
    ModbusMaster master;
    ComSetup link;
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    AnswerCounters counters;
    unsigned checked = 0; // values stored, all checked
};

// How long the device takes for a reply of `count` registers: `factor` times
// the wait the master gives it.
microseconds Times(double factor, int count)
{
    return microseconds(static_cast<long>(factor * 1000 * (74 + 2 * (5 + 2 * count))));
}

TEST(TurnaroundDeviceTest, OneAnswerFarTooLateShiftsNoValue)
{
    constexpr int kLateRequest = 8; // in the second cycle
    PollOverDevice poll([](int n, int, int) { return n == kLateRequest ? microseconds(250'000) : microseconds(10'000); });
    constexpr int kCycles = 12;
    std::vector<bool> whole;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        whole.push_back(poll.Cycle());
    }
    EXPECT_TRUE(whole[0]);
    // The cycle of the late answer may lose a block; the next ones are whole.
    for (int cycle = 2; cycle < kCycles; ++cycle)
        EXPECT_TRUE(whole[cycle]) << "cycle " << cycle;
    const std::optional<ModbusMaster::LateReplyTally> tally = poll.master.TakeLateReplyTally();
    ASSERT_TRUE(tally.has_value());
    EXPECT_GE(tally->largestLatenessMs, 130u); // after its wait of 120 ms: up to 250 ms
    EXPECT_LE(tally->largestLatenessMs, 260u);
}

// Every request takes the device longer than the wait, for a while: the
// requests it has not answered yet pile up, more than there are probe lengths
// (though fewer than the attempts the master remembers). Once it is quick
// again, it works off the pile and the poll is back.
TEST(TurnaroundDeviceTest, APileOfUnansweredRequestsShiftsNoValue)
{
    bool slow = true;
    // Eight times the wait for the reply's length: later than the master
    // listens for a late answer, so that the requests do pile up.
    const auto slowFor = [](int count) { return microseconds(8000 * (74 + 2 * (5 + 2 * count))); };
    PollOverDevice poll([&](int, int, int count) { return slow ? slowFor(count) : microseconds(10'000); });
    constexpr int kSlowCycles = 8;
    for (int cycle = 0; cycle < kSlowCycles; ++cycle) {
        SCOPED_TRACE(cycle);
        poll.Cycle();
    }
    const std::optional<ModbusMaster::LateReplyTally> tally = poll.master.TakeLateReplyTally();
    ASSERT_TRUE(tally.has_value());
    EXPECT_GT(tally->largestLatenessMs, 120u);
    EXPECT_GT(tally->outOfStepFailures, 0u);

    slow = false;
    int cycles = 0;
    while (!poll.Cycle() && cycles < 50)
        ++cycles;
    EXPECT_LT(cycles, 50) << "no whole cycle once the device was quick again";
    EXPECT_TRUE(poll.Cycle());
}

// A device a little slower than the wait for every request: each answer
// comes in the listen after its attempt, and is taken there, so the poll is
// whole at the pace the device allows, each request sent once, and the
// lateness is told with the time it took.
TEST(TurnaroundDeviceTest, EveryAnswerALittleLateIsRead)
{
    for (const double factor : {1.2, 1.25, 1.5}) {
        SCOPED_TRACE(factor);
        int sent = 0;
        PollOverDevice poll([&](int, int, int count) {
            ++sent;
            return Times(factor, count);
        });
        constexpr int kCycles = 10;
        for (int cycle = 0; cycle < kCycles; ++cycle)
            EXPECT_TRUE(poll.Cycle()) << "cycle " << cycle;
        EXPECT_EQ(sent, kCycles * static_cast<int>(std::size(kBlocks)));
        const std::optional<ModbusMaster::LateReplyTally> tally = poll.master.TakeLateReplyTally();
        ASSERT_TRUE(tally.has_value());
        EXPECT_GT(tally->largestLatenessMs, 120u * factor);
        EXPECT_EQ(tally->outOfStepFailures, 0u);
    }
}

// One block answered late every cycle, the others at once: the master waits
// out the lateness it measured, in the listen after the late block's attempt
// (and in a probe's listen while a send of it is still owed), so the prompt
// blocks are read in nearly every cycle, never wrongly, and retries do not
// pile up on the device.
TEST(TurnaroundDeviceTest, OneLateBlockLeavesThePromptOnesRead)
{
    constexpr std::uint16_t kLate = 750;
    for (const double factor : {2.5, 3.5}) {
        SCOPED_TRACE(factor);
        PollOverDevice poll([&](int, int start, int count) {
            return start == kLate ? Times(factor, count) : microseconds(10'000);
        });
        constexpr int kCycles = 40;
        int promptRead = 0;
        int lateRead = 0;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            lateRead += poll.Cycle() ? 1 : 0;
            bool prompt = true;
            for (unsigned i = 0; i < poll.plan.requestCount; ++i)
                prompt = prompt && (poll.plan.address[i] == kLate || poll.plan.result[i] == MODBUS_OK);
            promptRead += prompt ? 1 : 0;
        }
        std::cout << "[ figures  ] " << factor << "x: prompt blocks read in " << promptRead << " of " << kCycles
                  << " cycles, the late one too in " << lateRead << "; " << poll.checked << " values checked\n";
        EXPECT_GE(promptRead, kCycles * 3 / 4);
        EXPECT_GT(poll.checked, 0u);
    }
}

} // namespace
