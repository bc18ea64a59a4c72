// The merge of register reads and the time budgets of a plan.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "ComposerFixture.h"
#include "comm/ParamComposers.h"
#include "comm/ModbusFrames.h"
#include "comm/PlanTimeBudget.h"
#include "comm/PollOptimiser.h"
#include "lib/Exception.h"

using OptimiserTest = ComposerFixture;

namespace {

struct Read {
    std::uint16_t address, count;
};

void AppendReads(CommunicationPlan& plan, const std::vector<Read>& reads)
{
    for (const Read& r : reads) {
        const unsigned n = plan.requestCount++;
        plan.command[n] = CMD_READ_REGISTERS;
        plan.address[n] = r.address;
        plan.count[n] = r.count;
        plan.valueIndex[n + 1] = static_cast<std::uint16_t>(plan.valueIndex[n] + r.count);
    }
}

} // namespace

TEST_F(OptimiserTest, MergesByTheGapRule)
{
    struct Case {
        const char* what;
        std::vector<Read> reads;
        std::vector<Request> merged;
    };
    const Case cases[] = {
        {"nine unwanted between", {{100, 1}, {110, 1}}, {{3, 100, 11, 0}}},
        {"ten unwanted between", {{100, 1}, {111, 1}}, {{3, 100, 1, 0}, {3, 111, 1, 0}}},
        {"float and a register after it", {{305, 1}, {300, 2}}, {{3, 300, 6, 0}}},
        {"same register twice", {{430, 1}, {430, 1}}, {{3, 430, 1, 0}}},
        {"overlapping blocks", {{300, 20}, {310, 4}, {318, 5}}, {{3, 300, 23, 0}}},
        {"ascending order", {{500, 1}, {200, 1}, {350, 2}}, {{3, 200, 1, 0}, {3, 350, 2, 0}, {3, 500, 1, 0}}},
    };
    for (const Case& c : cases) {
        ResetPlan(&plan);
        AppendReads(plan, c.reads);
        OptimizeReadPlan(&plan, pm);
        EXPECT_EQ(Requests(), c.merged) << c.what;
        unsigned next = 0;
        for (unsigned i = 0; i < plan.requestCount; ++i) {
            EXPECT_EQ(plan.valueIndex[i], next) << c.what;
            next += plan.count[i];
        }
        EXPECT_EQ(plan.valueIndex[plan.requestCount], next) << c.what;
    }
}

TEST_F(OptimiserTest, PlansWithOtherRequestsOrNoneStayAsTheyAre)
{
    OptimizeReadPlan(&plan, pm);
    EXPECT_EQ(plan.requestCount, 0);

    AppendReads(plan, {{100, 1}, {105, 1}});
    ComposeRequestToReadDspParam(&plan, 2, DSP_TYPE_FLOAT, 4);
    const auto before = Requests();
    OptimizeReadPlan(&plan, pm);
    EXPECT_EQ(Requests(), before);
}

TEST_F(OptimiserTest, KeepsMaskAndValues)
{
    AppendReads(plan, {{100, 1}, {104, 1}});
    plan.requestMask = 0x0201;
    plan.values[1] = 77;
    OptimizeReadPlan(&plan, pm);
    EXPECT_EQ(plan.requestMask, 0x0201);
    EXPECT_EQ(plan.values[1], 77);
}

TEST_F(OptimiserTest, LongRunSplitsBeforeAFloatThatWouldStraddleTheFrameLimit)
{
    // Every register from 188 on: register 312 starts a float, and a read from
    // 188 may take 125 registers, up to 312 only: the cut moves before the float.
    ASSERT_TRUE(IsTwoRegisterType(Pm("Pressure").type));
    ASSERT_EQ(Pm("Pressure").address, 312u);
    std::vector<Read> reads;
    for (std::uint16_t r = 188; r <= 320; ++r)
        reads.push_back({r, 1});
    AppendReads(plan, reads);
    OptimizeReadPlan(&plan, pm);
    EXPECT_EQ(Requests(), (std::vector<Request>{{3, 188, 124, 0}, {3, 312, 9, 0}}));
}

TEST_F(OptimiserTest, MergedPlansOfRandomReadsKeepEveryRule)
{
    std::mt19937 random(20261214);
    const unsigned lastRegister = pm.GetLastRegisterAddress();
    for (int round = 0; round < 300; ++round) {
        ResetPlan(&plan);
        std::set<unsigned> wanted;
        const int reads = 1 + static_cast<int>(random() % 200);
        // A narrow window gives long runs that the frame limit must cut.
        const unsigned window = 150 + random() % 400;
        const unsigned base = random() % (lastRegister + 1 - window);
        std::vector<Read> list;
        for (int k = 0; k < reads; ++k) {
            // Reads as the composers make them: whole parameters.
            const tParam* param = nullptr;
            while (param == nullptr)
                param = pm.GetParamByAddress(base + random() % window);
            const std::uint16_t count = IsTwoRegisterType(param->type) ? 2 : 1;
            list.push_back({static_cast<std::uint16_t>(param->address), count});
            for (unsigned r = param->address; r < param->address + count; ++r)
                wanted.insert(r);
        }
        AppendReads(plan, list);
        OptimizeReadPlan(&plan, pm);

        std::set<unsigned> covered;
        unsigned words = 0;
        for (unsigned i = 0; i < plan.requestCount; ++i) {
            ASSERT_EQ(plan.command[i], CMD_READ_REGISTERS);
            EXPECT_LE(plan.count[i], 125);
            EXPECT_EQ(plan.valueIndex[i], words);
            const unsigned first = plan.address[i];
            const unsigned last = first + plan.count[i] - 1;
            EXPECT_TRUE(wanted.contains(first) && wanted.contains(last));
            const tParam* atLast = pm.GetParamByAddress(last);
            EXPECT_FALSE(atLast != nullptr && IsTwoRegisterType(atLast->type)) << "read ends inside " << atLast->name;
            if (i > 0) {
                EXPECT_GT(first, plan.address[i - 1] + plan.count[i - 1] - 1);
            }
            for (unsigned r = first; r <= last; ++r)
                covered.insert(r);
            words += plan.count[i];
        }
        for (unsigned r : wanted)
            EXPECT_TRUE(covered.contains(r)) << r;
        EXPECT_LE(words, kPlanValues);
    }
}

TEST_F(OptimiserTest, GapsThatWouldNotFitTheValueWordsLeaveThePlanUnmerged)
{
    // 120 single registers nine apart: merged they would take over 1024 words.
    std::vector<Read> reads;
    for (std::uint16_t k = 0; k < 120; ++k)
        reads.push_back({static_cast<std::uint16_t>(k * 10), 1});
    AppendReads(plan, reads);
    OptimizeReadPlan(&plan, pm);
    EXPECT_EQ(plan.requestCount, 120);
    EXPECT_EQ(plan.count[0], 1);
}

namespace {

class OptimiserBudget : public ::testing::Test {
protected:
    OptimiserBudget()
    {
        link.timeUnit = 1;
        link.answerTimeout = 100;
    }
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    ComSetup link;
};

} // namespace

TEST_F(OptimiserBudget, WaitTicksOfTheSupervisingTimer)
{
    CalcPlanWaitTicks(&plan, 50, link);
    EXPECT_EQ(plan.waitTicks, 2); // an empty plan still gets two ticks

    ComposeRequestToReadPmParam(&plan, 300, PM_TYPE_FLOAT);
    // Three unanswered attempts: the request's 8 bytes at 2 ms, the 9-byte
    // reply's read time-out (100 + 9 x 2) and as long a quiet after it; a
    // quarter on top: 3 x 252 = 756 + 189 = 945 ms.
    EXPECT_EQ(UnansweredRequestMs(link, {8, 9}), 945u);
    CalcPlanWaitTicks(&plan, 50, link);
    EXPECT_EQ(plan.waitTicks, 19); // rounded up
    CalcPlanWaitTicks(&plan, 945, link);
    EXPECT_EQ(plan.waitTicks, 2);
    // The operation timer's budget is the same one, in its 50 ms ticks.
    EXPECT_EQ(PlanWaitTicks(plan, 50, link), 19);

    link.timeUnit = 16;
    link.answerTimeout = 60000;
    for (int k = 0; k < 200; ++k)
        ComposeRequestToReadPmParam(&plan, static_cast<std::uint16_t>(1000 + k), PM_TYPE_UINT16);
    CalcPlanWaitTicks(&plan, 1, link);
    EXPECT_EQ(plan.waitTicks, 65535); // held at the field's top, not wrapped round

    EXPECT_THROW(CalcPlanWaitTicks(&plan, 0, link), Exception);
}

// The budgets size each request by the frames the link really sends and
// awaits: a budget that counts a shorter reply than the read waits for runs
// out while a silent device is still being asked.
TEST_F(OptimiserBudget, FrameSizesAreThoseTheLinkSendsAndAwaits)
{
    struct Case {
        std::uint8_t command;
        std::uint16_t address, count, aux;
    };
    const Case cases[] = {
        {CMD_READ_REGISTERS, 100, 1, 0},     {CMD_READ_REGISTERS, 0, 125, 0},  {CMD_WRITE_REGISTERS, 500, 2, 0},
        {CMD_WRITE_REGISTERS, 500, 60, 0},   {CMD_READ_FILE_RECORD, 0, 100, 10}, {CMD_WRITE_FILE_RECORD, 3, 40, 9},
        {CMD_DSP, DSP_READ_PARAM, 9, 3},     {CMD_DSP, DSP_READ_SAMPLES, 207, 5}, {CMD_DSP_RESET, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ResetPlan(&plan);
        plan.requestCount = 1;
        plan.command[0] = c.command;
        plan.address[0] = c.address;
        plan.count[0] = c.count;
        plan.aux[0] = c.aux;
        plan.valueIndex[0] = 0;
        const RequestFrame frame = BuildRequestFrame(plan, 0, FrameContext{});
        const FrameBytes bytes = RequestFrameBytes(plan, 0);
        EXPECT_EQ(bytes.request, frame.length) << int(c.command) << " " << c.count;
        EXPECT_EQ(bytes.reply, frame.expectedReply) << int(c.command) << " " << c.count;
    }
}

TEST_F(OptimiserBudget, WaitForBudgetByFrameSizes)
{
    ComposeRequestToReadPmParam(&plan, 300, PM_TYPE_FLOAT);
    // The same unanswered attempts as the timers' budget.
    EXPECT_EQ(WaitForBudget(&plan, link).count(), 945);

    ComposeRequestForAdcCodes(&plan);
    link.timeUnit = 2; // 5 ms a byte
    // A DSP request is sized by its sub-command.
    EXPECT_EQ(WaitForBudget(&plan, link).count(),
              UnansweredRequestMs(link, {8, 9}) + UnansweredRequestMs(link, {7, 33}));
    EXPECT_EQ(UnansweredRequestMs(link, {7, 33}), 3 * (7 * 5 + 2 * (100 + 33 * 5)) * 5 / 4);

    plan.command[plan.requestCount] = CMD_DSP;
    plan.address[plan.requestCount] = 7;
    ++plan.requestCount;
    try {
        WaitForBudget(&plan, link);
        ADD_FAILURE() << "an unknown DSP sub-command has no budget";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Unknown DSP command! Function WaitFor();");
    }
}
