// Functions 3 and 16 against libmodbus as the master: values, float byte
// orders, exception replies, protected access and link parameters.
#include <gtest/gtest.h>

#include <bit>
#include <cerrno>

#include "SimTestSupport.h"
#include "support/TestNames.h"
#include "device/AccessKey.h"

namespace devsim::test {
namespace {

// Each test gets its own simulator on a fresh pty and a libmodbus master talking to slave 1. Live
// values are switched off in the constructor, so a value a test puts in with SetValue or SetFloat
// is still there when the master reads it.
class HoldingRegisters : public ::testing::Test {
protected:
    HoldingRegisters() : master_(device_.sim.SlavePath(), 1) { device_.sim.SetLiveValues(false); }

    // Must stay declared before master_: members are built in this order, and master_ opens the
    // slave path that device_ has already started serving. Destruction runs the other way, so the
    // master closes the port before the simulator goes.
    SmallDevice device_;
    LibmodbusMaster master_;
};

TEST_F(HoldingRegisters, ReadsAndWritesWordsAndThirtyTwoBitIntegers)
{
    device_.sim.SetValue("Err", 0x1234);
    device_.sim.SetValue("UpTime", 0x00051234); // low register first on the wire
    std::uint16_t words[3] = {};
    ASSERT_EQ(modbus_read_registers(*master_, 200, 1, words), 1);
    EXPECT_EQ(words[0], 0x1234);
    ASSERT_EQ(modbus_read_registers(*master_, 470, 2, words), 2);
    EXPECT_EQ(words[0], 0x1234);
    EXPECT_EQ(words[1], 0x0005);

    // The low word goes to the lower register here too: 0x0003 + 0x0001 * 65536 = 65539.
    const std::uint16_t written[2] = {0x0003, 0x0001};
    ASSERT_EQ(modbus_write_registers(*master_, 710, 2, written), 2);
    EXPECT_EQ(device_.sim.GetValue("SumTime1"), 65539u);

    const std::uint16_t tag = 0x4142; // two characters, high byte first
    ASSERT_EQ(modbus_write_registers(*master_, 459, 1, &tag), 1);
    EXPECT_EQ(device_.sim.GetValue("HartTag01"), 0x4142u);
}

TEST_F(HoldingRegisters, GapsInsideTheMapReadAsZero)
{
    // Filled with ones, so the zeros checked below can only have come from the reply.
    std::uint16_t words[5] = {1, 1, 1, 1, 1};
    // Registers 202 to 206 lie between the access key at 201 and Delay at 227 in SmallPmMap. A
    // read over such a gap succeeds, while a write to one is refused, as the exception table below
    // shows for 205.
    ASSERT_EQ(modbus_read_registers(*master_, 202, 5, words), 5);
    for (std::uint16_t w : words)
        EXPECT_EQ(w, 0);
}

// The float 1.0 (0x3F800000) in each of the device's byte orders, as the
// registers libmodbus receives, with libmodbus's own decoder of that order, and
// -2.5 (0xC0200000) as the master sends it. (libmodbus 3.1.6 encodes some
// orders wrongly, so the words to send are spelled out.)
struct FloatOrderCase {
    // Written to register 437, FloatByteOrder, before any float is transferred.
    std::uint16_t mode;
    // The word expected in the lower register, 300; second is the one from 301.
    std::uint16_t first;
    std::uint16_t second;
    float (*decode)(const std::uint16_t*);
    // In wire order, lower register first, ready to be sent to 406 and 407 as it stands.
    std::uint16_t minusTwoAndAHalf[2];
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the parameter in failure
// messages, where it would otherwise dump the struct's raw bytes.
void PrintTo(const FloatOrderCase& c, std::ostream* out) { *out << "float byte order " << c.mode; }

class FloatOrders : public HoldingRegisters, public ::testing::WithParamInterface<FloatOrderCase> {};

TEST_P(FloatOrders, FloatsTravelInTheOrderTheDeviceSelects)
{
    const FloatOrderCase& c = GetParam();
    const std::uint16_t mode = c.mode;
    // The order is selected over the wire, as a real master would do it, so this also covers the
    // register's effect on the transfers that follow.
    ASSERT_EQ(modbus_write_registers(*master_, 437, 1, &mode), 1);
    device_.sim.SetFloat("MassFlow", 1.0f);
    std::uint16_t words[2] = {};
    ASSERT_EQ(modbus_read_registers(*master_, 300, 2, words), 2);
    EXPECT_EQ(words[0], c.first);
    EXPECT_EQ(words[1], c.second);
    EXPECT_EQ(c.decode(words), 1.0f);

    // Both halves go in one request, because a write that covers only half of a float is refused
    // (see the case for register 407).
    words[0] = c.minusTwoAndAHalf[0];
    words[1] = c.minusTwoAndAHalf[1];
    ASSERT_EQ(modbus_write_registers(*master_, 406, 2, words), 2);
    EXPECT_EQ(device_.sim.GetFloat("FlowDamping"), -2.5f);
    // Stored low word first whatever the wire order.
    EXPECT_EQ(device_.sim.ReadRegister(406), std::bit_cast<std::uint32_t>(-2.5f) & 0xFFFF);
}

// Bit 0 of the mode swaps the two words and bit 1 swaps the bytes inside each word. For
// 0x3F800000, mode 1 gives 0000 3F80, mode 2 gives 803F 0000, and mode 3 does both and gives 0000
// 803F.
INSTANTIATE_TEST_SUITE_P(EachMode, FloatOrders,
                         ::testing::Values(FloatOrderCase{0, 0x3F80, 0x0000, modbus_get_float_abcd, {0xC020, 0x0000}},
                                           FloatOrderCase{1, 0x0000, 0x3F80, modbus_get_float_cdab, {0x0000, 0xC020}},
                                           FloatOrderCase{2, 0x803F, 0x0000, modbus_get_float_badc, {0x20C0, 0x0000}},
                                           FloatOrderCase{3, 0x0000, 0x803F, modbus_get_float_dcba, {0x0000, 0x20C0}}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(HoldingRegisters, ThirtyTwoBitIntegersIgnoreTheFloatOrder)
{
    // Mode 0 sends floats high word first, the opposite of the integer order, so an integer that
    // followed the float setting would arrive as 0x0001, 0x0002 and fail below.
    const std::uint16_t mode = 0;
    ASSERT_EQ(modbus_write_registers(*master_, 437, 1, &mode), 1);
    device_.sim.SetValue("UpTime", 0x00010002);
    std::uint16_t words[2] = {};
    ASSERT_EQ(modbus_read_registers(*master_, 470, 2, words), 2);
    EXPECT_EQ(words[0], 0x0002);
    EXPECT_EQ(words[1], 0x0001);
}

struct ExceptionCase {
    const char* what;
    bool write;
    int address;
    int count;
    // Put into each register of a write; a read overwrites or ignores it, so the read rows leave
    // it 0.
    std::uint16_t value;
    // libmodbus reports an exception reply as -1 with errno set to its own EMBX code for that
    // exception.
    int expectedErrno;
};

void PrintTo(const ExceptionCase& c, std::ostream* out) { *out << c.what; }

class Exceptions : public HoldingRegisters, public ::testing::WithParamInterface<ExceptionCase> {};

TEST_P(Exceptions, RefusedRequestsGetTheDevicesExceptionCode)
{
    const ExceptionCase& c = GetParam();
    // Must hold at least the largest count in the table, since libmodbus reads or fills that many
    // words from this buffer.
    std::uint16_t words[4] = {c.value, c.value, c.value, c.value};
    // Cleared so that a code left by an earlier call cannot pass for this request's exception.
    errno = 0;
    const int rc = c.write ? modbus_write_registers(*master_, c.address, c.count, words)
                           : modbus_read_registers(*master_, c.address, c.count, words);
    EXPECT_EQ(rc, -1) << c.what;
    EXPECT_EQ(errno, c.expectedErrno) << c.what << ": " << modbus_strerror(errno);
}

// The addresses depend on SmallPmMap: 1300 is its last register, so a read of two runs off the
// end; 205 is in a gap; 407 is the second half of FlowDamping; 200 is not writable; 0 is
// protected. The last three rows hit valid, writable registers with a value just outside the
// accepted range, so they get the illegal-value code and not the illegal-address one.
INSTANTIATE_TEST_SUITE_P(
    Table, Exceptions,
    ::testing::Values(ExceptionCase{"read past the map", false, 1300, 2, 0, EMBXILADD},
                      ExceptionCase{"read far past the map", false, 5000, 1, 0, EMBXILADD},
                      ExceptionCase{"write to a gap", true, 205, 1, 0, EMBXILADD},
                      ExceptionCase{"write of half a float", true, 407, 1, 0, EMBXILADD},
                      ExceptionCase{"write to a read-only register", true, 200, 1, 7, EMBXSFAIL},
                      ExceptionCase{"protected without access", true, 0, 1, 7, EMBXACK},
                      ExceptionCase{"address out of range", true, 430, 1, 0, EMBXILVAL},
                      ExceptionCase{"baud index out of range", true, 431, 1, 10, EMBXILVAL},
                      ExceptionCase{"float byte order out of range", true, 437, 1, 4, EMBXILVAL}),
    NameFromWhat());

TEST_F(HoldingRegisters, UnknownFunctionGetsExceptionOne)
{
    // A second client on the same pty; master_ stays open but sends nothing, so the reply is left
    // for this one to read.
    RawMaster raw(device_.sim.SlavePath());
    const auto reply = raw.Transact({1, 0x41, 0, 0}, 5);
    ASSERT_EQ(reply.size(), 5u);
    // An exception reply carries the function code with its high bit set: 0x41 | 0x80 = 0xC1. With
    // the address, the exception code and two CRC bytes that makes the five bytes asked for.
    EXPECT_EQ(reply[1], 0xC1);
    EXPECT_EQ(reply[2], 1);
    EXPECT_TRUE(ReplyCrcOk(reply));
}

TEST_F(HoldingRegisters, RefusedWriteChangesNothing)
{
    // Set to something other than the 9 in the request, so a write applied register by register up
    // to the bad one would show.
    device_.sim.SetValue("DevAddr", 1);
    // DevAddr is fine, Parity out of range: the whole write is refused.
    const std::uint16_t words[3] = {9, 9, 7};
    EXPECT_EQ(modbus_write_registers(*master_, 430, 3, words), -1);
    EXPECT_EQ(device_.sim.GetValue("DevAddr"), 1u);
    EXPECT_EQ(device_.sim.GetValue("BaudIndex"), 9u);
}

TEST_F(HoldingRegisters, ProtectedSectionsOpenOnlyWithTheKeyOfTheSerialNumber)
{
    const std::uint16_t serial = 31337;
    // The key depends on the serial number, so the serial has to be in register 1300 before the
    // key is tried.
    const std::uint16_t key = AccessKeyFromSerial(serial, kDefaultAccessKeySecret);
    ASSERT_EQ(modbus_write_registers(*master_, 1300, 1, &serial), 1);

    // The sum is computed as int; the cast wraps it back to a register value, so 65535 becomes 0.
    const std::uint16_t wrong = static_cast<std::uint16_t>(key + 1);
    // A wrong key is not answered with an exception: the write reports success and only the access
    // state tells that it did not open.
    ASSERT_EQ(modbus_write_registers(*master_, 201, 1, &wrong), 1);
    EXPECT_FALSE(device_.sim.AccessOpen());
    const std::uint16_t value = 55;
    errno = 0;
    // Register 100 is Count_LinearInterpolation, a protected entry. The same write is repeated
    // after the key and again after closing, so only the access state differs between the three
    // attempts.
    EXPECT_EQ(modbus_write_registers(*master_, 100, 1, &value), -1);
    EXPECT_EQ(errno, EMBXACK);

    ASSERT_EQ(modbus_write_registers(*master_, 201, 1, &key), 1);
    EXPECT_TRUE(device_.sim.AccessOpen());
    EXPECT_EQ(modbus_write_registers(*master_, 100, 1, &value), 1);
    EXPECT_EQ(device_.sim.GetValue("Count_LinearInterpolation"), 55u);

    // The key is never read back.
    std::uint16_t readBack = 1;
    ASSERT_EQ(modbus_read_registers(*master_, 201, 1, &readBack), 1);
    EXPECT_EQ(readBack, 0);

    // Writing 0 to the key register closes access again.
    const std::uint16_t close = 0;
    ASSERT_EQ(modbus_write_registers(*master_, 201, 1, &close), 1);
    EXPECT_FALSE(device_.sim.AccessOpen());
    EXPECT_EQ(modbus_write_registers(*master_, 100, 1, &value), -1);
}

TEST_F(HoldingRegisters, WrittenAddressTakesEffectAfterTheReply)
{
    const std::uint16_t address = 5;
    // The reply still comes from address 1, or libmodbus would refuse it.
    ASSERT_EQ(modbus_write_registers(*master_, 430, 1, &address), 1);
    // No answer is expected from the old address, so a short timeout keeps the test from waiting
    // the full second.
    master_.SetTimeout(200);
    std::uint16_t word = 0;
    EXPECT_EQ(modbus_read_registers(*master_, 430, 1, &word), -1);
    master_.SetTimeout(1000);
    // Only the address libmodbus puts in its requests changes; the port stays open.
    master_.SetSlave(5);
    ASSERT_EQ(modbus_read_registers(*master_, 430, 1, &word), 1);
    EXPECT_EQ(word, 5);
    EXPECT_EQ(device_.sim.Link().address, 5);
    EXPECT_EQ(device_.sim.Counters().linkChanges, 1u);
}

TEST_F(HoldingRegisters, WrittenBaudAndParityChangeTheLink)
{
    // Address, baud index and parity for 430 to 432. The address stays 1, and index 3 stands for
    // 9600 baud.
    const std::uint16_t words[3] = {1, 3, 2};
    ASSERT_EQ(modbus_write_registers(*master_, 430, 3, words), 3);
    // Link settings take effect after the reply, so the master may have its answer before Link()
    // shows the new values. Waiting for the request to be finished closes that gap.
    ASSERT_TRUE(device_.sim.WaitForHandled(1, std::chrono::seconds(5)));
    EXPECT_EQ(device_.sim.Link().baudRate, 9600);
    EXPECT_EQ(device_.sim.Link().parity, 2);
}

TEST_F(HoldingRegisters, MapModeIsKept)
{
    const std::uint16_t mmi = 1;
    ASSERT_EQ(modbus_write_registers(*master_, 436, 1, &mmi), 1);
    std::uint16_t word = 0;
    ASSERT_EQ(modbus_read_registers(*master_, 436, 1, &word), 1);
    EXPECT_EQ(word, 1);
}

TEST_F(HoldingRegisters, FramesForOtherSlavesAndDamagedFramesAreIgnored)
{
    RawMaster raw(device_.sim.SlavePath());
    // 0x012C is 300, so this asks slave 7 for the two registers of MassFlow. The same request then
    // goes to slave 1 with a bad CRC and finally intact.
    raw.Send({7, 3, 0x01, 0x2C, 0, 2});
    EXPECT_TRUE(raw.Receive(1, 200).empty());
    raw.Send({1, 3, 0x01, 0x2C, 0, 2}, /*damageCrc=*/true);
    EXPECT_TRUE(raw.Receive(1, 200).empty());
    // Nine bytes: address, function, byte count, two registers of two bytes and the CRC.
    const auto reply = raw.Transact({1, 3, 0x01, 0x2C, 0, 2}, 9);
    ASSERT_EQ(reply.size(), 9u);
    EXPECT_TRUE(ReplyCrcOk(reply));

    const FrameCounters counters = device_.sim.Counters();
    // Requests are recorded without address and CRC, and just the one that was served is there.
    // The per-function count below likewise leaves out the two ignored frames.
    EXPECT_EQ(device_.sim.Requests(), (std::vector<std::vector<std::uint8_t>>{{3, 0x01, 0x2C, 0, 2}}));
    EXPECT_EQ(counters.forOtherSlaves, 1u);
    EXPECT_EQ(counters.badCrcFrames, 1u);
    EXPECT_EQ(counters.frames, 2u);
    EXPECT_EQ(counters.byFunction.at(3), 1u);
}

TEST_F(HoldingRegisters, BroadcastWritesAreServedButNeverAnswered)
{
    RawMaster raw(device_.sim.SlavePath());
    // 0x0196 is 406, followed by two registers and four data bytes. 2.5 is 0x40200000, sent low
    // word first.
    raw.Send({0, 16, 0x01, 0x96, 0, 2, 4, 0x00, 0x00, 0x40, 0x20}); // FlowDamping := 2.5 in mode 1
    // Besides checking for silence, the 200 ms give the simulator time to apply the write before
    // the value is read.
    EXPECT_TRUE(raw.Receive(1, 200).empty());
    EXPECT_EQ(device_.sim.GetFloat("FlowDamping"), 2.5f);
    EXPECT_EQ(device_.sim.Counters().broadcasts, 1u);
}

TEST_F(HoldingRegisters, LiveValuesMoveBetweenPolls)
{
    // Undoes the fixture's setting, since this test needs the values to move.
    device_.sim.SetLiveValues(true);
    std::uint16_t first[8] = {};
    std::uint16_t second[8] = {};
    ASSERT_EQ(modbus_read_registers(*master_, 300, 4, first), 4);
    ASSERT_EQ(modbus_read_registers(*master_, 300, 4, second), 4);
    // The cdab decoder fits float order 1, which applies here because the test does not write
    // register 437.
    EXPECT_NE(modbus_get_float_cdab(first), modbus_get_float_cdab(second));
    // Four registers from 300 hold MassFlow and then Density, so the second float starts at word
    // 2.
    EXPECT_GT(modbus_get_float_cdab(first + 2), 900.0f); // a density of water
}

} // namespace
} // namespace devsim::test
