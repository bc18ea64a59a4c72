// Functions 3 and 16 against libmodbus's RTU slave: our frames are checked by
// a Modbus implementation nobody here wrote.
#include <gtest/gtest.h>

#include "LibmodbusSlave.h"
#include "comm/ComLink.h"
#include "comm/MapRegisterMap.h"
#include "comm/ModbusMaster.h"

namespace {

class LibmodbusPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ComSetup setup;
        setup.portName = slave.PortPath();
        setup.baudRate = 115200;
        setup.answerTimeout = 100;
        setup.timeUnit = 1;
        setup.address = 17;
        link.SetSettings(setup);
        ASSERT_EQ(link.OpenComPort().error, SerialPortError::None);
        master.SetPauseAfterReply(std::chrono::milliseconds(0));
    }

    ModbusResult Perform(std::uint8_t command, std::uint16_t address, std::uint16_t count, std::uint16_t valueIndex = 0)
    {
        plan.command[0] = command;
        plan.address[0] = address;
        plan.count[0] = count;
        plan.valueIndex[0] = valueIndex;
        plan.requestCount = 1;
        const ComLink::Session session = link.Acquire();
        return master.Perform(plan, 0, session.Port(), session.Settings());
    }

    LibmodbusSlave slave{17};
    ComLink link;
    MapRegisterMap map{{"MassFlow", 100, REG_TYPE_FLOAT}, {"Total", 102, REG_TYPE_INT32}, {"Unit", 104, 0}};
    ModbusMaster master{&map};
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
};

TEST_F(LibmodbusPeerTest, ReadsRegistersByTheirTypes)
{
    master.SetFloatByteOrder(FLOAT_ORDER_3210);
    slave.SetRegister(100, 0x3F80); // 1.0f, high word first in mode 0
    slave.SetRegister(101, 0x0000);
    slave.SetRegister(102, 0x0003); // 65539, low register first
    slave.SetRegister(103, 0x0001);
    slave.SetRegister(104, 0xBEEF);
    ASSERT_EQ(Perform(CMD_READ_REGISTERS, 100, 5, 20), MODBUS_OK);
    EXPECT_EQ(plan.values[20], 0x0000);
    EXPECT_EQ(plan.values[21], 0x3F80);
    EXPECT_EQ(plan.values[22], 0x0003);
    EXPECT_EQ(plan.values[23], 0x0001);
    EXPECT_EQ(plan.values[24], 0xBEEF);
    EXPECT_GT(plan.stamps[24], 0.0);
}

TEST_F(LibmodbusPeerTest, ReadsTheLargestBlock)
{
    for (int r = 0; r < 125; ++r)
        slave.SetRegister(150 + r, static_cast<std::uint16_t>(r * 3));
    ASSERT_EQ(Perform(CMD_READ_REGISTERS, 150, 125), MODBUS_OK);
    for (int r = 0; r < 125; ++r)
        ASSERT_EQ(plan.values[r], r * 3) << r;
}

TEST_F(LibmodbusPeerTest, WritesRegistersByTheirTypes)
{
    master.SetFloatByteOrder(FLOAT_ORDER_2301);
    plan.values = {};
    plan.values[0] = 0x0000; // 1.0f low word
    plan.values[1] = 0x3F80;
    plan.values[2] = 0x0003;
    plan.values[3] = 0x0001;
    plan.values[4] = 0x1234;
    ASSERT_EQ(Perform(CMD_WRITE_REGISTERS, 100, 5), MODBUS_OK);
    // Mode 2 sends B2 B3 B0 B1: 0x80 0x3F 0x00 0x00.
    EXPECT_EQ(slave.Register(100), 0x803F);
    EXPECT_EQ(slave.Register(101), 0x0000);
    EXPECT_EQ(slave.Register(102), 0x0003);
    EXPECT_EQ(slave.Register(103), 0x0001);
    EXPECT_EQ(slave.Register(104), 0x1234);
}

TEST_F(LibmodbusPeerTest, WrittenValuesReadBackUnchanged)
{
    for (unsigned mode = 0; mode < 4; ++mode) {
        master.SetFloatByteOrder(mode);
        plan.values = {};
        plan.values[0] = 0x1122;
        plan.values[1] = 0x3344;
        ASSERT_EQ(Perform(CMD_WRITE_REGISTERS, 100, 2), MODBUS_OK);
        plan.values = {};
        ASSERT_EQ(Perform(CMD_READ_REGISTERS, 100, 2, 0), MODBUS_OK);
        EXPECT_EQ(plan.values[0], 0x1122) << "mode " << mode;
        EXPECT_EQ(plan.values[1], 0x3344) << "mode " << mode;
    }
}

TEST_F(LibmodbusPeerTest, DeviceExceptionsArriveAsTheirCodes)
{
    // libmodbus answers a register outside its table with exception 2.
    EXPECT_EQ(Perform(CMD_READ_REGISTERS, 299, 2), 2);
    plan.values[0] = 7;
    EXPECT_EQ(Perform(CMD_WRITE_REGISTERS, 400, 1), 2);
}

TEST_F(LibmodbusPeerTest, RequestToAnotherAddressGetsNoReply)
{
    // (libmodbus then takes the next frame on the line for the other slave's
    // answer and ignores it too, as on a shared bus; so nothing follows here.)
    link.SetAddress(18);
    EXPECT_EQ(Perform(CMD_READ_REGISTERS, 100, 1), MODBUS_NO_REPLY);
    EXPECT_EQ(slave.RequestsServed(), 0);
}

} // namespace
