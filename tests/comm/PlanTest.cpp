// The request plan: its idle states, bounds of its columns and what a reset keeps.
#include <gtest/gtest.h>

#include "comm/CommunicationPlan.h"

namespace {

// Fills the plan's columns and fields directly, calls the free plan functions on it and reads the
// state back; no link is involved. The plan refers to the sample buffer and does not copy it, so
// the buffer is declared first and outlives the plan. The completion callback only counts its
// calls.
class PlanTest : public ::testing::Test {
protected:
    SampleBuffer samples{};
    int completions = 0;
    CommunicationPlan plan{[this](CommunicationPlan*) { ++completions; }, samples};
};

TEST_F(PlanTest, EmptyPlanStaysIdleAndCountsAsAllFailed)
{
    // The cursor starts on the last request, at the count minus one: 3 requests give 2, and none
    // give -1, which is the idle state itself.
    StartPlan(&plan);
    EXPECT_TRUE(IsPlanIdle(&plan));
    EXPECT_EQ(GetPlanCursor(&plan), -1);
    EXPECT_TRUE(AllPlanRequestsFailed(&plan));
    EXPECT_FALSE(HasPlanFailures(&plan));

    plan.requestCount = 3;
    StartPlan(&plan);
    EXPECT_EQ(GetPlanCursor(&plan), 2);
    EXPECT_FALSE(IsPlanIdle(&plan));
    EXPECT_FALSE(AllPlanRequestsFailed(&plan));
    StopPlan(&plan);
    EXPECT_TRUE(IsPlanIdle(&plan));
    EXPECT_EQ(plan.requestCount, 3); // a stop changes nothing else
}

TEST_F(PlanTest, CommandColumnOutsideItsBoundsReadsZeroAndIgnoresWrites)
{
    // Row 255 is the last one; -1 becomes the largest unsigned value and is out of bounds just as
    // 256 is.
    SetRequestCommand(&plan, 255, CMD_DSP);
    EXPECT_EQ(GetRequestCommand(&plan, 255), CMD_DSP);
    SetRequestCommand(&plan, 256, CMD_DSP);
    SetRequestCommand(&plan, static_cast<unsigned>(-1), CMD_DSP);
    EXPECT_EQ(GetRequestCommand(&plan, 256), 0);
    EXPECT_EQ(GetRequestCommand(&plan, static_cast<unsigned>(-1)), 0);
}

TEST_F(PlanTest, RegisterInPlanComparesTheAddressColumnOfFilledRequestsOnly)
{
    // Row 1 holds 300 but lies past the count of 1, so it is not searched. Row 0 matches although
    // it is a DSP request: the command is not looked at.
    plan.command[0] = CMD_DSP;
    plan.address[0] = 10; // sub-command 10
    plan.address[1] = 300;
    plan.requestCount = 1;
    EXPECT_TRUE(IsRegisterInPlan(&plan, 10));
    EXPECT_FALSE(IsRegisterInPlan(&plan, 300));
}

TEST_F(PlanTest, ResetKeepsCallbackAndSampleBufferButClearsTheRun)
{
    samples[100] = 0x5A;
    plan.requestCount = 2;
    plan.values[5] = 9;
    plan.stamps[5] = 1.5;
    plan.result[1] = 131;
    plan.failedCount = 2;
    plan.requestMask = 0x0040;
    plan.busy = true;
    plan.stopRequest = true;
    StartPlan(&plan);
    ResetPlan(&plan);
    EXPECT_TRUE(IsPlanIdle(&plan));
    EXPECT_EQ(plan.requestCount, 0);
    EXPECT_EQ(plan.values[5], 0);
    EXPECT_EQ(plan.stamps[5], 0.0);
    EXPECT_EQ(plan.result[1], 0);
    EXPECT_EQ(plan.failedCount, 0);
    EXPECT_EQ(plan.requestMask, 0);
    EXPECT_FALSE(plan.busy);
    EXPECT_FALSE(plan.stopRequest);
    EXPECT_EQ(samples[100], 0x5A);
    EXPECT_EQ(plan.sampleBuffer.data(), samples.data());
    // Shows that the callback outlived the reset: the count goes from 0 to 1.
    NotifyPlanCompleted(&plan);
    EXPECT_EQ(completions, 1);
}

} // namespace
