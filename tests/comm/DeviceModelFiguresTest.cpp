// What the link reads of a device that loses frames, answers late or sends
// garbage behind one block's answers, on the seeded device model: a poll of
// six blocks every second on the model's clock, each cycle ended as the
// worker ends it (the line heard out), counted as cycles a minute,
// whole rows a minute and, per block, the share of cycles in which it was
// current. Garbage behind one block, or one block the device is slow to
// answer, costs the others nothing, and a device late once is read at its
// present pace: tests. The figures of lossy and late devices take a few
// seconds, so they run only when asked for:
//   KANTRELO_LINK_FIGURES=1 build/dev/bin/test_comm --gtest_filter='*DeviceModelFigures*'
// Wrong values fail them whenever they run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <set>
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

// A master polling the blocks on a line to the model, as the worker does: the
// plan run request by request, then the line heard out.
class Poller {
public:
    Poller(const Behaviour& behaviour, std::uint64_t seed) : on(behaviour, seed)
    {
        for (const Block& b : kBlocks)
            on.device.AddBlock(b.address, b.count);
    }

    // One cycle; how long it took on the model's clock.
    Clock::duration Cycle(PollOutcome& out)
    {
        const Clock::time_point start = on.device.Now();
        CommunicationPlan& plan = on.plan;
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
            plan.PublishCursor(AdvancePollPlan(plan, cursor, plan.result[i], counters_));
        }
        on.master.HearLineOut(on.device);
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
        return on.device.Now() - start;
    }

    ModelLink on;

private:
    AnswerCounters counters_;
};

// Polls the blocks every second for `length` of the model's time; a cycle
// that takes longer than the interval is followed at once by the next. With
// `history`, the device first has those ways for that long, not counted.
struct History {
    Behaviour ways;
    std::chrono::seconds length;
};

PollOutcome PollFor(const Behaviour& behaviour, std::uint64_t seed, std::chrono::seconds length,
                    const std::optional<History>& history = std::nullopt, unsigned answerTimeout = 74)
{
    Poller poller(history ? history->ways : behaviour, seed);
    poller.on.link.answerTimeout = answerTimeout;
    DeviceModel& device = poller.on.device;
    PollOutcome out;
    Clock::time_point historyEnd = device.Now() + (history ? history->length : 0s);
    Clock::time_point end = historyEnd + length;
    Clock::time_point next = device.Now();
    while (device.Now() < end) {
        if (historyEnd != Clock::time_point{} && device.Now() >= historyEnd) {
            device.Ways() = behaviour;
            out = PollOutcome{};
            next = device.Now();
            end = device.Now() + length;
            historyEnd = Clock::time_point{};
        }
        if (device.Now() < next) {
            device.Idle(std::chrono::duration_cast<microseconds>(next - device.Now()));
            continue;
        }
        next += 1s;
        poller.Cycle(out);
    }
    out.sends = static_cast<long>(device.Sends().size()); // in the history too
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

// The same, right after an episode in which the device answered every frame
// late: the garbage makes the block's reply a longer frame, refused for its
// shape, which is no late reply and needs no wait for lateness.
TEST(DeviceModelPaceTest, GarbageAfterALateEpisodeCostsTheOthersNothing)
{
    Behaviour b = LossyAndLate(0, 1);
    b.garbageBehindReadsOf = 850;
    Behaviour late = LossyAndLate(0, 3);
    late.garbageBehindReadsOf = 850;
    const PollOutcome out = PollFor(b, 1, 60s, History{late, 20s});
    std::cout << "[ figures  ] garbage behind 850 after a late episode: " << out.cycles << " cycles a minute\n";
    EXPECT_EQ(out.cycles, 60);
    for (std::size_t i = 0; i < std::size(kBlocks); ++i)
        EXPECT_EQ(out.current[i], kBlocks[i].address == 850 ? 0 : out.cycles) << kBlocks[i].address;
    EXPECT_EQ(out.wrong, 0);
}

// One block that the device takes 600-700 ms to answer, past a wait of about
// 120 ms, or 700 ms within a wait of a second; in the middle of the poll or
// last. The device is read once a second, every other block current in every
// cycle: the late answer costs its own time, and the listen that ends the
// cycle lasts as the last block's answers come.
TEST(DeviceModelPaceTest, OneSlowBlockCostsTheOthersNothing)
{
    struct Case {
        const char* what;
        std::uint16_t block;
        milliseconds least, most;
        unsigned answerTimeout;
    };
    const Case cases[] = {
        {"the fifth block 600-700 ms late", 850, 600ms, 700ms, 100},
        {"the first block 600-700 ms late", 100, 600ms, 700ms, 100},
        {"the fifth block 700 ms within a wait of a second", 850, 700ms, 700ms, 1000},
        {"the first block 700 ms within a wait of a second", 100, 700ms, 700ms, 1000},
        {"the last block 700 ms within a wait of a second", 1500, 700ms, 700ms, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Behaviour b;
        b.slowReadsOf = c.block;
        b.slowReadLeast = c.least;
        b.slowReadMost = c.most;
        // The first cycles learn how late the block comes.
        const PollOutcome out = PollFor(b, 1, 60s, History{b, 10s}, c.answerTimeout);
        std::cout << "[ figures  ] " << c.what << ": " << out.cycles << " cycles a minute, " << out.rows
                  << " whole\n";
        EXPECT_EQ(out.cycles, 60);
        for (std::size_t i = 0; i < std::size(kBlocks); ++i)
            EXPECT_EQ(out.current[i], out.cycles) << kBlocks[i].address;
        EXPECT_EQ(out.wrong, 0);
    }
}

// A device late on every answer for a while, then prompt again: once it has
// answered in step and in time for a few cycles, a cycle takes as long as on
// a device that was never late, and so does one that loses a frame: the
// lateness it had is forgotten, not waited for. The listen that ends a cycle
// lasts about a turnaround, whatever the wait.
TEST(DeviceModelPaceTest, ADeviceLateOnceIsReadAtItsPresentPace)
{
    Behaviour prompt;
    prompt.promptLeast = prompt.promptMost = 5ms;
    Behaviour late = prompt;
    late.lateChance = 1;
    late.lateLeastWaits = 2;
    late.lateMostWaits = 3;
    struct Pace {
        Clock::duration whole{};
        Clock::duration lost{}; // a cycle whose third frame the device did not hear
        Clock::duration lastRead{}; // of a whole cycle, its last request to its answer's end
        Clock::duration listen{};   // from that answer's end to the cycle's end
    };
    const auto paceOf = [&](Poller& poller) {
        PollOutcome out;
        for (int n = 0; n < 10; ++n)
            poller.Cycle(out);
        Pace pace;
        pace.whole = poller.Cycle(out);
        const DeviceModel& device = poller.on.device;
        pace.lastRead = device.Answers().back().end - device.Sends().back().start;
        pace.listen = device.Now() - device.Answers().back().end;
        poller.on.device.SetFate(poller.on.device.Sends().size() + 2, {.unheard = true});
        pace.lost = poller.Cycle(out);
        EXPECT_EQ(out.wrong, 0);
        return pace;
    };
    Poller fresh(prompt, 4);
    const Pace never = paceOf(fresh);
    Poller once(late, 4);
    PollOutcome episode;
    for (int n = 0; n < 10; ++n)
        once.Cycle(episode);
    once.on.device.Ways() = prompt;
    const Pace after = paceOf(once);
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::cout << "[ figures  ] a cycle never late / late before: " << ms(never.whole) << " / " << ms(after.whole)
              << " ms; with a frame lost: " << ms(never.lost) << " / " << ms(after.lost) << " ms\n";
    EXPECT_LE(ms(after.whole), ms(never.whole) * 1.1);
    EXPECT_LE(ms(after.lost), ms(never.lost) * 1.1);
    // On a line that shows no copies, the listen that ends a cycle lasts
    // until the first byte of an answer a copy may have displaced would have
    // come (5 ms and the request on the line, an eighth more, and the whole
    // milliseconds the listen is timed in), not a whole answer longer.
    std::cout << "[ figures  ] the listen ending a cycle, never late / late before: " << ms(never.listen) << " / "
              << ms(after.listen) << " ms, after a last read of " << ms(never.lastRead) << " / "
              << ms(after.lastRead) << " ms\n";
    EXPECT_LE(ms(never.listen), 7.0);
    EXPECT_LE(ms(after.listen), 7.0);
}

// A device whose first byte would come within the pause after its answer
// plus a millisecond: the pause heard quiet after the answer counts towards
// the closing listen, which lasts only what is left of it (it lasted a whole
// pause more, 2 ms on every such run, a page click's share of it).
TEST(DeviceModelPaceTest, AClosingListenShorterThanThePauseAddsNoPause)
{
    Behaviour prompt;
    prompt.promptLeast = prompt.promptMost = 2000us;
    Poller poller(prompt, 4);
    PollOutcome out;
    for (int n = 0; n < 10; ++n)
        poller.Cycle(out);
    const DeviceModel& device = poller.on.device;
    const auto listen = std::chrono::duration<double, std::milli>(device.Now() - device.Answers().back().end).count();
    std::cout << "[ figures  ] the listen ending a cycle: " << listen << " ms\n";
    EXPECT_EQ(out.wrong, 0);
    EXPECT_LE(listen, 3.0) << "the 2 ms pause and at most the one millisecond left";
}

// A line that hands on answers whole at their end, always or now and then
// (an adapter's buffer): the first byte is seen with the last. A second
// device answers one read of a block just before the device, holding other
// registers' values, and it comes whole; the device's own answer comes its
// turnaround after the line is free again. The closing listen, timed by the
// block's first bytes as this line handed them on, hears it: the run is not
// shown as read. (Timed from the line's pace, a character time a byte back
// from each answer's end, or with a whole answer taken for a late wake of
// the program and timed so, the listen ended before it, and the second
// device's values were shown.)
TEST(DeviceModelPaceTest, ALineThatHandsOnWholeFramesIsTimedAsItHandsThemOn)
{
    struct Case {
        const char* name;
        bool (*whole)(int run); // the run's answer comes whole
    };
    constexpr int kRunsBefore = 10;
    const Case cases[] = {
        {"always whole", [](int) { return true; }},
        {"paced, then whole", [](int run) { return run >= kRunsBefore - 1; }},
        {"now whole, now paced", [](int run) { return run % 2 == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Behaviour ways;
        ways.promptLeast = ways.promptMost = 2000us;
        ways.copyFromSecondDevice = true;
        ModelLink on(ways, 5);
        DeviceModel& device = on.device;
        int runs = 0;
        const auto run = [&] {
            device.Ways().wholeFrames = c.whole(runs++);
            on.PlanOne(CMD_READ_REGISTERS, 100, 9);
            on.plan.values.fill(kUnread);
            const ModbusResult result = on.Perform();
            on.master.HearLineOut(device);
            return result;
        };
        // The last answer before is sent again by the second device 30 ms
        // after it ended, and the next run begins 1 ms before that: the
        // copy comes before the device would answer.
        DeviceModel::Fate copied;
        copied.copyAfter = 30ms;
        device.SetFate(kRunsBefore - 1, copied);
        while (runs < kRunsBefore)
            ASSERT_EQ(run(), MODBUS_OK);
        const Clock::time_point nextRun = device.Answers().back().end + 29ms;
        ASSERT_LT(device.Now(), nextRun);
        device.Idle(std::chrono::duration_cast<microseconds>(nextRun - device.Now()));
        ASSERT_TRUE(c.whole(runs));
        const std::uint64_t undrawnBefore = on.master.UndrawnAnswers();
        ASSERT_EQ(run(), MODBUS_OK) << "the second device's answer taken";
        ASSERT_EQ(device.CopiesSent(), 1);
        EXPECT_NE(RegisterOf(on.plan.values[0]), 100);
        EXPECT_GT(on.master.UndrawnAnswers(), undrawnBefore) << "the device's own answer heard: the run not shown";
    }
}

// A device slow for a while (every answer 250 ms after its request, within
// a wait of a second), then prompt: the reads of blocks it was never asked
// for, each a run of its own as an image read's sections are, end with a
// listen of at most 20 ms past their values, not the slow pace of the device
// again, although the device's pace judges a frame timed only a few times.
TEST(DeviceModelPaceTest, NewBlocksAfterASlowEpisodeListenBoundedly)
{
    Behaviour slow;
    slow.promptLeast = slow.promptMost = 250ms;
    ModelLink on(slow, 5);
    on.link.answerTimeout = 1000;
    const auto run = [&](std::uint16_t address) {
        on.PlanOne(CMD_READ_REGISTERS, address, 9);
        on.plan.values.fill(0);
        EXPECT_EQ(on.Perform(), MODBUS_OK);
        on.master.HearLineOut(on.device);
        return on.device.Now() - on.device.Answers().back().end;
    };
    for (int n = 0; n < 8; ++n)
        run(100);
    Behaviour prompt = slow;
    prompt.promptLeast = prompt.promptMost = 5ms;
    on.device.Ways() = prompt;
    for (std::uint16_t address = 400; address < 400 + 6 * 9; address += 9) {
        const Clock::duration listen = run(address);
        EXPECT_LE(listen, 23ms) << "block " << address;
        EXPECT_EQ(RegisterOf(on.plan.values[0]), address);
        // The block read all through the slow while was slow as the whole
        // device was, not by itself: it is heard at the device's pace now
        // (its own would listen some 275 ms), from the third answer on.
        if (address == 409) {
            EXPECT_LE(run(100), 53ms) << "the block read while the device was slow";
            EXPECT_EQ(RegisterOf(on.plan.values[0]), 100);
        }
    }
}

// A prompt device read at the top of the answer time-out's range answers
// one request slower than its usual turnaround, as a busy machine's late
// wake-up makes any answer look: that run's closing listen, which must hear
// the device's own answer where the slow one was a copy, lasts a second (or
// a few times that answer's delay), not the minute of the wait.
TEST(DeviceModelPaceTest, AnAnswerSlowOnceAtTheLongestWaitCostsASecondNotTheWait)
{
    Behaviour prompt;
    prompt.promptLeast = prompt.promptMost = 5ms;
    ModelLink on(prompt, 3);
    on.link.answerTimeout = 65535;
    const auto run = [&] {
        on.PlanOne(CMD_READ_REGISTERS, 100, 9);
        EXPECT_EQ(on.Perform(), MODBUS_OK);
        on.master.HearLineOut(on.device);
        return on.device.Now() - on.device.Answers().back().end;
    };
    for (int n = 0; n < 8; ++n)
        run();
    on.device.SetFate(on.device.Sends().size(), {.turnaround = 80ms});
    const Clock::duration listen = run();
    EXPECT_GE(listen, 900ms) << "shorter than the second kept for a device's own answer";
    EXPECT_LE(listen, 1100ms) << std::chrono::duration_cast<milliseconds>(listen).count() << " ms";
    EXPECT_LE(run(), 53ms);
}

// One block read a run, as a page click reads it, from a device that
// answers now and then past the wait (about 120 ms): a late answer that its
// own attempt's listen takes has come at the pace of a device that answers
// late, and the run's closing listen costs it no more than a prompt answer
// (it listened out a whole wait after such values: a device late in three
// answers of ten read at 0.7 of its pace). With a 400 ms answer before it,
// the listen awaits that lateness, so the answer is its attempt's.
TEST(DeviceModelPaceTest, ALateAnswerTakenByItsAttemptCostsTheClosingListenNothing)
{
    struct Case {
        const char* what;
        std::optional<milliseconds> lateBefore;
        milliseconds late;
    };
    const Case cases[] = {
        {"150 ms, the first late answer", std::nullopt, 150ms},
        {"150 ms after one 400 ms late", 400ms, 150ms},
        {"400 ms after one 400 ms late", 400ms, 400ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelLink on(Behaviour{}, 7);
        DeviceModel& device = on.device;
        // The block read as the worker reads it, up to three attempts; how
        // long the closing listen took.
        const auto run = [&] {
            on.PlanOne(CMD_READ_REGISTERS, 100, 9);
            on.plan.values.fill(kUnread);
            ModbusResult result = MODBUS_NO_REPLY;
            for (int attempt = 0; attempt < 3 && result != MODBUS_OK; ++attempt)
                result = on.Perform();
            EXPECT_EQ(result, MODBUS_OK);
            EXPECT_EQ(RegisterOf(on.plan.values[0]), 100);
            const Clock::time_point start = device.Now();
            on.master.HearLineOut(device);
            return device.Now() - start;
        };
        for (int n = 0; n < 8; ++n)
            run();
        if (c.lateBefore) {
            device.SetFate(device.Sends().size(), {.turnaround = *c.lateBefore});
            run();
            for (int n = 0; n < 8; ++n)
                run();
        }
        const std::size_t sends = device.Sends().size();
        device.SetFate(sends, {.turnaround = c.late});
        const Clock::duration listen = run();
        EXPECT_EQ(device.Sends().size(), sends + 1) << "taken by its own attempt";
        EXPECT_LE(listen, 20ms) << std::chrono::duration_cast<milliseconds>(listen).count() << " ms";
    }
}

// A line to the model whose reader a busy machine wakes late: every n-th
// read that gets bytes returns `stall` after they came, the worker having
// waited that long for a processor, as the stall source tells.
class StallingLine : public ISerialConnection {
public:
    explicit StallingLine(DeviceModel& device) : device_(device) {}
    void PurgeInput() override { device_.PurgeInput(); }
    std::size_t Write(std::span<const std::uint8_t> bytes, milliseconds timeout) override
    {
        return device_.Write(bytes, timeout);
    }
    std::size_t Read(std::span<std::uint8_t> buffer, milliseconds timeout) override
    {
        const std::size_t n = device_.Read(buffer, timeout);
        if (n > 0 && every > 0 && ++reads_ % every == 0) {
            device_.Idle(stall);
            stalled += stall;
        }
        return n;
    }
    int every = 0;
    microseconds stall{30000};
    Clock::duration stalled{};

private:
    DeviceModel& device_;
    int reads_ = 0;
};

// A prompt device (3-15 ms) read one block a run, on a machine that wakes
// the worker 30 ms late for one read in three that get bytes (for a first
// byte, or for the rest of an answer): the closing listens last no longer in
// all than where it never does, and every value is the block's own. The
// program's own stalls are not the device's pace. (Timed as read, the
// stalled first bytes became the block's slowest, and every run listened
// some 30 ms more.)
TEST(DeviceModelPaceTest, TheProgramsOwnStallsLengthenNoClosingListen)
{
    const auto listens = [](int every) {
        ModelLink on(Behaviour{}, 9);
        StallingLine line(on.device);
        line.every = every;
        on.master.SetStallSource([&line] { return line.stalled; });
        Clock::duration total{};
        for (int n = 0; n < 40; ++n) {
            on.PlanOne(CMD_READ_REGISTERS, 100, 9);
            on.plan.values.fill(kUnread);
            EXPECT_EQ(on.master.Perform(on.plan, 0, line, on.link), MODBUS_OK);
            EXPECT_EQ(RegisterOf(on.plan.values[0]), 100);
            const Clock::time_point start = on.device.Now();
            on.master.HearLineOut(line);
            total += on.device.Now() - start;
            on.device.Idle(10ms);
        }
        return std::chrono::duration_cast<milliseconds>(total);
    };
    const milliseconds idle = listens(0);
    const milliseconds busy = listens(3);
    EXPECT_LE(busy, idle + 40ms) << busy.count() << " ms against " << idle.count() << " ms on an idle machine";
}

// One block polled alone once a second from a device that answers its every
// frame this late (after the answer before it, where that ended later), then
// that late: the tally tells the device's turnaround from the send it
// answers, the largest and the latest, so that a wait set from either reads
// the device; re-sends of the block go out in between, and the first answer
// comes after the block's third send.
TEST(DeviceModelLatenessTest, TheFigureToldIsTheDevicesOwnTurnaround)
{
    struct Episode {
        milliseconds first;
        milliseconds then;
    };
    for (const Episode e : {Episode{3000ms, 3000ms}, Episode{700ms, 300ms}, Episode{300ms, 700ms},
                            Episode{2500ms, 2500ms}, Episode{1000ms, 175ms}}) {
        SCOPED_TRACE(e.first.count());
        SCOPED_TRACE(e.then.count());
        Behaviour b;
        b.lateChance = 1;
        b.lateTurnaround = e.first;
        ModelLink on(b, 1);
        on.PlanOne(CMD_READ_REGISTERS, 750, 9);
        AnswerCounters counters;
        const auto pollFor = [&](std::chrono::seconds length) {
            const Clock::time_point end = on.device.Now() + length;
            for (Clock::time_point next = on.device.Now(); on.device.Now() < end; next += 1s) {
                if (on.device.Now() < next)
                    on.device.Idle(std::chrono::duration_cast<microseconds>(next - on.device.Now()));
                StartPlan(&on.plan);
                while (!IsPlanIdle(&on.plan)) {
                    const std::int16_t cursor = on.plan.Cursor();
                    on.plan.result[0] = on.Perform(static_cast<unsigned>(cursor));
                    on.plan.PublishCursor(AdvancePollPlan(on.plan, cursor, on.plan.result[0], counters));
                }
            }
        };
        const auto within = [](unsigned told, milliseconds late) {
            const long ms = static_cast<long>(told);
            return ms >= late.count() * 97 / 100 && ms <= late.count() * 103 / 100;
        };
        if (e.first < 1s) {
            // The first answer comes in the cycle, while re-sends of its frame are owed.
            pollFor(1s);
            const std::optional<ModbusMaster::LateReplyTally> first = on.master.TakeLateReplyTally();
            ASSERT_TRUE(first.has_value());
            EXPECT_PRED2(within, first->latestLatenessMs, e.first);
            std::cout << "[ figures  ] the first answer, " << e.first.count() << " ms late: told " << first->latestLatenessMs
                      << " ms\n";
        }
        pollFor(30s);
        on.device.Ways().lateTurnaround = e.then;
        pollFor(30s);
        const std::optional<ModbusMaster::LateReplyTally> tally = on.master.TakeLateReplyTally();
        ASSERT_TRUE(tally.has_value());
        EXPECT_PRED2(within, tally->largestLatenessMs, std::max(e.first, e.then));
        EXPECT_PRED2(within, tally->latestLatenessMs, e.then);
        std::cout << "[ figures  ] " << e.first.count() << " then " << e.then.count() << " ms late: told largest "
                  << tally->largestLatenessMs << " ms, latest " << tally->latestLatenessMs << " ms (wait "
                  << tally->latestWaitMs << " ms), " << on.device.Sends().size() << " frames sent, "
                  << on.device.Collisions() << " collisions\n";
    }
}

// One block polled alone once a second from a device that answers it 300 ms
// after its send, against a wait of about 100 ms. Once, the program wakes up
// 1.5 s late from the wait of a send (a busy machine) and finds the answer
// waiting: when it came is not known, so no figure is told of it, and the
// figures told (the largest and the latest) stay the device's own.
TEST(DeviceModelLatenessTest, AStallOfTheProgramIsNeverToldAsTheDevicesLateness)
{
    Behaviour b;
    b.lateChance = 1;
    b.lateTurnaround = 300ms;
    ModelLink on(b, 1);
    on.link.answerTimeout = 100;
    on.PlanOne(CMD_READ_REGISTERS, 750, 9);
    AnswerCounters counters;
    const auto cycles = [&](int n) {
        for (int k = 0; k < n; ++k) {
            const Clock::time_point next = on.device.Now() + 1s;
            StartPlan(&on.plan);
            while (!IsPlanIdle(&on.plan)) {
                const std::int16_t cursor = on.plan.Cursor();
                on.plan.result[0] = on.Perform(static_cast<unsigned>(cursor));
                on.plan.PublishCursor(AdvancePollPlan(on.plan, cursor, on.plan.result[0], counters));
            }
            on.master.HearLineOut(on.device);
            if (on.device.Now() < next)
                on.device.Idle(std::chrono::duration_cast<microseconds>(next - on.device.Now()));
        }
        return on.master.TakeLateReplyTally();
    };
    const auto within = [](unsigned told) { return told >= 291 && told <= 309; };
    for (const bool stall : {false, true}) {
        SCOPED_TRACE(stall ? "after a stall" : "before");
        if (stall)
            on.device.StallAfterAnEmptyWait(1500ms);
        const std::optional<ModbusMaster::LateReplyTally> tally = cycles(5);
        ASSERT_TRUE(tally.has_value());
        EXPECT_PRED1(within, tally->largestLatenessMs);
        EXPECT_PRED1(within, tally->latestLatenessMs);
    }
}

// One block polled every second for a minute on a line with line noise,
// against a wait of about 100 ms: how many cycles were read, and how late the
// device was told (the largest and the latest figures).
struct NoisyMinute {
    int read = 0;
    std::set<int> results;
    unsigned largest = 0, latest = 0;
};

NoisyMinute PollOneBlockForAMinute(ModelLink& on, const std::function<void(int)>& beforeCycle = {})
{
    on.link.answerTimeout = 100;
    on.PlanOne(CMD_READ_REGISTERS, 750, 9);
    AnswerCounters counters;
    NoisyMinute minute;
    for (int cycle = 0; cycle < 60; ++cycle) {
        const Clock::time_point next = on.device.Now() + 1s;
        StartPlan(&on.plan);
        if (beforeCycle)
            beforeCycle(cycle);
        while (!IsPlanIdle(&on.plan)) {
            const std::int16_t cursor = on.plan.Cursor();
            on.plan.result[0] = on.Perform(static_cast<unsigned>(cursor));
            on.plan.PublishCursor(AdvancePollPlan(on.plan, cursor, on.plan.result[0], counters));
        }
        on.master.HearLineOut(on.port);
        minute.read += on.plan.result[0] == MODBUS_OK ? 1 : 0;
        minute.results.insert(on.plan.result[0]);
        if (on.device.Now() < next)
            on.device.Idle(std::chrono::duration_cast<microseconds>(next - on.device.Now()));
    }
    if (const std::optional<ModbusMaster::LateReplyTally> tally = on.master.TakeLateReplyTally()) {
        minute.largest = tally->largestLatenessMs;
        minute.latest = tally->latestLatenessMs;
    }
    return minute;
}

// A stray byte on the line every 20 ms or every 50 ms, and devices of every
// pace from 2 ms to 300 ms, steady or drawn. A device does not sense the
// line before it answers, and a request needs only its own bytes and the
// silence that ends a frame to be heard: the requests go out between the
// bytes, whatever the device's pace, and a byte that spoils an answer costs
// a retry, not the cycle. A device 300 ms late is told late by its own
// figure, the noise around its answers notwithstanding.
TEST(DeviceModelLatenessTest, StrayBytesLetEveryDeviceBeReadAndItsLatenessTold)
{
    struct Device {
        const char* what;
        microseconds least, most;
    };
    const Device devices[] = {{"drawn 3-15 ms", 3ms, 15ms}, {"2 ms", 2ms, 2ms},   {"10 ms", 10ms, 10ms},
                              {"20 ms", 20ms, 20ms},        {"25 ms", 25ms, 25ms}, {"50 ms", 50ms, 50ms},
                              {"100 ms", 100ms, 100ms},     {"300 ms", 300ms, 300ms}};
    for (const milliseconds every : {20ms, 50ms})
        for (const Device& d : devices)
            for (std::uint64_t seed = 1; seed <= 5; ++seed) {
                const std::string what = std::string("a device of ") + d.what + ", a stray byte every " +
                                         std::to_string(every.count()) + " ms, seed " + std::to_string(seed);
                SCOPED_TRACE(what);
                Behaviour b;
                b.promptLeast = d.least;
                b.promptMost = d.most;
                b.strayEveryLeast = b.strayEveryMost = every;
                ModelLink on(b, seed);
                const NoisyMinute minute = PollOneBlockForAMinute(on);
                std::cout << "[ figures  ] " << what << ": " << minute.read << " cycles of 60 read, told "
                          << minute.largest << " ms late\n";
                EXPECT_GE(minute.read, 54) << "results: " << ::testing::PrintToString(minute.results);
                EXPECT_EQ(minute.results.count(MODBUS_LINE_NOT_QUIET), 0u) << "the line left room for every request";
                if (d.least >= 300ms) {
                    EXPECT_GE(minute.largest, 291u);
                    EXPECT_LE(minute.largest, 309u);
                    EXPECT_GE(minute.latest, 291u);
                    EXPECT_LE(minute.latest, 309u);
                } else if (d.most < 100ms) {
                    EXPECT_EQ(minute.largest, 0u) << "a device within its wait is never told late";
                }
            }
}

// A line that babbles (0xFF every 1 to 5 ms) for 150 ms to 3 s right after a
// request to a prompt device went out, three times a minute. The device
// answers at its pace, through the babble: a byte that meets its answer
// spoils it, and a babble too dense for a request to be heard holds the
// requests back unsent, which the window tells as the line that does not
// fall quiet. No answer is held back, so no lateness is told, however long
// the babble, and the cycles outside the babble are read.
TEST(DeviceModelLatenessTest, ABabbleIsNoLatenessOfTheDevice)
{
    for (const milliseconds babble : {150ms, 350ms, 700ms, 1500ms, 3000ms})
        for (const milliseconds every : {1ms, 2ms, 5ms, 20ms}) {
            const std::string what = "babble " + std::to_string(babble.count()) + " ms, a byte every " +
                                     std::to_string(every.count()) + " ms";
            SCOPED_TRACE(what);
            ModelLink on(Behaviour{}, 1);
            const NoisyMinute minute = PollOneBlockForAMinute(on, [&](int cycle) {
                if (cycle % 20 == 10)
                    on.device.ScheduleBabble(on.device.Now() + 1ms, babble, every);
            });
            std::cout << "[ figures  ] " << what << ": " << minute.read << " cycles of 60 read, told "
                      << minute.largest << " ms late\n";
            const int babbling = 3 * static_cast<int>(babble / 1s + 1);
            EXPECT_GE(minute.read, 60 - babbling);
            EXPECT_EQ(minute.largest, 0u) << "the noise, not the device, spoilt the answers";
        }
}

// Behind a relay that holds each answer D ms, answers pipeline: each comes D
// after its own send, whatever answers are still held before it, so an
// answer may come after a re-send, and after other answers, that went out
// after its send. With a wait of about 150 ms, one block or six polled every
// second, from a fresh start and on a link that ran prompt before: the
// figure told is the relay's hold (and the device's few ms), the largest and
// the latest; and a time-out set a little above it reads every request.
TEST(DeviceModelLatenessTest, ARelaysHoldIsToldAndATimeoutAboveItReadsTheDevice)
{
    struct Case {
        std::size_t blocks;
        milliseconds hold;
    };
    // Not one block alone 3000 ms late: its answers are found waiting at the
    // next cycle, untimed, so no unqueued figure is known, and the queued
    // ones are told short of the hold.
    const Case cases[] = {{1, 300ms},  {1, 505ms},  {1, 700ms},  {1, 1000ms},  {6, 300ms},
                          {6, 505ms},  {6, 700ms},  {6, 1000ms}, {6, 3000ms}};
    for (const auto [nBlocks, hold] : cases)
        for (const bool fresh : {true, false}) {
            SCOPED_TRACE(nBlocks);
            SCOPED_TRACE(hold.count());
            SCOPED_TRACE(fresh ? "fresh" : "running");
            Behaviour b;
            b.promptLeast = 1ms;
            b.promptMost = 2ms;
            ModelLink on(b, 1);
            on.link.answerTimeout = 100;
            AnswerCounters counters;
            // Whether every request of the cycle was read, with its own values.
            const auto cycle = [&] {
                const Clock::time_point next = on.device.Now() + 1s;
                ResetPlan(&on.plan);
                for (std::size_t k = 0; k < nBlocks; ++k)
                    on.AddRead(kBlocks[k].address, kBlocks[k].count);
                on.plan.values.fill(kUnread);
                StartPlan(&on.plan);
                while (!IsPlanIdle(&on.plan)) {
                    const std::int16_t cursor = on.plan.Cursor();
                    const auto i = static_cast<unsigned>(cursor);
                    on.plan.result[i] = on.Perform(i);
                    on.plan.PublishCursor(AdvancePollPlan(on.plan, cursor, on.plan.result[i], counters));
                }
                on.master.HearLineOut(on.device);
                bool whole = true;
                for (unsigned i = 0; i < on.plan.requestCount; ++i) {
                    whole = whole && on.plan.result[i] == MODBUS_OK;
                    for (unsigned k = 0; k < on.plan.count[i]; ++k) {
                        const std::uint16_t v = on.plan.values[on.plan.valueIndex[i] + k];
                        EXPECT_TRUE(v == kUnread || RegisterOf(v) == on.plan.address[i] + k)
                            << "register " << on.plan.address[i] + k << " holds " << RegisterOf(v) << "'s value";
                    }
                }
                if (on.device.Now() < next)
                    on.device.Idle(std::chrono::duration_cast<microseconds>(next - on.device.Now()));
                return whole;
            };
            if (!fresh) {
                for (int n = 0; n < 10; ++n)
                    EXPECT_TRUE(cycle());
                EXPECT_FALSE(on.master.TakeLateReplyTally().has_value());
            }
            on.device.Ways().relayHold = hold;
            for (int n = 0; n < 30; ++n)
                cycle();
            const std::optional<ModbusMaster::LateReplyTally> tally = on.master.TakeLateReplyTally();
            ASSERT_TRUE(tally.has_value());
            std::cout << "[ figures  ] " << nBlocks << " blocks behind a relay holding answers " << hold.count()
                      << " ms, " << (fresh ? "from a fresh start" : "on a running link") << ": told largest "
                      << tally->largestLatenessMs << " ms, latest " << tally->latestLatenessMs << " ms\n";
            const auto near = [](unsigned told, milliseconds late) {
                return static_cast<long>(told) >= late.count() && static_cast<long>(told) <= late.count() + 10;
            };
            EXPECT_PRED2(near, tally->largestLatenessMs, hold);
            EXPECT_PRED2(near, tally->latestLatenessMs, hold);
            // A time-out a little above the figure: once the answers still
            // held have come, every cycle is whole.
            on.link.answerTimeout = static_cast<std::uint16_t>(tally->latestLatenessMs + 20);
            for (int n = 0; n < 2; ++n)
                cycle();
            for (int n = 0; n < 5; ++n)
                EXPECT_TRUE(cycle()) << "cycle " << n << " with a time-out of " << on.link.answerTimeout << " ms";
        }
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

// A device late now and then answers a block 600 ms late, after its retry
// went out, and loses the retry: the values are the first attempt's, and
// the retry stays owed. The closing listen does not wait the device's
// lateness for it (300 ms a run, for an answer that never comes): the next
// run, of another block, proves the line first and reads its own values.
TEST(DeviceModelPaceTest, ARetryTheDeviceLostCostsTheClosingListenNothing)
{
    ModelLink on(Behaviour{}, 7);
    DeviceModel& device = on.device;
    const auto run = [&](unsigned start) {
        on.PlanOne(CMD_READ_REGISTERS, start, 9);
        on.plan.values.fill(kUnread);
        ModbusResult result = MODBUS_NO_REPLY;
        for (int attempt = 0; attempt < 3 && result != MODBUS_OK; ++attempt)
            result = on.Perform();
        EXPECT_EQ(result, MODBUS_OK);
        EXPECT_EQ(RegisterOf(on.plan.values[0]), start);
        const Clock::time_point began = device.Now();
        on.master.HearLineOut(device);
        return device.Now() - began;
    };
    for (int n = 0; n < 8; ++n)
        run(100);
    device.SetFate(device.Sends().size(), {.turnaround = 400ms}); // the device's lateness, taken by its attempt
    for (int n = 0; n < 4; ++n)
        run(100);
    const std::size_t sends = device.Sends().size();
    device.SetFate(sends, {.turnaround = 600ms});
    device.SetFate(sends + 1, {.unheard = true});
    const Clock::duration listen = run(100);
    ASSERT_EQ(device.Sends().size(), sends + 2) << "the retry went out";
    EXPECT_LE(listen, 20ms) << std::chrono::duration_cast<milliseconds>(listen).count() << " ms";
    run(850);
}
