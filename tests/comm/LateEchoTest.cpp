// A write's echo that comes after the listen following its attempt, but
// before the retry goes out (the worker pauses between steps), is taken as
// its answer: the retry does not go out, and the device carries the write out
// once. So is a sound echo with a stray byte of the line behind it. On the
// seeded device model, with the master idle between attempts.
#include <gtest/gtest.h>

#include "ModelLink.h"

namespace {

using namespace devicemodel;
using namespace std::chrono_literals;

// A plan of one write of two registers, of values of `generation`.
void PlanWrite(ModelLink& on, unsigned generation)
{
    on.PlanOne(CMD_WRITE_REGISTERS, kWritableStart, 2);
    on.plan.values[0] = ValueFor(kWritableStart, generation);
    on.plan.values[1] = ValueFor(kWritableStart + 1, generation);
}

TEST(LateEchoTest, AnEchoThatCameBeforeTheRetryIsTakenAndTheWriteRunsOnce)
{
    Behaviour behaviour;
    behaviour.lateChance = 1;
    behaviour.lateLeastWaits = behaviour.lateMostWaits = 2.5; // after the listen, which ends two waits on
    ModelLink on(behaviour, 1);
    PlanWrite(on, 3);

    ASSERT_EQ(on.Perform(), MODBUS_NO_REPLY);
    on.device.Idle(on.WaitFor(8)); // the echo comes meanwhile
    EXPECT_EQ(on.Perform(), MODBUS_OK);
    EXPECT_EQ(on.device.Sends().size(), 1u) << "the retry went out";
    EXPECT_EQ(on.device.WritesCarriedOut(), 1);
    EXPECT_EQ(on.device.Value(kWritableStart), ValueFor(kWritableStart, 3));
}

TEST(LateEchoTest, AnEchoWithAStrayByteBehindItTellsTheWriteDone)
{
    Behaviour behaviour;
    behaviour.garbageBehindWritesTo = kWritableStart;
    behaviour.garbageBytes = 1;
    ModelLink on(behaviour, 1);
    PlanWrite(on, 5);
    EXPECT_EQ(on.Perform(), MODBUS_OK);
    EXPECT_EQ(on.device.Sends().size(), 1u);
    EXPECT_EQ(on.device.WritesCarriedOut(), 1);
    EXPECT_TRUE(on.master.InStep());
}

} // namespace
