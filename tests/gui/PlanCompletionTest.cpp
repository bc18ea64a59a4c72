// The pieces of plan completion that need no window: the store pass of a read,
// the operation budget and the refresher table.
#include <gtest/gtest.h>

#include "app/FeaturePages.h"
#include "window/OperationBudget.h"
#include "window/PlanReadStore.h"
#include "comm/ComSetup.h"
#include "comm/CommunicationPlan.h"
#include "device/TavrinParametersDescription.h"

namespace {
class StorePass : public ::testing::Test {
protected:
    StorePass()
    {
        pm.LoadDescription(10);
        massFlow = pm.GetParamByName("MassFlow");
        // A one-register parameter somewhere after it.
        for (std::uint32_t a = 0; a <= pm.GetLastRegisterAddress() && !word; ++a)
            if (const tParam* p = pm.GetParamByAddress(a); p && p->type == 0 && p->name[0])
                word = p;
    }
    // Request 0 reads `count` registers from `address`, words from `index`.
    void Read(std::uint16_t address, std::uint16_t count, std::uint16_t index = 0)
    {
        plan.requestCount = 1;
        plan.command[0] = CMD_READ_REGISTERS;
        plan.address[0] = address;
        plan.count[0] = count;
        plan.valueIndex[0] = index;
    }

    TTavrinParametersDescription pm;
    TParametersStorage store{&pm};
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    const tParam* massFlow = nullptr;
    const tParam* word = nullptr;
};

TEST_F(StorePass, AFloatWithAFreshStampIsStoredOnceLowWordFirst)
{
    ASSERT_TRUE(massFlow && massFlow->type == 3);
    Read(massFlow->address, 2);
    plan.values[0] = 0x0000;
    plan.values[1] = 0x4148; // 12.5f
    plan.stamps[0] = plan.stamps[1] = 100.5;
    StorePlanReads(plan, 0, pm, store);
    EXPECT_FLOAT_EQ(store.GetValue("MassFlow").AsFloat(), 12.5f);
    EXPECT_DOUBLE_EQ(store.GetTime("MassFlow"), 100.5);

    // An older answer, and an unanswered register, change nothing.
    plan.values[1] = 0x4248;
    plan.stamps[0] = plan.stamps[1] = 90.0;
    StorePlanReads(plan, 0, pm, store);
    plan.stamps[0] = plan.stamps[1] = 0.0;
    StorePlanReads(plan, 0, pm, store);
    EXPECT_FLOAT_EQ(store.GetValue("MassFlow").AsFloat(), 12.5f);
    EXPECT_DOUBLE_EQ(store.GetTime("MassFlow"), 100.5);
}

TEST_F(StorePass, HalfATwoRegisterValueIsNeverStored)
{
    ASSERT_TRUE(massFlow);
    // The request ends after the first word.
    Read(massFlow->address, 1);
    plan.values[0] = 0x1234;
    plan.stamps[0] = 5.0;
    StorePlanReads(plan, 0, pm, store);
    EXPECT_EQ(store.GetValue("MassFlow").AsUInt(), 0u);

    // The first word is the last of the value buffer.
    Read(massFlow->address, 2, kPlanValues - 1);
    plan.values[kPlanValues - 1] = 0x1234;
    plan.stamps[kPlanValues - 1] = 6.0;
    StorePlanReads(plan, 0, pm, store);
    EXPECT_EQ(store.GetValue("MassFlow").AsUInt(), 0u);
}

TEST_F(StorePass, AOneRegisterValueNeedsItsOwnFreshStamp)
{
    ASSERT_TRUE(word);
    Read(static_cast<std::uint16_t>(word->address), 1);
    plan.values[0] = 777;
    plan.stamps[0] = 3.0;
    StorePlanReads(plan, 0, pm, store);
    EXPECT_EQ(store.GetValue(word->name).AsUShort(), 777);
    EXPECT_DOUBLE_EQ(store.GetTime(word->name), 3.0);
}

// The operation timer grants each request its three unanswered attempts with
// the quiet after each, so that a silent device ends the run as unanswered
// (text 116, and off line when asked), not as late (text 115).
TEST(OperationBudget, CoversEveryUnansweredAttemptWithinTwoAnd65535Ticks)
{
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    ComSetup link;
    link.timeUnit = 1;
    link.answerTimeout = 100;
    EXPECT_EQ(OperationWaitTicks(plan, link), 2); // nothing to do still gets two ticks

    const auto silentRunMs = [&](unsigned requests, unsigned registers) {
        // Request on the wire, the reply's read time-out, as long a quiet after it.
        const unsigned attempt = 8 * 2 + 2 * (100 + (2 * registers + 5) * 2);
        return requests * 3 * attempt;
    };
    plan.requestCount = 1;
    plan.command[0] = CMD_READ_REGISTERS;
    plan.count[0] = 2;
    EXPECT_GE(OperationWaitTicks(plan, link) * 50u, silentRunMs(1, 2));
    EXPECT_EQ(OperationWaitTicks(plan, link), 19); // 945 ms, a quarter over the attempts

    plan.requestCount = 5;
    for (unsigned i = 0; i < 5; ++i) {
        plan.command[i] = CMD_READ_REGISTERS;
        plan.count[i] = 100;
    }
    EXPECT_GE(OperationWaitTicks(plan, link) * 50u, silentRunMs(5, 100));

    plan.requestCount = 256;
    for (auto& c : plan.count)
        c = 0xFFFF;
    link.timeUnit = 255;
    link.answerTimeout = 0xFFFF;
    EXPECT_EQ(OperationWaitTicks(plan, link), 65535);
}

TEST(CompletionRefreshers, RunInTheFixedOrderAndSignalsOneChart)
{
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    CompletionRefreshers table;
    std::vector<std::uint16_t> ran;
    for (int bit = 0; bit < 16; ++bit) {
        const auto mask = static_cast<std::uint16_t>(1u << bit);
        table.Set(mask, [&ran, mask](CommunicationPlan&) { ran.push_back(mask); });
    }
    table.RunReadRefreshers(0xFFFF, plan);
    EXPECT_EQ(ran, (std::vector<std::uint16_t>{0x0001, 0x0400, 0x0200, 0x0040, 0x0008, 0x0080, 0x0800, 0x1000,
                                              0x2000}));
    ran.clear();
    table.RunSignalRefreshers(SourceSignals | FilteredSignals, plan);
    table.RunSignalRefreshers(FilteredSignals, plan);
    EXPECT_EQ(ran, (std::vector<std::uint16_t>{0x0002, 0x0004}));

    EXPECT_THROW(table.Set(0x0003, {}), std::invalid_argument);
    CompletionRefreshers empty; // entries not set do nothing
    empty.RunReadRefreshers(0xFFFF, plan);
    EXPECT_FALSE(empty.Has(LiveData));
}
} // namespace
