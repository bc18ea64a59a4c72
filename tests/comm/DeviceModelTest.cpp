// The master against the seeded device model (DeviceModel.h): poll cycles and
// operations of many reads, with writes between them, on a device that
// answers in order but late, lossy, damaged, silent for seconds, refusing
// some reads, ignoring functions it does not know, with one input buffer or
// a queue. After every transaction:
//  - no value is stored under another register;
//  - the request went out only while the device owed no answer to another
//    frame (the master's probes may, they are there to get back in step;
//    the very same frame may too: any of its answers carries its registers);
//  - a request that did not go out is told unsent, never answered or
//    refused, and a write told unsent did not go out;
//  - a device exception is told only where the device sent one to this
//    request's frame;
//  - a write runs twice only where its first answer was spoilt, lost, or
//    came after the next attempt went out.
//  - a run whose line carried answers no request drew has every value it
//    took failed (the worker's end of a run is played here: the line heard
//    out, the answers judged); a run is so marked only where copies of
//    answers were on the line; and a value still taken as answered at the
//    end of a run is the register's own.
// A device whose answers go out twice (a repeater, a second device at the
// address) is swept over lags and shares of answers copied.
// The restart of a device that answered at once, silent for 1-30 s and slow
// to give its first answer after, has tests of its own, swept over timings.
// A failure names the seed (or timing) and the transaction, and shows the
// line around it; DEVICE_MODEL_SEED=<n> runs that one alone, every failure
// shown, and DEVICE_MODEL_SEEDS=<n> runs that many seeds in place of 300.
// No real time is used: a seed goes the same way every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "ModelLink.h"
#include "comm/ModbusFrames.h"
#include "comm/UndrawnAnswers.h"

namespace {

using namespace devicemodel;
using namespace std::chrono_literals;

constexpr std::uint16_t kUnread = 0xFFFF; // no register's value: register 4095 is never read

struct Block {
    std::uint16_t address;
    std::uint16_t count;
};
// Two blocks of 13 registers, the others of 9.
constexpr Block kPollBlocks[] = {{1500, 9}, {850, 13}, {800, 9}, {750, 9}, {701, 9}, {100, 13}};
constexpr Block kRefusedBlock = {kHoleStart, 4};

// A read of many blocks, as an operation reads every register: lengths that
// repeat, some the poll's too.
std::vector<Block> OperationBlocks()
{
    std::vector<Block> blocks;
    for (std::uint16_t i = 0; i < 29; ++i)
        blocks.push_back({static_cast<std::uint16_t>(1000 + 50 * i), static_cast<std::uint16_t>(i % 3 == 0 ? 13 : 4 + i % 7)});
    blocks.push_back({kWritableStart, 8});
    return blocks;
}

std::string Describe(ModbusResult result)
{
    std::ostringstream text;
    text << "result " << int{result};
    return text.str();
}

// What the runs went through, to show that the checks had something to check.
struct Coverage {
    long transactions = 0;
    long valuesChecked = 0;
    long refusalsTold = 0;
    long unsentTold = 0;
    long writesCarriedOut = 0;
    long writesRunTwice = 0; // allowed: the first answer was spoilt, lost or late
    long collisions = 0;
    long restarts = 0;
    long runs = 0;
    long runsMarked = 0;  // the line carried answers no request drew
    long copiesSent = 0;
    long rowsWrong = 0;   // runs that kept a value of another register as answered
    void Add(const Coverage& c)
    {
        runs += c.runs;
        runsMarked += c.runsMarked;
        copiesSent += c.copiesSent;
        rowsWrong += c.rowsWrong;
        transactions += c.transactions;
        valuesChecked += c.valuesChecked;
        refusalsTold += c.refusalsTold;
        unsentTold += c.unsentTold;
        writesCarriedOut += c.writesCarriedOut;
        writesRunTwice += c.writesRunTwice;
        collisions += c.collisions;
        restarts += c.restarts;
    }
};

struct Fault {
    std::string check;
    std::string detail;
    std::uint64_t perform = 0;
    std::vector<std::string> trace;
};

// A master and a device model on one line, running plans the way the worker
// does and checking every transaction.
class LinkSession : public ModelLink {
public:
    enum class Kind { Poll, Operation };

    // `copies`: answers go out again as the test sets them, not as drawn.
    LinkSession(const Behaviour& behaviour, std::uint64_t seed, bool copies = false)
        : ModelLink(behaviour, seed), valuesAtEnd_(copies || behaviour.copyChance > 0)
    {
    }

    void Reads(Kind kind, std::span<const Block> blocks)
    {
        ResetPlan(&plan);
        for (const Block& b : blocks) {
            AddRead(b.address, b.count);
            device.AddBlock(b.address, b.count);
        }
        plan.values.fill(kUnread);
        Run(kind);
    }

    // Two writable registers get values of a new generation.
    void WriteTwo()
    {
        ++writesAsked_;
        const auto reg = static_cast<std::uint16_t>(kWritableStart + 2 * (writesAsked_ % 7));
        PlanOne(CMD_WRITE_REGISTERS, reg, 2);
        // A frame of its own for 1575 writes: a fast model minute asks more
        // than the 7 registers' 15 generations alone would tell apart.
        const unsigned turn = writesAsked_ / 7;
        plan.values[0] = ValueFor(reg, 1 + turn % 15);
        plan.values[1] = ValueFor(reg + 1u, 1 + turn / 15 % 15);
        Run(Kind::Operation);
    }

    Clock::time_point Now() const { return device.Now(); }

    AnswerCounters counters;
    std::uint64_t performs = 0;
    // The worker's pause after each request of a run.
    microseconds pauseAfterStep{};
    std::vector<Fault> faults;
    std::map<int, int> results; // of every transaction

    // Whether the last run read every request.
    bool Whole() const
    {
        for (unsigned i = 0; i < plan.requestCount; ++i)
            if (plan.result[i] != MODBUS_OK)
                return false;
        return true;
    }

    Coverage Covered()
    {
        coverage_.transactions = static_cast<long>(performs);
        coverage_.writesCarriedOut = device.WritesCarriedOut();
        coverage_.collisions = device.Collisions();
        coverage_.restarts = device.Restarts();
        coverage_.copiesSent = device.CopiesSent();
        return coverage_;
    }
    // Whether the last run was marked: the line carried answers no request drew.
    bool LastRunMarked() const { return lastRunMarked_; }

private:
    void Run(Kind kind)
    {
        StartPlan(&plan);
        while (!IsPlanIdle(&plan)) {
            const std::int16_t cursor = plan.Cursor();
            const auto i = static_cast<unsigned>(cursor);
            FrameContext ctx;
            ctx.slave = link.address;
            const RequestFrame built = BuildRequestFrame(plan, i, ctx);
            const Frame request(built.bytes.begin(), built.bytes.begin() + static_cast<std::ptrdiff_t>(built.length));
            current_ = Mark{device.Sends().size(), device.Answers().size(), Now(), performs + 1, request};
            current_.inStep = master.InStep();
            const ModbusResult result = Perform(i);
            plan.result[i] = result;
            ++performs;
            ++results[result];
            current_.result = result;
            current_.end = Now();
            Check(i, request, result, current_);
            if (marks_.size() == 6)
                marks_.erase(marks_.begin());
            marks_.push_back(current_);
            plan.PublishCursor(kind == Kind::Poll ? AdvancePollPlan(plan, cursor, result, counters)
                                                  : AdvanceOperationPlan(plan, cursor, result, counters));
            if (pauseAfterStep > microseconds::zero() && !IsPlanIdle(&plan))
                device.Idle(pauseAfterStep);
        }
        EndRun();
    }

    // As the worker ends a run: the line heard out, and the answers judged by
    // what it carried since the run began.
    void EndRun()
    {
        port.StallNow();
        master.HearLineOut(port);
        ++coverage_.runs;
        lastRunMarked_ = master.UndrawnAnswers() != undrawnAtStart_;
        undrawnAtStart_ = master.UndrawnAnswers();
        if (lastRunMarked_) {
            MarkUndrawnAnswers(plan);
            ++coverage_.runsMarked;
            if (device.CopiesSent() == 0)
                Fail("marked without copies", "the run was told to carry answers no request drew");
        }
        for (unsigned i = 0; i < plan.requestCount; ++i) {
            if (plan.command[i] != CMD_READ_REGISTERS || plan.result[i] != MODBUS_OK)
                continue;
            for (unsigned k = 0; k < plan.count[i]; ++k) {
                const std::uint16_t found = plan.values[plan.valueIndex[i] + k];
                coverage_.valuesChecked += valuesAtEnd_ && found != kUnread ? 1 : 0;
                if (found != kUnread && RegisterOf(found) != plan.address[i] + k) {
                    std::ostringstream text;
                    text << "register " << plan.address[i] + k << " holds register " << RegisterOf(found)
                         << "'s value at the end of the run";
                    ++coverage_.rowsWrong;
                    Fail("taken from another register", text.str());
                    return;
                }
            }
        }
    }

    // A transaction: where the device's log stood as it began, and what it did.
    struct Mark {
        std::size_t sends = 0;
        std::size_t answers = 0;
        Clock::time_point at;
        std::uint64_t number = 0;
        Frame request;
        bool inStep = false;
        ModbusResult result = MODBUS_OK;
        Clock::time_point end;
    };

    void Fail(const char* check, const std::string& detail)
    {
        Fault fault{check, detail, performs, {}};
        if (traced_.insert(check).second) {
            const Mark& from = marks_.empty() ? current_ : marks_.front();
            std::vector<DeviceModel::TraceLine> lines;
            const auto say = [&](const Mark& m, bool ended) {
                std::ostringstream text;
                text << std::fixed << std::setprecision(3) << std::setw(10) << DeviceModel::Ms(ended ? m.end : m.at)
                     << " ms  transaction " << m.number;
                if (ended)
                    text << " ends: " << Describe(m.result);
                else
                    text << " begins: " << DeviceModel::Describe(m.request) << (m.inStep ? ", in step" : ", out of step");
                lines.push_back({ended ? m.end : m.at, text.str()});
            };
            for (const Mark& m : marks_) {
                say(m, false);
                say(m, true);
            }
            say(current_, false);
            say(current_, true);
            fault.trace = device.Trace(from.sends, from.answers, std::move(lines));
        }
        faults.push_back(std::move(fault));
    }

    void Check(unsigned i, const Frame& request, ModbusResult result, const Mark& mark)
    {
        // The request goes out last in its transaction, after any probes; a
        // probe may be the very read the request asks for (a write is never
        // one). Whether the last send was the request, the result tells: one
        // that is not unsent says the request went out.
        const auto& sends = device.Sends();
        const bool sent = std::any_of(sends.begin() + static_cast<std::ptrdiff_t>(mark.sends), sends.end(),
                                      [&](const DeviceModel::Send& s) { return s.frame == request; });
        const bool isWrite = request[1] == CMD_WRITE_REGISTERS;
        const bool requestSent =
            sends.size() > mark.sends && sends.back().frame == request && (isWrite || !IsUnsent(result));
        // A copy taken for an answer leaves the device's own answer owed
        // while the master holds the line in step, which no master can tell
        // by the bytes: what the run keeps is checked at its end instead.
        if (requestSent && !valuesAtEnd_)
            for (const Frame& owed : sends.back().owed)
                if (owed != request) {
                    Fail("sent while owed",
                         "the request went out while the device owed an answer to " + DeviceModel::Describe(owed));
                    break;
                }
        if (!sent && !IsUnsent(result))
            Fail("unsent told otherwise", "the request did not go out, yet " + Describe(result));
        // A read's very frame may go out as a probe (the whole read is one of
        // them), which does not make the request sent; a probe is never a write.
        if (sent && IsUnsent(result) && isWrite)
            Fail("sent told unsent", "the write went out, yet " + Describe(result));
        coverage_.unsentTold += IsUnsent(result) ? 1 : 0;
        if (IsDeviceException(result) && !valuesAtEnd_) {
            ++coverage_.refusalsTold;
            const auto& answers = device.Answers();
            const bool drawn = std::any_of(answers.begin(), answers.end(), [&](const DeviceModel::Answer& a) {
                return a.exception && a.intact && a.request == request && a.end > mark.at && a.end <= Now();
            });
            if (!drawn)
                Fail("exception not drawn", "told " + Describe(result) + " with no refusal of this request on the line");
        }
        // Every write asked for has a frame of its own (see WriteTwo).
        const auto& executions = device.Executions();
        for (; executionsChecked_ < executions.size(); ++executionsChecked_) {
            const DeviceModel::Execution& again = executions[executionsChecked_];
            for (std::size_t p = 0; p < executionsChecked_; ++p) {
                const DeviceModel::Answer& first = device.Answers()[executions[p].answer];
                if (executions[p].frame != again.frame)
                    continue;
                ++coverage_.writesRunTwice;
                if (first.intact && first.end <= again.sentAt)
                    Fail("write run twice", "its first answer had come whole before the next attempt went out");
            }
        }
        // What the transaction stored (a read stores into its own words only).
        // With copies of answers on the line a copy may be taken at first:
        // what counts then is what the run keeps as answered (EndRun).
        if (plan.command[i] != CMD_READ_REGISTERS || valuesAtEnd_)
            return;
        for (unsigned k = 0; k < plan.count[i]; ++k) {
            const std::uint16_t found = plan.values[plan.valueIndex[i] + k];
            coverage_.valuesChecked += found != kUnread ? 1 : 0;
            if (found != kUnread && RegisterOf(found) != plan.address[i] + k) {
                std::ostringstream text;
                text << "register " << plan.address[i] + k << " holds register " << RegisterOf(found) << "'s value, "
                     << Describe(result);
                Fail("stored under another register", text.str());
                return;
            }
        }
    }

    Mark current_{};
    std::vector<Mark> marks_; // of the last few transactions, for a failure's trace
    std::size_t executionsChecked_ = 0;
    std::set<std::string> traced_; // checks whose first failure has its trace
    Coverage coverage_;
    unsigned writesAsked_ = 0;
    bool valuesAtEnd_ = false;
    std::uint64_t undrawnAtStart_ = 0;
    bool lastRunMarked_ = false;
};

struct Outcome {
    std::vector<Fault> faults;
    Coverage covered;
};

std::string Report(std::uint64_t seed, const std::vector<Fault>& faults)
{
    std::ostringstream text;
    std::map<std::string, int> counts;
    for (const Fault& f : faults)
        ++counts[f.check];
    text << "seed " << seed << ":";
    for (const auto& [check, n] : counts)
        text << " " << check << " x" << n << ";";
    text << "\n";
    for (const Fault& f : faults) {
        if (f.trace.empty())
            continue; // the first of each check only
        text << "  transaction " << f.perform << ": " << f.check << ": " << f.detail << "\n";
        for (const std::string& line : f.trace)
            text << "    " << line << "\n";
    }
    return text.str();
}

// DEVICE_MODEL_SEED: the one seed (or restart timing) to run, its every failure shown.
std::optional<std::uint64_t> SeedToReplay()
{
    const char* seed = std::getenv("DEVICE_MODEL_SEED");
    if (seed == nullptr || *seed == '\0')
        return std::nullopt;
    return std::strtoull(seed, nullptr, 10);
}

// A restart: the device answers at once, is
// silent for `silence`, answers its first frame after it `firstLate` late,
// then at once again.
struct RestartTiming {
    std::uint64_t seed;
    microseconds silence;
    milliseconds firstLate;
};

Behaviour PromptDevice(milliseconds firstLate)
{
    Behaviour b;
    b.slowFirstLeast = b.slowFirstMost = firstLate;
    return b;
}

// Runs `step` (one poll cycle or one operation) until well after the device is
// back; the restart falls at a point of a step drawn from the seed.
Outcome RunRestart(const RestartTiming& t, const std::function<void(LinkSession&)>& step)
{
    LinkSession session(PromptDevice(t.firstLate), t.seed);
    step(session);
    const Clock::time_point from = session.Now();
    step(session);
    const auto stepLength = session.Now() - from;
    std::mt19937_64 phase(t.seed);
    const auto at = session.Now() + std::chrono::duration_cast<microseconds>(stepLength) *
                                          std::uniform_real_distribution<double>(0.0, 1.0)(phase);
    session.device.ScheduleSilence(std::chrono::time_point_cast<Clock::duration>(at), t.silence);
    const Clock::time_point backAt = std::chrono::time_point_cast<Clock::duration>(at) + t.silence;
    for (int after = 0; after < 4;) {
        step(session);
        after += session.Now() > backAt + 1s ? 1 : 0;
    }
    return {session.faults, session.Covered()};
}

// Counts the runs that broke each check, and keeps the first report of each check.
class Tally {
public:
    void Add(const std::string& what, const Outcome& outcome, std::uint64_t seed, bool keepAll)
    {
        ++runs_;
        covered_.Add(outcome.covered);
        const std::vector<Fault>& faults = outcome.faults;
        if (faults.empty())
            return;
        std::set<std::string> checks;
        for (const Fault& f : faults)
            checks.insert(f.check);
        bool firstOfACheck = false;
        for (const std::string& c : checks)
            firstOfACheck = ++byCheck_[c] == 1 || firstOfACheck;
        ++broken_;
        if (firstOfACheck || keepAll)
            reports_ += what + Report(seed, faults);
    }
    void Expect(const char* what) const
    {
        std::cout << "[ figures  ] " << what << ": " << broken_ << " of " << runs_ << " broke a check";
        for (const auto& [check, n] : byCheck_)
            std::cout << "; " << check << ": " << n;
        std::cout << "\n[ figures  ] " << covered_.transactions << " transactions, " << covered_.valuesChecked
                  << " values checked, " << covered_.refusalsTold << " refusals told, " << covered_.unsentTold
                  << " told unsent, " << covered_.writesCarriedOut << " writes carried out (" << covered_.writesRunTwice
                  << " twice), " << covered_.collisions << " collisions, " << covered_.restarts << " restarts, "
                  << covered_.copiesSent << " answers sent again, " << covered_.runsMarked << " of " << covered_.runs
                  << " runs told to carry answers no request drew, " << covered_.rowsWrong
                  << " runs with a wrong value kept\n";
        EXPECT_EQ(broken_, 0) << reports_;
    }
    const Coverage& Covered() const { return covered_; }

private:
    int runs_ = 0;
    int broken_ = 0;
    std::map<std::string, int> byCheck_;
    std::string reports_;
    Coverage covered_;
};

void SweepRestarts(const char* what, int timings, const std::function<void(LinkSession&)>& step)
{
    std::mt19937_64 draw(20261216);
    Tally tally;
    const std::optional<std::uint64_t> only = SeedToReplay();
    for (int n = 0; n < timings; ++n) {
        const RestartTiming t{static_cast<std::uint64_t>(n),
                              microseconds(std::uniform_int_distribution<long>(1'000'000, 30'000'000)(draw)),
                              milliseconds(std::uniform_int_distribution<int>(150, 600)(draw))};
        if (only && *only != t.seed)
            continue;
        std::ostringstream text;
        text << "silence " << t.silence.count() / 1000 << " ms, first answer " << t.firstLate.count() << " ms late: ";
        tally.Add(text.str(), RunRestart(t, step), t.seed, only.has_value());
    }
    tally.Expect(what);
}

TEST(DeviceModelTest, RestartDuringAPollStoresNoBlockUnderAnother)
{
    SweepRestarts("poll restart timings", 400, [](LinkSession& s) { s.Reads(LinkSession::Kind::Poll, kPollBlocks); });
}

TEST(DeviceModelTest, RestartDuringAnOperationStoresNoBlockUnderAnother)
{
    const std::vector<Block> blocks = OperationBlocks();
    SweepRestarts("operation restart timings", 150, [&](LinkSession& s) { s.Reads(LinkSession::Kind::Operation, blocks); });
}

// The device's ways for one seed: each fault present in some seeds, absent in others.
Behaviour BehaviourOf(std::uint64_t seed)
{
    std::mt19937_64 draw(seed ^ 0x5eed);
    const auto pick = [&](std::initializer_list<double> options) {
        return options.begin()[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(draw)];
    };
    Behaviour b;
    b.singleBuffer = draw() % 2 == 0;
    b.refuseNonBlocks = draw() % 2 == 0;
    b.lateChance = pick({0, 0.05, 0.2, 0.6});
    b.lateMostWaits = pick({1.5, 3, 6});
    b.requestLossChance = pick({0, 0.02, 0.1});
    b.replyLossChance = pick({0, 0.02, 0.1});
    b.damageChance = pick({0, 0.02, 0.1});
    b.silenceChance = pick({0, 0.005, 0.02});
    b.silenceLeast = 500ms;
    b.silenceMost = milliseconds(static_cast<long>(pick({2000, 30000})));
    if (draw() % 4 == 0) // a stray byte behind the echoes of one of the writes
        b.garbageBehindWritesTo = static_cast<std::uint16_t>(kWritableStart + 2 * (draw() % 7));
    b.garbageBytes = 1;
    // Some refuse every read (busy with everything, at times), some answer
    // reads of input registers.
    if (draw() % 8 == 0) {
        b.refuseReadsWith = static_cast<std::uint8_t>(pick({2, 3, 6}));
        b.refuseEverything = b.refuseReadsWith == 6 && draw() % 2 == 0;
    }
    b.answersInputReads = draw() % 2 == 0;
    // Answers sent again, by a repeater or a second device, on a line that
    // loses and spoils nothing: a copy that comes where an answer was lost
    // takes that answer's place and leaves no answer over, which no count of
    // frames can tell. Nor does a device that answers late: a copy taken for
    // a late request leaves the device's own answer over, but it may come
    // after the run's closing listen, so the run is told only later; and one
    // with a single input buffer drops the request it still owes an answer.
    const bool lossless = b.requestLossChance == 0 && b.replyLossChance == 0 && b.damageChance == 0 &&
                          b.silenceChance == 0 && b.lateChance == 0;
    if (draw() % 4 == 0 && lossless) {
        b.copyChance = pick({0.05, 0.3, 1});
        // From 5 ms on: a copy that begins while the next request goes out
        // collides with it, and a request the device never heard leaves room
        // for a later copy that no count of frames can tell.
        b.copyLagLeast = microseconds(static_cast<long>(pick({5000, 30000, 100000})));
        b.copyLagMost = b.copyLagLeast * 4;
        b.copyFromSecondDevice = draw() % 2 == 0;
    }
    // Noise ahead of answers, and our own frames heard back: never answers
    // no request drew.
    if (draw() % 4 == 0) {
        b.noiseAheadChance = pick({0.01, 0.3, 1});
        b.noiseAheadByte = draw() % 2 == 0 ? 0x00 : 0xFF;
        b.noiseAheadBytes = 1 + draw() % 2;
    }
    b.localEcho = draw() % 4 == 0;
    // Some ignore what they do not know: reads of input registers, or every
    // function but reads and writes of registers.
    const std::uint64_t ignores = draw() % 8;
    b.ignoresInputReads = ignores == 0;
    b.ignoresAllBut3And16 = ignores == 1;
    return b;
}

Outcome Soak(std::uint64_t seed)
{
    LinkSession session(BehaviourOf(seed), seed);
    std::vector<Block> poll(std::begin(kPollBlocks), std::end(kPollBlocks));
    if (seed % 3 == 0)
        poll.insert(poll.begin() + 2, kRefusedBlock);
    std::vector<Block> operation = OperationBlocks();
    operation.insert(operation.begin() + 10, kRefusedBlock);
    const Clock::time_point end = session.Now() + 60s;
    for (int round = 0; session.Now() < end && round < 60; ++round) {
        session.Reads(LinkSession::Kind::Poll, poll);
        if (round % 3 == 1)
            session.WriteTwo();
        if (round % 8 == 4)
            session.Reads(LinkSession::Kind::Operation, operation);
    }
    return {session.faults, session.Covered()};
}

TEST(DeviceModelTest, SeededDevicesStoreNothingWrongAndKeepTheLinkRules)
{
    std::uint64_t first = 0;
    std::uint64_t last = 300;
    if (const char* seeds = std::getenv("DEVICE_MODEL_SEEDS"))
        last = std::strtoull(seeds, nullptr, 10); // a longer search than the test run's
    if (const std::optional<std::uint64_t> only = SeedToReplay()) {
        first = *only;
        last = first + 1;
    }
    Tally tally;
    for (std::uint64_t seed = first; seed < last; ++seed)
        tally.Add("", Soak(seed), seed, last - first == 1);
    tally.Expect("seeds");
    if (last - first == 1)
        return;
    // The ways of the devices did happen, so the checks had cases to look at.
    const Coverage& covered = tally.Covered();
    EXPECT_GT(covered.refusalsTold, 0);
    EXPECT_GT(covered.unsentTold, 0);
    EXPECT_GT(covered.writesRunTwice, 0);
    EXPECT_GT(covered.collisions, 0);
    EXPECT_GT(covered.restarts, 0);
}

// A prompt device read through a line that brings more than its answers:
// noise just ahead of them (a zero byte, two 0xFF bytes, a zero byte ahead of
// one block's answers only or of one answer in a hundred), our own frames
// heard back, both. Every run is whole and none is told to carry answers no
// request drew; in a minute of the model's time it reads as many runs as on a
// clean line, give or take the bytes' own time.
TEST(DeviceModelTest, NoiseAndEchoAheadOfAnswersAreReadWholeAtFullPace)
{
    struct Case {
        const char* what;
        double chance;
        std::uint8_t byte;
        std::size_t bytes;
        std::uint16_t onlyOf;
        bool echo;
    };
    const Case cases[] = {
        {"a zero byte ahead of every answer", 1, 0x00, 1, 0xFFFF, false},
        {"two 0xFF bytes ahead of every answer", 1, 0xFF, 2, 0xFFFF, false},
        {"a zero byte ahead of one block's answers", 1, 0x00, 1, 850, false},
        {"a zero byte ahead of one answer in a hundred", 0.01, 0x00, 1, 0xFFFF, false},
        {"every frame heard back", 0, 0x00, 1, 0xFFFF, true},
        {"every frame heard back, a zero byte ahead of every answer", 1, 0x00, 1, 0xFFFF, true},
    };
    const std::vector<Block> operation = OperationBlocks();
    // Runs in one minute of the model's time.
    const auto minute = [&](const Behaviour& b, std::uint64_t seed, bool& whole, bool& marked, Tally& tally) {
        LinkSession session(b, seed);
        const Clock::time_point end = session.Now() + 60s;
        int runs = 0;
        for (int round = 0; session.Now() < end; ++round) {
            session.Reads(LinkSession::Kind::Poll, kPollBlocks);
            whole = whole && session.Whole();
            marked = marked || session.LastRunMarked();
            if (round % 3 == 1)
                session.WriteTwo();
            if (round % 8 == 4) {
                session.Reads(LinkSession::Kind::Operation, operation);
                whole = whole && session.Whole();
            }
            ++runs;
        }
        tally.Add("", {session.faults, session.Covered()}, seed, false);
        return runs;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tally tally;
        for (std::uint64_t seed = 0; seed < 4; ++seed) {
            Behaviour b;
            b.noiseAheadChance = c.chance;
            b.noiseAheadByte = c.byte;
            b.noiseAheadBytes = c.bytes;
            b.noiseAheadOfReadsOf = c.onlyOf;
            b.localEcho = c.echo;
            bool whole = true;
            bool marked = false;
            const int runs = minute(b, seed, whole, marked, tally);
            bool cleanWhole = true;
            bool cleanMarked = false;
            Tally clean;
            const int cleanRuns = minute(Behaviour{}, seed, cleanWhole, cleanMarked, clean);
            std::cout << "[ figures  ] " << c.what << ", seed " << seed << ": " << runs << " rounds a minute, "
                      << cleanRuns << " on a clean line\n";
            EXPECT_TRUE(whole) << "seed " << seed;
            EXPECT_FALSE(marked) << "seed " << seed;
            EXPECT_GE(runs, cleanRuns * 95 / 100) << "seed " << seed;
        }
        tally.Expect(c.what);
    }
}

// Poll cycles once a second for a minute of the model's time, as the window
// polls: how many read every block, how many were told to carry answers no
// request drew, whether the line was ever told as not falling quiet.
struct PollMinute {
    int whole = 0;
    int marked = 0;
    int notQuiet = 0; // requests held back as the line kept sending
    bool keptSending = false;
};

PollMinute PollForAMinute(LinkSession& session, Tally& tally, std::uint64_t seed)
{
    PollMinute minute;
    const Clock::time_point start = session.Now();
    for (int cycle = 0; cycle < 60; ++cycle) {
        const Clock::time_point due = start + cycle * 1s;
        if (session.Now() < due)
            session.device.Idle(std::chrono::duration_cast<microseconds>(due - session.Now()));
        session.results.clear();
        session.Reads(LinkSession::Kind::Poll, kPollBlocks);
        minute.whole += session.Whole() ? 1 : 0;
        minute.marked += session.LastRunMarked() ? 1 : 0;
        minute.notQuiet += session.results[MODBUS_LINE_NOT_QUIET];
        minute.keptSending = minute.keptSending || session.master.LineKeptSending();
    }
    tally.Add("", {session.faults, session.Covered()}, seed, false);
    return minute;
}

// Bursts of line noise, up to eight bytes of any value, ahead of one answer
// in twenty: the answers behind them are read, and no burst is taken for
// what a copy cut short leaves, so the rows stay whole.
TEST(DeviceModelTest, BurstsOfLineNoiseAheadOfAnswersAreNoCopies)
{
    for (const std::size_t bytes : {3u, 8u}) {
        SCOPED_TRACE(bytes);
        Tally tally;
        for (std::uint64_t seed = 0; seed < 4; ++seed) {
            Behaviour b;
            b.noiseAheadChance = 0.05;
            b.noiseAheadBytes = bytes;
            b.noiseAheadRandom = true;
            LinkSession session(b, seed);
            const PollMinute minute = PollForAMinute(session, tally, seed);
            std::cout << "[ figures  ] up to " << bytes << " random bytes ahead of 5 % of answers, seed " << seed
                      << ": " << minute.whole << " whole rows of 60, " << minute.marked << " told as copies\n";
            EXPECT_GE(minute.whole, 55) << "seed " << seed;
            EXPECT_EQ(minute.marked, 0) << "seed " << seed;
        }
        tally.Expect("bursts of noise");
    }
}

// A stray byte on the line every few tens of milliseconds, on a line whose
// request and answer take about 5 ms: the requests go out in the quiet between
// the bytes, the blocks are read (a byte that meets an answer spoils it, and
// the retry reads it), and the line is never told as one that keeps sending.
// A line whose bytes leave no room for a request to be heard cannot be read:
// that one is told so, and nothing goes out into it.
TEST(DeviceModelTest, StrayBytesBetweenFramesLeaveTheLineReadable)
{
    struct Case {
        const char* what;
        milliseconds least, most;
        std::optional<std::uint8_t> byte;
    };
    const Case cases[] = {
        {"0xFF every 48-52 ms", 48ms, 52ms, 0xFF},
        {"a byte of any value every 20-50 ms", 20ms, 50ms, std::nullopt},
        {"a byte of any value every 20 ms", 20ms, 20ms, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tally tally;
        for (std::uint64_t seed = 0; seed < 4; ++seed) {
            Behaviour b;
            b.promptLeast = 2ms; // a request and its answer take about 5 ms
            b.promptMost = 4ms;
            b.strayEveryLeast = c.least;
            b.strayEveryMost = c.most;
            b.strayByte = c.byte;
            LinkSession session(b, seed);
            session.link.answerTimeout = 100;
            const PollMinute minute = PollForAMinute(session, tally, seed);
            std::cout << "[ figures  ] " << c.what << ", seed " << seed << ": " << minute.whole
                      << " whole rows of 60, " << minute.notQuiet << " requests held back as the line kept sending\n";
            EXPECT_GE(minute.whole, 50) << "seed " << seed;
            EXPECT_EQ(minute.notQuiet, 0) << "seed " << seed;
            EXPECT_FALSE(minute.keptSending) << "seed " << seed;
            EXPECT_EQ(minute.marked, 0) << "seed " << seed;
        }
        tally.Expect(c.what);
    }
    // A byte every 2 ms, every millisecond or every half millisecond: no
    // request with the silence that ends a frame before and after it fits
    // between them (4.2 ms at 115200 baud, at the least).
    for (const microseconds every : {microseconds(2000), microseconds(1000), microseconds(500)}) {
        SCOPED_TRACE(every.count());
        LinkSession session(Behaviour{}, 1);
        session.link.answerTimeout = 100;
        session.Reads(LinkSession::Kind::Poll, kPollBlocks);
        ASSERT_TRUE(session.Whole());
        session.device.Ways().strayEveryLeast = session.device.Ways().strayEveryMost = every;
        for (int cycle = 0; cycle < 3; ++cycle)
            session.Reads(LinkSession::Kind::Poll, kPollBlocks);
        EXPECT_FALSE(session.Whole());
        EXPECT_GT(session.results[MODBUS_LINE_NOT_QUIET], 0);
        EXPECT_TRUE(session.master.LineKeptSending());
    }
}

// A device that refuses every read (another device type at the address, or
// one busy while it works: then it refuses everything) loses one frame: a
// refusal of a read looks the same whichever read drew it, yet the line is
// proven again within two cycles, and every request is told the device's own
// refusal. So too where it ignores the function of the link's other probe,
// or every function but reads and writes of registers: the probe is never
// answered, and the line is proven by its quiet.
enum class Ignores { Nothing, InputReads, AllBut3And16 };

struct RefusingCase {
    const char* name;
    std::uint8_t code;
    bool everything;
    bool inputs; // it answers reads of input registers rather than refusing them
    Ignores ignores = Ignores::Nothing;
};

Behaviour Ignoring(Behaviour b, Ignores ignores)
{
    b.ignoresInputReads = ignores == Ignores::InputReads;
    b.ignoresAllBut3And16 = ignores == Ignores::AllBut3And16;
    return b;
}

void PrintTo(const RefusingCase& c, std::ostream* os) { *os << c.name; }

class RefusingDeviceTest : public ::testing::TestWithParam<RefusingCase> {};

TEST_P(RefusingDeviceTest, IsToldItsOwnRefusalAfterALostFrame)
{
    const RefusingCase c = GetParam();
    Behaviour b;
    b.refuseReadsWith = c.code;
    b.refuseEverything = c.everything;
    b.answersInputReads = c.inputs;
    LinkSession session(Ignoring(b, c.ignores), 7);
    session.Reads(LinkSession::Kind::Poll, kPollBlocks);
    // The third read of the next cycle goes unheard.
    session.device.SetFate(session.device.Sends().size() + 2, {.unheard = true});
    session.Reads(LinkSession::Kind::Poll, kPollBlocks);
    session.results.clear();
    constexpr int kCycles = 36;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        session.Reads(LinkSession::Kind::Poll, kPollBlocks);
        for (unsigned i = 0; i < session.plan.requestCount; ++i)
            EXPECT_EQ(session.plan.result[i], c.code) << "cycle " << cycle << ", request " << i;
    }
    int told = 0;
    for (const auto& [result, n] : session.results)
        told += n;
    std::cout << "[ figures  ] " << c.name << ": of " << told << " attempts at the "
              << kCycles * std::size(kPollBlocks) << " requests of the " << kCycles
              << " cycles after the lost frame's, " << session.results[c.code] << " told the device's refusal, "
              << session.results[MODBUS_NOT_PROVEN] << " held back unsent (139)\n";
    EXPECT_TRUE(session.faults.empty()) << Report(7, session.faults);
}

INSTANTIATE_TEST_SUITE_P(Devices, RefusingDeviceTest,
                         ::testing::Values(RefusingCase{"Address", 2, false, false},
                                           RefusingCase{"Value", 3, false, false},
                                           RefusingCase{"BusyReading", 6, false, false},
                                           RefusingCase{"BusyWithEverything", 6, true, false},
                                           RefusingCase{"AddressButInputRegistersRead", 2, false, true},
                                           RefusingCase{"AddressIgnoringInputReads", 2, false, false, Ignores::InputReads},
                                           RefusingCase{"BusyWithEverythingIgnoringInputReads", 6, true, false,
                                                        Ignores::InputReads},
                                           RefusingCase{"AddressIgnoringAllBut3And16", 2, false, false,
                                                        Ignores::AllBut3And16}),
                         [](const ::testing::TestParamInfo<RefusingCase>& info) { return std::string(info.param.name); });

// One frame lost anywhere in a poll of a prompt device: the cycle after is
// whole again and the link in step. The probes' reply lengths keep it so:
// a probe whose answer an owed read may share never proves the line.
// So too for a device that ignores the function of the link's other probe,
// or every function but reads and writes of registers.
TEST(DeviceModelTest, OneLostFrameCostsOneCycleAtMost)
{
    for (const Ignores ignores : {Ignores::Nothing, Ignores::InputReads, Ignores::AllBut3And16}) {
        for (std::size_t lost = 0; lost < std::size(kPollBlocks); ++lost) {
            SCOPED_TRACE(lost);
            SCOPED_TRACE(static_cast<int>(ignores));
            LinkSession session(Ignoring(Behaviour{}, ignores), 3);
            session.Reads(LinkSession::Kind::Poll, kPollBlocks);
            session.device.SetFate(session.device.Sends().size() + lost, {.unheard = true});
            session.Reads(LinkSession::Kind::Poll, kPollBlocks);
            for (int cycle = 0; cycle < 3; ++cycle) {
                session.Reads(LinkSession::Kind::Poll, kPollBlocks);
                EXPECT_TRUE(session.Whole()) << "cycle " << cycle;
                EXPECT_TRUE(session.master.InStep()) << "cycle " << cycle;
            }
            EXPECT_TRUE(session.faults.empty()) << Report(3, session.faults);
        }
    }
}

// The same on a line with a stray byte every 20-50 ms: the bytes between the
// device's answers neither keep the owed sends from expiring nor pass for an
// answer to a probe that a device ignoring its function never gives, so the
// line is in step again within a few cycles, and a silent device's probes
// are told unanswered.
TEST(DeviceModelTest, OnANoisyLineOneLostFrameCostsAFewCyclesAtMost)
{
    for (const Ignores ignores : {Ignores::Nothing, Ignores::InputReads, Ignores::AllBut3And16}) {
        SCOPED_TRACE(static_cast<int>(ignores));
        Behaviour b = Ignoring(Behaviour{}, ignores);
        b.strayEveryLeast = 20ms;
        b.strayEveryMost = 50ms;
        LinkSession session(b, 3);
        session.Reads(LinkSession::Kind::Poll, kPollBlocks);
        session.device.SetFate(session.device.Sends().size() + 2, {.unheard = true});
        session.Reads(LinkSession::Kind::Poll, kPollBlocks);
        int whole = 0;
        for (int cycle = 0; cycle < 5; ++cycle) {
            session.Reads(LinkSession::Kind::Poll, kPollBlocks);
            whole += session.Whole() ? 1 : 0;
        }
        EXPECT_GE(whole, 4);
        EXPECT_EQ(session.results[MODBUS_LINE_NOT_QUIET], 0);
        EXPECT_TRUE(session.faults.empty()) << Report(3, session.faults);
    }
    Behaviour silent;
    silent.strayEveryLeast = 20ms;
    silent.strayEveryMost = 50ms;
    LinkSession session(silent, 3);
    session.Reads(LinkSession::Kind::Poll, kPollBlocks);
    session.device.ScheduleSilence(session.Now(), 60s);
    for (int cycle = 0; cycle < 3; ++cycle)
        session.Reads(LinkSession::Kind::Poll, kPollBlocks);
    EXPECT_GT(session.results[MODBUS_PROBE_UNANSWERED], 0);
    EXPECT_EQ(session.results[MODBUS_PROBE_SPOILT], 0);
}

// A request whose three attempts are lost on a device that answers every
// function; the read probe that follows is refused (the device was busy
// once), which an owed send may have drawn, and the probe of the other
// function is lost too. Losses in a row are a lossy line, not a device that
// ignores that function: another read probe goes out after that probe's own
// wait, not after the line's long quiet (eight waits) that only a device
// ignoring the function is heard out with.
TEST(DeviceModelTest, ALostProbeOfTheOtherFunctionCostsNoLongQuiet)
{
    LinkSession session(Behaviour{}, 3);
    session.Reads(LinkSession::Kind::Poll, kPollBlocks);
    // Twice, the cycles between whole: the first silence is forgotten once
    // the line is in step, so the second too costs only its own wait.
    for (int episode = 0; episode < 2; ++episode) {
        SCOPED_TRACE(episode);
        const std::size_t lost = session.device.Sends().size() + 1;
        for (std::size_t attempt = 0; attempt < 3; ++attempt)
            session.device.SetFate(lost + attempt, {.unheard = true});
        session.device.SetFate(lost + 3, {.refuseWith = 6});
        session.device.SetFate(lost + 4, {.unheard = true});
        session.Reads(LinkSession::Kind::Poll, kPollBlocks);
        const auto& sends = session.device.Sends();
        ASSERT_GT(sends.size(), lost + 5);
        EXPECT_EQ(sends[lost + 4].frame[1], 4) << "the probe of the other function";
        const auto quiet = sends[lost + 5].start - sends[lost + 4].start;
        EXPECT_LT(quiet, 2 * 74ms) << std::chrono::duration_cast<milliseconds>(quiet).count() << " ms";
        session.Reads(LinkSession::Kind::Poll, kPollBlocks);
        EXPECT_TRUE(session.Whole());
        EXPECT_TRUE(session.master.InStep());
    }
    EXPECT_TRUE(session.faults.empty()) << Report(3, session.faults);
}

// A block polled alone, once a second, on a device at its pace: a cycle
// read, then one whose first send the test makes late, with its retry.
class OneBlockPoll : public LinkSession {
public:
    OneBlockPoll() : LinkSession(Behaviour{}, kSeed) { Cycle(); }

    // One poll, then the rest of its second.
    void Cycle()
    {
        const Block block[] = {{750, 9}};
        Reads(Kind::Poll, block);
        device.Idle(1s);
    }

    // A cycle whose first send `fate` makes late, given the index that send
    // will have: the request goes out twice, the late send and its retry.
    void LateCycle(const std::function<void(std::size_t)>& fate)
    {
        const std::size_t late = device.Sends().size();
        fate(late);
        Cycle();
        EXPECT_EQ(device.Sends().size(), late + 2);
    }

    // The cycles after it are whole, and the link kept its rules throughout.
    void ExpectWholeAfter()
    {
        for (int n = 0; n < 3; ++n) {
            Cycle();
            EXPECT_TRUE(Whole()) << "cycle " << n;
        }
        EXPECT_TRUE(faults.empty()) << Report(kSeed, faults);
    }

private:
    static constexpr std::uint64_t kSeed = 5;
};

// A block polled alone, once a second: one of its sends answered a little
// later than its wait and the quiet after it, so that the answer is taken by
// the retry, whose own send is then still owed; the device refuses that one
// (it turned busy), so late that the run's closing listen has ended first.
// The next cycle proves the line first, so the retry's refusal, long past,
// is not told for a request it never saw.
TEST(DeviceModelTest, AnAnswerTakenWithItsRetryOwedIsProvenBeforeTheNextRequest)
{
    OneBlockPoll poll;
    poll.LateCycle([&](std::size_t late) {
        poll.device.SetFate(late, {.turnaround = 300ms});
        poll.device.SetFate(late + 1, {.turnaround = 500ms, .refuseWith = 6});
    });
    poll.ExpectWholeAfter();
}

// A block polled alone, once a second: one send is answered after its
// listen has ended, and the program stalls, longer than the quiet that
// expires owed sends, right after its look before the retry found the line
// quiet. The device's answer comes during the stall: the line was seen quiet
// only until that look, so the send stays owed, and its answer is not taken
// for one that no request drew (which would cost the run its values).
TEST(DeviceModelTest, AStallOfTheProgramExpiresNoOwedSend)
{
    OneBlockPoll poll;
    poll.LateCycle([&](std::size_t late) {
        poll.device.SetFate(late, {.turnaround = 300ms});
        poll.device.StallAfterAnEmptyLook(800ms);
    });
    EXPECT_FALSE(poll.LastRunMarked());
    poll.ExpectWholeAfter();
}

// A block polled alone: one send is answered after its wait, and the
// program stalls right after the listen's read took the answer's first byte,
// longer than the quiet it listens for, while the rest comes. The listen
// ends by a look at the line, not by the clock: the answer is taken whole,
// nothing goes out again, and no spoilt reply is told.
TEST(DeviceModelTest, AStallOfTheProgramInsideAnAnswerCutsItNot)
{
    LinkSession session(Behaviour{}, 5);
    const Block block[] = {{750, 9}};
    session.Reads(LinkSession::Kind::Poll, block);
    session.device.Idle(1s);
    const std::size_t late = session.device.Sends().size();
    session.device.SetFate(late, {.turnaround = 160ms}); // after the 120 ms wait, inside the listen after it
    session.device.StallAfterTheClockInAFrame(500ms);
    session.Reads(LinkSession::Kind::Poll, block);
    EXPECT_EQ(session.plan.result[0], MODBUS_OK);
    EXPECT_EQ(session.device.Sends().size(), late + 1) << "nothing went out again";
    EXPECT_TRUE(session.faults.empty()) << Report(5, session.faults);
}

// A copy of the answer before comes while the last request of a run awaits
// its answer, which the device is slow with this time: the copy is taken, and
// came later than the device's usual turnaround. The device's own answer,
// held back behind the copy, comes after the copy and before a wait has
// passed: the run's closing listen hears it, and that run keeps no value (it
// is told to carry answers no request drew), not the next.
TEST(DeviceModelTest, ACopyTakenLaterThanTheTurnaroundIsToldInItsOwnRun)
{
    LinkSession session(Behaviour{}, 11, true);
    const Block blocks[] = {{1500, 9}, {800, 9}};
    for (int n = 0; n < 5; ++n)
        session.Reads(LinkSession::Kind::Poll, blocks);
    const std::size_t first = session.device.Sends().size();
    session.device.SetFate(first, {.copyAfter = 60ms});
    session.device.SetFate(first + 1, {.turnaround = 100ms});
    session.Reads(LinkSession::Kind::Poll, blocks);
    EXPECT_EQ(session.device.CopiesSent(), 1);
    EXPECT_TRUE(session.LastRunMarked());
    session.Reads(LinkSession::Kind::Poll, blocks);
    EXPECT_FALSE(session.LastRunMarked());
    EXPECT_TRUE(session.Whole());
    EXPECT_TRUE(session.faults.empty()) << Report(11, session.faults);
}

// A block the device answers slowly by itself (150 ms, within a wait of
// 300 ms), polled after a prompt one of the same length, so that it is half
// the device's latest answers: a copy of the prompt block's answer comes just
// after the slow block's send and is taken for its answer. The slow block's
// pace is its own, not the device's, so the run's closing listen hears the
// device's answer and the run keeps no value.
TEST(DeviceModelTest, ACopyTakenEarlyForABlockSlowByItselfIsToldInItsOwnRun)
{
    Behaviour b;
    b.slowReadsOf = 100;
    b.slowReadLeast = b.slowReadMost = 150ms;
    LinkSession session(b, 11, true);
    session.link.answerTimeout = 300;
    const Block blocks[] = {{100, 9}, {1500, 9}};
    for (int n = 0; n < 20; ++n)
        session.Reads(LinkSession::Kind::Poll, blocks);
    EXPECT_TRUE(session.Whole());
    session.device.SetFate(session.device.Sends().size(), {.copyAfter = 3ms});
    session.Reads(LinkSession::Kind::Poll, blocks);
    EXPECT_EQ(session.device.CopiesSent(), 1);
    EXPECT_TRUE(session.LastRunMarked());
    EXPECT_TRUE(session.faults.empty()) << Report(11, session.faults);
}

// Answers that go out twice: every one, or one in ten, a few milliseconds
// after to several waits after (the wait is about 100 ms), or a second device
// at the address answering after the first; and so on a line that puts
// bursts of noise, up to eight random bytes, ahead of one answer in twenty.
// Whatever was taken meanwhile, no run keeps a value of another register as
// answered, runs are told to carry answers no request drew, and once the
// copies stop the runs are clean again.
TEST(DeviceModelTest, AnswersNoRequestDrewKeepNoValueAsAnswered)
{
    struct Case {
        const char* what;
        double chance;
        milliseconds lagLeast, lagMost;
        bool secondDevice;
        bool noise = false;
    };
    const Case cases[] = {
        {"every answer again 5-50 ms after", 1, 5ms, 50ms, false},
        {"every answer again 60-120 ms after", 1, 60ms, 120ms, false},
        {"every answer again 1-4 waits after", 1, 100ms, 400ms, false},
        {"one answer in ten again 5-50 ms after", 0.1, 5ms, 50ms, false},
        {"one answer in ten again 60-120 ms after", 0.1, 60ms, 120ms, false},
        {"a second device 10-40 ms after the first", 1, 10ms, 40ms, true},
        {"bursts of noise, every answer again 5-50 ms after", 1, 5ms, 50ms, false, true},
        {"bursts of noise, one answer in ten again 60-120 ms after", 0.1, 60ms, 120ms, false, true},
        {"bursts of noise, a second device 10-40 ms after the first", 1, 10ms, 40ms, true, true},
    };
    const std::vector<Block> operation = OperationBlocks();
    // DEVICE_MODEL_SEEDS runs that many seeds of each case in place of 20.
    const char* seeds = std::getenv("DEVICE_MODEL_SEEDS");
    const std::uint64_t kCopySeeds = seeds != nullptr ? std::strtoull(seeds, nullptr, 10) : 20;
    for (const Case& c : cases) {
        Tally tally;
        std::uint64_t cleanAgain = 0;
        for (std::uint64_t seed = 0; seed < kCopySeeds; ++seed) {
            Behaviour b;
            b.copyChance = c.chance;
            b.copyLagLeast = c.lagLeast;
            b.copyLagMost = c.lagMost;
            b.copyFromSecondDevice = c.secondDevice;
            if (c.noise) {
                b.noiseAheadChance = 0.05;
                b.noiseAheadBytes = 8;
                b.noiseAheadRandom = true;
            }
            LinkSession session(b, seed);
            for (int round = 0; round < 20; ++round) {
                session.Reads(LinkSession::Kind::Poll, kPollBlocks);
                if (round % 5 == 2)
                    session.WriteTwo();
                if (round % 7 == 3)
                    session.Reads(LinkSession::Kind::Operation, operation);
            }
            // The copies stop, and the last goes out (up to four waits
            // after its answer): the second run after is clean (the first
            // finds the last copy waiting).
            session.device.SetCopyChance(0);
            session.device.Idle(c.lagMost);
            session.Reads(LinkSession::Kind::Poll, kPollBlocks);
            session.Reads(LinkSession::Kind::Poll, kPollBlocks);
            cleanAgain += session.LastRunMarked() ? 0 : 1;
            tally.Add(std::string(c.what) + ": ", {session.faults, session.Covered()}, seed, false);
        }
        SCOPED_TRACE(c.what);
        tally.Expect(c.what);
        EXPECT_EQ(tally.Covered().rowsWrong, 0);
        EXPECT_GT(tally.Covered().runsMarked, 0);
        EXPECT_EQ(cleanAgain, kCopySeeds);
    }
}

// A repeater's copy of one answer, taken for the next request of the same
// length, after eight clean cycles of two blocks: at 9600, 19200 and 115200
// baud, blocks of 9 to 125 registers, the worker stalling 0-5 ms after each
// frame it writes and before each closing listen, and the copy from 1 ms
// after the answer to past the wait. However the device's own answer, which
// the copy displaced, meets the line (heard in the run's closing listen,
// cut short by the next request, or taken for it), no run keeps another
// block's values as answered with nothing counted, and the clean cycles are
// never told to carry answers no request drew. DEVICE_MODEL_SEED set: each
// failure shows the line from the copied answer on.
TEST(DeviceModelTest, ACopyAtAnyLagIsCountedAtEveryBaudAndLength)
{
    const int bauds[] = {9600, 19200, 115200};
    const std::uint16_t lengths[] = {9, 30, 60, 125};
    const microseconds stalls[] = {0ms, 1ms, 2ms, 3ms, 4ms, 5ms};
    // Five devices: their turnarounds, drawn from the seed, set how long the
    // copy holds the device's own answer back. Those of 46, 79 and 356
    // wander from 3 to 15 ms while their latest few answers were prompt, or
    // their slowest lately (but one, for 356) fell short of 15 ms by more
    // than an eighth: the device's own answer comes after a closing listen
    // timed by those alone.
    // DEVICE_MODEL_SEEDS=<n> runs seeds 0 to n-1 in their place,
    // DEVICE_MODEL_SEED the one seed.
    std::vector<std::uint64_t> seeds = {1, 3, 46, 79, 356};
    if (const char* count = std::getenv("DEVICE_MODEL_SEEDS")) {
        seeds.clear();
        for (std::uint64_t seed = 0; seed < std::strtoull(count, nullptr, 10); ++seed)
            seeds.push_back(seed);
    }
    if (const std::optional<std::uint64_t> only = SeedToReplay())
        seeds = {*only};
    long runs = 0;
    long copiesTaken = 0;
    long copiesCounted = 0;
    std::ostringstream failures;
    int failed = 0;
    for (const int baud : bauds)
        for (const std::uint16_t n : lengths)
            for (const microseconds stall : stalls) {
                const Block blocks[] = {{100, n}, {1500, n}};
                // From 1 ms to past the wait, each lag a sixth longer than the one before.
                std::vector<microseconds> lags;
                {
                    ModelLink probe(Behaviour{}, 0);
                    probe.SetBaud(baud);
                    const microseconds past = probe.WaitFor(5 + 2u * n) + 20ms;
                    for (microseconds lag = 1ms; lag < past; lag += std::max<microseconds>(1ms, lag / 6))
                        lags.push_back(lag);
                    lags.push_back(past);
                }
                for (const std::uint64_t seed : seeds) {
                    for (const microseconds lag : lags) {
                        LinkSession session(Behaviour{}, seed, true);
                        session.SetBaud(baud);
                        session.port.SetStall(stall);
                        bool cleanMarked = false;
                        for (int cycle = 0; cycle < 8; ++cycle) {
                            session.Reads(LinkSession::Kind::Poll, blocks);
                            cleanMarked = cleanMarked || session.LastRunMarked();
                        }
                        const std::size_t sendsAtCopy = session.device.Sends().size();
                        const std::size_t answersAtCopy = session.device.Answers().size();
                        session.device.SetFate(sendsAtCopy, {.copyAfter = lag});
                        for (int cycle = 0; cycle < 3; ++cycle)
                            session.Reads(LinkSession::Kind::Poll, blocks);
                        ++runs;
                        const Coverage covered = session.Covered();
                        const bool kept = covered.rowsWrong > 0;
                        copiesTaken += kept ? 1 : 0;
                        copiesCounted += covered.runsMarked > 0 ? 1 : 0;
                        if ((kept && session.master.UndrawnAnswers() == 0) || cleanMarked) {
                            ++failed;
                            failures << "seed " << seed << ", " << baud << " baud, " << n << " registers, stall "
                                     << std::chrono::duration_cast<milliseconds>(stall).count() << " ms, copy after "
                                     << lag.count() / 1000.0 << " ms: "
                                     << (cleanMarked ? "a clean cycle told to carry copies" : "values kept, nothing counted")
                                     << "\n";
                            if (SeedToReplay())
                                for (const std::string& line : session.device.Trace(sendsAtCopy, answersAtCopy, {}))
                                    failures << "    " << line << "\n";
                        }
                    }
                }
            }
    std::cout << "[ figures  ] " << runs << " copy timings, " << copiesCounted << " told to carry answers no request drew, "
              << copiesTaken << " with another block's values kept as answered in the copy's run, " << failed
              << " failed\n";
    EXPECT_EQ(failed, 0) << failures.str();
}

// A repeater's copy of the answer to the first request of a poll of blocks of
// one length, as a live device's (its values change with every answer) or
// as one whose values never change: from a copy that collides with the next
// request to one that comes whole before the device's own answer to it, a
// device of steady turnaround swept from 2 to 20 ms (in steps of a
// millisecond; of a quarter, and with two to six blocks, with the figures
// on), at 9600, 19200 and 115200 baud, the worker pausing between requests
// as it does. The device's own answer, displaced, collides with the next
// request: its bytes on the line before any answer could come are counted,
// whatever their tail. No run keeps another block's values with nothing
// counted, and the clean cycles before are never marked. With up to eight
// random bytes ahead of every answer, the noise may take the collision and
// the displaced answer come whole right behind the request: nothing tells it
// from that request's answer then (a pseudo-terminal brings a prompt answer
// behind noise as early), and the figure says how often that kept a value.
TEST(DeviceModelTest, ACopyMeetingTheNextRequestIsCountedOnALiveDevice)
{
    const char* dense = std::getenv("KANTRELO_LINK_FIGURES");
    const microseconds turnaroundStep = dense != nullptr ? 250us : 1000us;
    const std::vector<std::size_t> blockCounts = dense != nullptr ? std::vector<std::size_t>{2, 3, 4, 6}
                                                                   : std::vector<std::size_t>{3};
    const Block all[] = {{100, 9}, {1500, 9}, {1600, 9}, {1700, 9}, {1800, 9}, {1900, 9}};
    long runs = 0, kept = 0, failed = 0, keptBehindNoise = 0;
    std::map<std::string, int> failuresBy;
    std::ostringstream first;
    for (const int baud : {9600, 19200, 115200})
        for (const std::size_t n : blockCounts)
            for (const bool live : {false, true})
                for (const bool noise : {false, true})
                    for (microseconds t = 2ms; t <= 20ms; t += turnaroundStep) {
                        const std::span<const Block> blocks(all, n);
                        ModelLink probe(Behaviour{}, 0);
                        probe.SetBaud(baud);
                        const microseconds byte = probe.device.Ways().byteTime;
                        const microseconds pause = milliseconds(3 * TimeUnitFor(baud));
                        // The next request goes out the reply's pause and the worker's after the answer.
                        const microseconds next = 2ms + pause;
                        const microseconds answer = 23 * byte;
                        const microseconds step = std::max<microseconds>(byte, 250us);
                        for (microseconds lag = std::max<microseconds>(next - answer, 500us);
                             lag <= next + 8 * byte + t + answer; lag += step) {
                            Behaviour b;
                            b.promptLeast = b.promptMost = t;
                            b.liveValues = live;
                            if (noise) {
                                b.noiseAheadChance = 1;
                                b.noiseAheadBytes = 8;
                                b.noiseAheadRandom = true;
                            }
                            LinkSession session(b, 1, true);
                            session.SetBaud(baud);
                            session.pauseAfterStep = pause;
                            bool cleanMarked = false;
                            for (int cycle = 0; cycle < 6; ++cycle) {
                                session.Reads(LinkSession::Kind::Poll, blocks);
                                cleanMarked = cleanMarked || session.LastRunMarked();
                            }
                            session.device.SetFate(session.device.Sends().size(), {.copyAfter = lag});
                            for (int cycle = 0; cycle < 3; ++cycle)
                                session.Reads(LinkSession::Kind::Poll, blocks);
                            ++runs;
                            const Coverage covered = session.Covered();
                            kept += covered.rowsWrong > 0 ? 1 : 0;
                            if ((covered.rowsWrong > 0 && session.master.UndrawnAnswers() == 0) || cleanMarked) {
                                ++(noise && !cleanMarked ? keptBehindNoise : failed);
                                std::ostringstream key;
                                key << baud << " baud, " << (live ? "live" : "constant") << (noise ? ", noise" : "")
                                    << (cleanMarked ? ", clean cycle marked" : "");
                                if (failuresBy[key.str()]++ == 0) {
                                    first << key.str() << ", " << n << " blocks, turnaround " << t.count() / 1000.0
                                          << " ms, copy " << lag.count() / 1000.0 << " ms after the answer\n";
                                    if (std::getenv("DEVICE_MODEL_TRACE") != nullptr && !session.faults.empty())
                                        for (const std::string& line : session.faults.front().trace)
                                            first << "    " << line << "\n";
                                }
                            }
                        }
                    }
    std::cout << "[ figures  ] " << runs << " copy timings, " << kept << " with another block's values taken, "
              << failed << " uncounted or clean cycles marked, " << keptBehindNoise
              << " kept uncounted where noise took the collision\n";
    for (const auto& [key, count] : failuresBy)
        std::cout << "[ figures  ]   " << key << ": " << count << "\n";
    EXPECT_EQ(failed, 0) << first.str();
}

// A device that pauses on one request (as while it saves its settings) for
// 1, 2.4, 5 or 10 s, far past the span after which owed sends expire, and
// then answers it, having heard nothing else meanwhile; two blocks of one
// length polled a second apart with a wait of 100 ms. No value is ever stored under
// another register, and once it answers at its pace again the poll is
// whole again within a few cycles.
TEST(DeviceModelTest, AnAnswerAfterItsSendExpiredIsNeverAnotherRequests)
{
    const Block blocks[] = {{100, 9}, {850, 9}};
    for (const microseconds pause : {microseconds(1s), microseconds(2400ms), microseconds(5s), microseconds(10s)}) {
        // Where the answer falls in the poll: each stall lengthened by up to a cycle.
        int whole = 0;
        int wrong = 0;
        for (microseconds phase = 0ms; phase < 1100ms; phase += 50ms) {
            SCOPED_TRACE(std::to_string((pause + phase).count() / 1000) + " ms");
            LinkSession session(Behaviour{}, 5, true);
            session.link.answerTimeout = 54; // 100 ms for a block of nine registers
            const auto cycle = [&] {
                session.Reads(LinkSession::Kind::Poll, blocks);
                session.device.Idle(1s);
            };
            for (int n = 0; n < 3; ++n)
                cycle();
            // The second read of a cycle: the device pauses over it.
            session.device.SetFate(session.device.Sends().size() + 1,
                                   {.turnaround = pause + phase, .deafMeanwhile = true});
            const Clock::time_point back = session.Now() + pause + phase + 1s;
            while (session.Now() < back)
                cycle();
            // The device at its pace again: the poll is whole within two cycles.
            cycle();
            cycle();
            whole += session.Whole() ? 1 : 0;
            wrong += session.Covered().rowsWrong > 0 ? 1 : 0;
            EXPECT_TRUE(session.Whole());
            EXPECT_TRUE(session.faults.empty()) << Report(5, session.faults);
        }
        std::cout << "[ figures  ] a pause of " << pause.count() / 1000 << " ms and up to a cycle more: " << wrong
                  << " of 22 phases kept another block's values, " << whole << " whole again two cycles after\n";
    }
}

} // namespace

