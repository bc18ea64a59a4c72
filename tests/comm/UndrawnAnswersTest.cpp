// Answers that no request drew, from an independent libmodbus slave on a
// pseudo-terminal, through the worker: a slave that sends every reply twice
// (a few ms, or 60-120 ms, apart), one that sends one reply in ten twice, and
// a second device at the address that answers 10-40 ms after the first, with
// values of its own. A copy that comes after the next request went out has
// everything of that request's answer, and may be taken for it; but no value
// of a run ends as answered (result 0, the only values the window shows,
// stores or logs) unless it is its register's own. Once the copies stop, the
// next runs are whole again; a slave that sends each reply once never has a
// run failed for it, nor does one behind line noise or our own requests
// heard back.
//
// With KANTRELO_LINK_FIGURES set, each case runs for a minute and tells the
// runs whose answered values were wrong, and a healthy prompt slave tells how
// long a poll run takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "LibmodbusSlave.h"
#include "WorkerFixture.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr std::uint16_t ValueOf(int reg) { return static_cast<std::uint16_t>(0x2000 + reg * 7); }
constexpr std::uint16_t SecondValueOf(int reg) { return static_cast<std::uint16_t>(0x6000 + reg * 3); }
constexpr std::uint16_t kUnread = 0xFFFF;
// The slave's turnaround, as a device's: a copy may come before the answer
// of the request that follows it.
constexpr microseconds kTurnaround{8000};

struct Block {
    std::uint16_t address;
    std::uint16_t count;
};
// A poll of blocks whose replies have one length, and one of another: a copy
// is taken for whichever comes next.
constexpr Block kBlocks[] = {{1500, 9}, {850, 9}, {800, 9}, {750, 9}, {701, 9}, {100, 13}};

struct CopyCase {
    const char* name;
    double share;          // of the replies sent again
    milliseconds lagLeast; // after the reply
    milliseconds lagMost;
    bool secondDevice;
};

std::ostream& operator<<(std::ostream& out, const CopyCase& c) { return out << c.name; }

constexpr CopyCase kCases[] = {
    {"every_reply_again_5_50ms", 1, milliseconds(5), milliseconds(50), false},
    {"every_reply_again_60_120ms", 1, milliseconds(60), milliseconds(120), false},
    {"every_reply_again_2_4_waits", 1, milliseconds(250), milliseconds(500), false},
    {"one_reply_in_ten_again_5_50ms", 0.1, milliseconds(5), milliseconds(50), false},
    {"second_device_10_40ms_after", 1, milliseconds(10), milliseconds(40), true},
};

class UndrawnAnswersTest : public WorkerFixture {
protected:
    void SetUp() override
    {
        for (int r = 0; r < kRegisters; ++r) {
            slave.SetRegister(r, ValueOf(r));
            slave.SetSecondRegister(r, SecondValueOf(r));
        }
        StartWorker(slave.PortPath());
        UsePlainWords(100); // the program's own default
        slave.SetQueuedReplyDelay([](int, int, int) { return kTurnaround; });
    }

    void SendAgain(const CopyCase& c)
    {
        slave.SendAgain(
            [this, c]() -> std::optional<microseconds> {
                const std::lock_guard lock(randomMutex);
                if (std::uniform_real_distribution(0.0, 1.0)(random) >= c.share)
                    return std::nullopt;
                return microseconds(std::uniform_int_distribution<long>(c.lagLeast.count() * 1000,
                                                                        c.lagMost.count() * 1000)(random));
            },
            c.secondDevice);
    }

    struct Taken {
        bool shown = false; // some value ended answered: the window shows it
        bool wrong = false; // of them, one not its register's own
        bool whole = false; // every read answered
    };

    Taken OneRun()
    {
        Taken run;
        ResetPlan(&pollPlan);
        for (const Block& block : kBlocks)
            Append(pollPlan, CMD_READ_REGISTERS, block.address, block.count);
        pollPlan.values.fill(kUnread);
        EXPECT_TRUE(Run(pollPlan));
        run.whole = true;
        for (unsigned i = 0; i < pollPlan.requestCount; ++i) {
            if (pollPlan.result[i] != MODBUS_OK) {
                run.whole = false;
                continue;
            }
            run.shown = true;
            for (unsigned k = 0; k < pollPlan.count[i]; ++k) {
                const std::uint16_t found = pollPlan.values[pollPlan.valueIndex[i] + k];
                if (found != ValueOf(pollPlan.address[i] + static_cast<int>(k)))
                    run.wrong = true;
            }
        }
        // A consumer that asks only the count of failures takes the words
        // of a run that has none.
        EXPECT_EQ(HasPlanFailures(&pollPlan), !run.whole);
        return run;
    }

    // Every run whole, with the slave's own values: ten runs, or 120 with
    // the figures on, which tell how long a run takes.
    void ExpectEveryRunWhole(const std::string& what)
    {
        const bool figures = std::getenv("KANTRELO_LINK_FIGURES") != nullptr;
        const int runs = figures ? 120 : 10;
        std::chrono::steady_clock::duration spent{};
        for (int n = 0; n < runs; ++n) {
            const auto start = std::chrono::steady_clock::now();
            const Taken run = OneRun();
            spent += std::chrono::steady_clock::now() - start;
            EXPECT_TRUE(run.whole) << "run " << n;
            EXPECT_FALSE(run.wrong) << "run " << n;
        }
        const double meanMs = std::chrono::duration<double, std::milli>(spent).count() / runs;
        std::cout << "[ figures  ] " << what << ": " << runs << " runs of " << std::size(kBlocks) << " reads, "
                  << meanMs << " ms each on average\n";
    }

    static constexpr int kRegisters = 1600;
    LibmodbusSlave slave{17, kRegisters};
    std::mutex randomMutex;
    std::mt19937 random{20261216};
};

class UndrawnCopiesTest : public UndrawnAnswersTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(UndrawnCopiesTest, NoRunKeepsAnotherRegistersValueAndCleanRunsComeBack)
{
    const bool figures = std::getenv("KANTRELO_LINK_FIGURES") != nullptr;
    const auto length = figures ? std::chrono::seconds(60) : std::chrono::seconds(0);
    constexpr int kLeastRuns = 12;
    constexpr int kRunsToComeBack = 3;

    SendAgain(GetParam());
    int runs = 0, shown = 0, wrong = 0;
    const auto start = std::chrono::steady_clock::now();
    while (runs < kLeastRuns || std::chrono::steady_clock::now() - start < length) {
        const Taken run = OneRun();
        ++runs;
        shown += run.shown ? 1 : 0;
        wrong += run.wrong ? 1 : 0;
    }
    slave.SendAgain(nullptr);
    int after = 0;
    bool whole = false;
    while (!whole && after < kRunsToComeBack) {
        const Taken run = OneRun();
        wrong += run.wrong ? 1 : 0;
        whole = run.whole;
        ++after;
    }
    std::cout << "[ figures  ] " << GetParam().name << ": " << runs << " runs, " << shown
              << " with values shown as answered, " << wrong << " of them wrong; " << slave.CopiesSent()
              << " copies sent; whole again at run " << after << " after the copies stopped\n";
    EXPECT_GT(slave.CopiesSent(), 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(whole) << "no whole run in " << kRunsToComeBack << " after the copies stopped";
}

INSTANTIATE_TEST_SUITE_P(Copies, UndrawnCopiesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// A slave that sends each reply once: every run is whole, so a healthy line
// is never told to carry answers no request drew. With the figures on, how
// long a run takes.
TEST_F(UndrawnAnswersTest, APromptSlaveKeepsEveryRunWhole)
{
    ExpectEveryRunWhole("a prompt slave");
}

// The same slave on a line that brings more than its replies: noise just
// ahead of every reply (a zero byte, two stray bytes, a burst of up to eight
// random bytes), or of one block's replies only, or every request
// heard back at once (the echo of the reads of registers 850 and 800 is
// itself a sound frame). Every run is whole, with the slave's own values:
// nothing there is an answer no request drew. With the figures on, how long a
// run takes, to set against the prompt slave's.
struct LineCase {
    const char* name;
    LibmodbusSlave::LineBytes echo;
    LibmodbusSlave::LineBytes ahead;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }

std::vector<std::uint8_t> Itself(const std::vector<std::uint8_t>& request) { return request; }
std::vector<std::uint8_t> ZeroByte(const std::vector<std::uint8_t>&) { return {0x00}; }
// A burst of line noise: one to eight bytes of any value, drawn from a seed.
std::vector<std::uint8_t> RandomBurst(const std::vector<std::uint8_t>&)
{
    static std::mutex mutex;
    static std::mt19937 draw{74};
    const std::lock_guard lock(mutex);
    std::vector<std::uint8_t> burst(1 + draw() % 8);
    for (std::uint8_t& byte : burst)
        byte = static_cast<std::uint8_t>(draw());
    return burst;
}

const LineCase kLines[] = {
    {"zero_byte_ahead_of_every_reply", nullptr, ZeroByte},
    {"zero_byte_ahead_of_one_blocks_replies", nullptr,
     [](const std::vector<std::uint8_t>& request) {
         return request.size() >= 4 && (request[2] << 8 | request[3]) == 850 ? std::vector<std::uint8_t>{0x00}
                                                                             : std::vector<std::uint8_t>{};
     }},
    {"two_stray_bytes_ahead_of_every_reply", nullptr,
     [](const std::vector<std::uint8_t>&) { return std::vector<std::uint8_t>{0xFF, 0x5C}; }},
    {"a_burst_of_random_bytes_ahead_of_every_reply", nullptr, RandomBurst},
    {"every_request_heard_back", Itself, nullptr},
    {"every_request_heard_back_zero_byte_ahead_of_every_reply", Itself, ZeroByte},
};

class LineNoiseTest : public UndrawnAnswersTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineNoiseTest, EveryRunIsWholeWithTheSlavesOwnValues)
{
    slave.SetLineBytes(GetParam().echo, GetParam().ahead);
    ExpectEveryRunWhole(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Lines, LineNoiseTest, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

} // namespace
