// Each place where the master hears answers that no request drew, alone, on
// the seeded device model with its timing set by hand: a copy of an answer
// (a repeater, a second device at the address) waiting at a send made in
// step, whole or cut short by that send; and the tail of a copy that the send
// cut short, ahead of the frame it takes in step, which is then another
// copy: no master tells that one by its bytes, only by what came first; and
// a copy on a line that sends on and on.
// Noise and our own frames heard back in those places are no such answers.
#include <gtest/gtest.h>

#include "ModelLink.h"

namespace {

using namespace devicemodel;
using namespace std::chrono_literals;

constexpr auto kCopyLag = 40ms;

Behaviour Copying()
{
    Behaviour b;
    b.copyChance = 1;
    b.copyLagLeast = b.copyLagMost = kCopyLag;
    return b;
}

// One read answered 5 ms after it, its answer copied 40 ms after it ended.
struct CopyLine : ModelLink {
    explicit CopyLine(const Behaviour& b = Copying()) : ModelLink(b, 1)
    {
        for (std::size_t send = 0; send < 4; ++send)
            device.SetFate(send, {.turnaround = 5ms});
        PlanOne(CMD_READ_REGISTERS, 100, 9);
    }
    // Idles until `bytes` byte times after the copy of answer `answer` begins.
    void IdleIntoCopy(std::size_t answer, long bytes)
    {
        const Clock::time_point at = device.Answers().at(answer).end + kCopyLag + bytes * device.Ways().byteTime;
        device.Idle(std::chrono::duration_cast<microseconds>(at - device.Now()));
    }
};

TEST(UndrawnPlacesTest, ACopyWaitingAtASendInStepIsCounted)
{
    CopyLine on;
    ASSERT_EQ(on.Perform(), MODBUS_OK);
    on.IdleIntoCopy(0, 30); // the copy came whole meanwhile
    EXPECT_EQ(on.Perform(), MODBUS_OK);
    EXPECT_EQ(on.master.UndrawnAnswers(), 1u);
}

TEST(UndrawnPlacesTest, ACopysHeadWaitingAtASendInStepIsCounted)
{
    CopyLine on;
    ASSERT_EQ(on.Perform(), MODBUS_OK);
    on.IdleIntoCopy(0, 4); // the send cuts the copy short, its head waiting
    on.Perform();
    ASSERT_EQ(on.device.Collisions(), 1);
    EXPECT_EQ(on.master.UndrawnAnswers(), 1u);
}

TEST(UndrawnPlacesTest, ACopysTailAheadOfAnAnswerTakenInStepIsCounted)
{
    CopyLine on;
    ASSERT_EQ(on.Perform(), MODBUS_OK);
    ASSERT_EQ(on.Perform(), MODBUS_OK); // two answers, two copies on their way
    // The next request goes out as the first copy begins: the device does not
    // hear it, the copy's tail comes, and then the second copy, which has
    // everything of this read's answer.
    on.IdleIntoCopy(0, -3);
    on.PlanOne(CMD_READ_REGISTERS, 850, 9);
    on.Perform();
    ASSERT_EQ(on.device.Collisions(), 1);
    ASSERT_FALSE(on.device.Sends().back().heard);
    EXPECT_EQ(on.master.UndrawnAnswers(), 1u);
}

// A line that sends on and on is looked at as it overflows what a listen
// keeps: a copy heard ahead of a kilobyte of zero bytes and then the answer.
TEST(UndrawnPlacesTest, ACopyAheadOfALineThatSendsOnAndOnIsCounted)
{
    Behaviour b = Copying();
    b.copyLagLeast = b.copyLagMost = 3ms; // after the pause behind the answer
    b.noiseAheadChance = 1;
    b.noiseAheadBytes = 1100;
    b.noiseAheadOfReadsOf = 850;
    CopyLine on(b);
    on.PlanOne(CMD_READ_REGISTERS, 100, 13); // its copy is no answer of the next read's length
    ASSERT_EQ(on.Perform(), MODBUS_OK);
    on.PlanOne(CMD_READ_REGISTERS, 850, 9);
    EXPECT_EQ(on.Perform(), MODBUS_OK);
    ASSERT_EQ(on.device.Collisions(), 0);
    EXPECT_EQ(on.master.UndrawnAnswers(), 1u);
}

// The same places with a zero byte ahead of every answer, our own frames
// heard back, or both: nothing counted, every read answered.
TEST(UndrawnPlacesTest, NoiseAndEchoInThosePlacesAreNotCounted)
{
    struct Case {
        const char* name;
        double noise;
        bool echo;
    };
    for (const Case c : {Case{"zero byte", 1, false}, Case{"echo", 0, true}, Case{"echo and zero byte", 1, true}}) {
        SCOPED_TRACE(c.name);
        Behaviour b;
        b.noiseAheadChance = c.noise;
        b.localEcho = c.echo;
        CopyLine on(b);
        for (int n = 0; n < 3; ++n) {
            EXPECT_EQ(on.Perform(), MODBUS_OK);
            on.device.Idle(30ms);
        }
        on.PlanOne(CMD_READ_REGISTERS, 850, 9); // its echo is a sound frame of 8 bytes
        EXPECT_EQ(on.Perform(), MODBUS_OK);
        on.master.HearLineOut(on.device);
        EXPECT_EQ(on.master.UndrawnAnswers(), 0u);
        EXPECT_TRUE(on.master.InStep());
    }
}

} // namespace
