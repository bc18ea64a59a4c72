// A write's echo that comes after the listen following its attempt, but
// before the retry goes out (the worker pauses between steps), is taken as
// its answer: the retry does not go out, and the device carries the write out
// once. So is a sound echo with a stray byte of the line behind it. On the
// seeded device model, with the master idle between attempts.
#include <gtest/gtest.h>

#include "DeviceModel.h"
#include "comm/ComSetup.h"
#include "comm/ModbusMaster.h"
#include "comm/PlanStep.h"

namespace {

using namespace devicemodel;
using namespace std::chrono_literals;

constexpr std::uint8_t kSlave = 17;

TEST(LateEchoTest, AnEchoThatCameBeforeTheRetryIsTakenAndTheWriteRunsOnce)
{
    Behaviour behaviour;
    behaviour.slave = kSlave;
    behaviour.lateChance = 1;
    behaviour.lateLeastWaits = behaviour.lateMostWaits = 2.5; // after the listen, which ends two waits on
    ComSetup link;
    link.address = kSlave;
    link.timeUnit = 1;
    link.answerTimeout = 74;
    const auto waitFor = [&](std::size_t bytes) { return microseconds(TransferTimeout(link, bytes)); };
    DeviceModel device(behaviour, 1, waitFor);
    ModbusMaster master;
    master.SetTimeSource([&] { return device.Now(); });
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    ResetPlan(&plan);
    plan.requestCount = 1;
    plan.command[0] = CMD_WRITE_REGISTERS;
    plan.address[0] = kWritableStart;
    plan.count[0] = 2;
    plan.valueIndex[1] = 2;
    plan.values[0] = ValueFor(kWritableStart, 3);
    plan.values[1] = ValueFor(kWritableStart + 1, 3);

    ASSERT_EQ(master.Perform(plan, 0, device, link), MODBUS_NO_REPLY);
    device.Idle(waitFor(8)); // the echo comes meanwhile
    EXPECT_EQ(master.Perform(plan, 0, device, link), MODBUS_OK);
    EXPECT_EQ(device.Sends().size(), 1u) << "the retry went out";
    EXPECT_EQ(device.WritesCarriedOut(), 1);
    EXPECT_EQ(device.Value(kWritableStart), ValueFor(kWritableStart, 3));
}

TEST(LateEchoTest, AnEchoWithAStrayByteBehindItTellsTheWriteDone)
{
    Behaviour behaviour;
    behaviour.slave = kSlave;
    behaviour.garbageBehindWritesTo = kWritableStart;
    behaviour.garbageBytes = 1;
    ComSetup link;
    link.address = kSlave;
    link.timeUnit = 1;
    link.answerTimeout = 74;
    DeviceModel device(behaviour, 1, [&](std::size_t bytes) { return microseconds(TransferTimeout(link, bytes)); });
    ModbusMaster master;
    master.SetTimeSource([&] { return device.Now(); });
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    ResetPlan(&plan);
    plan.requestCount = 1;
    plan.command[0] = CMD_WRITE_REGISTERS;
    plan.address[0] = kWritableStart;
    plan.count[0] = 2;
    plan.valueIndex[1] = 2;
    plan.values[0] = ValueFor(kWritableStart, 5);
    plan.values[1] = ValueFor(kWritableStart + 1, 5);
    EXPECT_EQ(master.Perform(plan, 0, device, link), MODBUS_OK);
    EXPECT_EQ(device.Sends().size(), 1u);
    EXPECT_EQ(device.WritesCarriedOut(), 1);
    EXPECT_TRUE(master.InStep());
}

} // namespace
