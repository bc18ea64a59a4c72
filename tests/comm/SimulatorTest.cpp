// Transactions and the worker against the flowmeter simulator, which speaks
// the device side with its own framing and CRC and a built-in description set.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "DeviceSimulator.h"
#include "JournalLines.h"
#include "WorkerFixture.h"
#include "comm/DescriptionRegisterMap.h"
#include "device/DspParametersDescription.h"
#include "device/TavrinParametersDescription.h"
#include "lib/Journal.h"
#include "platform/MainThreadQueue.h"
#include "platform/TempFolder.h"

namespace {

constexpr unsigned kPmSet = 10;
constexpr unsigned kDspSet = 7;

devsim::SimulatorOptions Options()
{
    devsim::SimulatorOptions options;
    options.set = kPmSet;
    options.dspSet = kDspSet;
    options.address = 17;
    options.liveValues = false;
    return options;
}

class SimulatorTest : public WorkerFixture {
protected:
    void SetUp() override
    {
        pm.LoadDescription(kPmSet);
        dsp.LoadDescription(kDspSet);
        master.SetRegisterMap(&pmMap);
        sim.Start(folder / "flowmeter"); // the port is opened through the link
        StartWorker((folder / "flowmeter").string());
    }
    void TearDown() override
    {
        WorkerFixture::TearDown();
        sim.Stop();
    }

    std::uint16_t Reg(const std::string& name) const { return static_cast<std::uint16_t>(pm.GetParamByName(name)->address); }
    static float FloatOf(const CommunicationPlan& plan, unsigned w)
    {
        return std::bit_cast<float>(static_cast<std::uint32_t>(plan.values[w + 1]) << 16 | plan.values[w]);
    }
    std::uint64_t Served(std::uint8_t function) const
    {
        const auto counters = sim.Counters();
        const auto it = counters.byFunction.find(function);
        return it == counters.byFunction.end() ? 0 : it->second;
    }

    TempFolder folder;
    TTavrinParametersDescription pm;
    TDspParametersDescription dsp;
    DescriptionRegisterMap pmMap{pm};
    devsim::DeviceSimulator sim{Options()};
};

TEST_F(SimulatorTest, FloatsReadAndWrittenInEveryByteOrder)
{
    for (unsigned mode = 0; mode < 4; ++mode) {
        sim.SetValue("FloatByteOrder", mode);
        master.SetFloatByteOrder(mode);
        sim.SetFloat("Density", 801.25f);
        ResetPlan(&operationPlan);
        const unsigned live = Append(operationPlan, CMD_READ_REGISTERS, Reg("MassFlow"), 20);
        const unsigned back = Append(operationPlan, CMD_READ_REGISTERS, Reg("FlowDamping"), 2);
        const unsigned write = Append(operationPlan, CMD_WRITE_REGISTERS, Reg("FlowDamping"), 2); // runs first
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(2.75f);
        operationPlan.values[operationPlan.valueIndex[write]] = static_cast<std::uint16_t>(bits & 0xFFFF);
        operationPlan.values[operationPlan.valueIndex[write] + 1] = static_cast<std::uint16_t>(bits >> 16);
        ASSERT_TRUE(Run(operationPlan));
        ASSERT_EQ(operationPlan.result[write], MODBUS_OK) << "mode " << mode;
        ASSERT_EQ(operationPlan.result[live], MODBUS_OK) << "mode " << mode;
        EXPECT_EQ(sim.GetFloat("FlowDamping"), 2.75f) << "mode " << mode;
        EXPECT_EQ(FloatOf(operationPlan, operationPlan.valueIndex[back]), 2.75f) << "mode " << mode;
        EXPECT_EQ(FloatOf(operationPlan, Reg("Density") - Reg("MassFlow")), 801.25f) << "mode " << mode;
    }
}

TEST_F(SimulatorTest, RetryRule)
{
    // Each fault first, while the link is in step: a request that went out
    // is told by what was wrong with its replies.
    struct Case {
        devsim::Fault fault;
        ModbusResult result;
    };
    for (const Case& c : {Case{devsim::Fault::BadCrc(), MODBUS_BAD_CRC}, Case{devsim::Fault::OtherAddress(), MODBUS_OTHER_SLAVE},
                          Case{devsim::Fault::Truncated(), MODBUS_WRONG_LENGTH}}) {
        ResetPlan(&operationPlan);
        sim.ResetCounters();
        sim.InjectFault(c.fault, 3);
        Append(operationPlan, CMD_READ_REGISTERS, Reg("DevAddr"), 3);
        ASSERT_TRUE(Run(operationPlan));
        EXPECT_EQ(operationPlan.result[0], c.result);
        EXPECT_EQ(operationPlan.failedCount, 1);
        EXPECT_EQ(Served(3), 3u); // given up after the third attempt
    }

    ResetPlan(&operationPlan);
    const unsigned failedBefore = worker->Counters().failedRequests;
    sim.InjectFault(devsim::Fault::Silence(), 2);
    Append(operationPlan, CMD_READ_REGISTERS, Reg("DevAddr"), 3);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
    EXPECT_EQ(operationPlan.values[0], 17);
    EXPECT_EQ(operationPlan.failedCount, 0);
    EXPECT_EQ(worker->Counters().failedRequests - failedBefore, 2u);
}

TEST_F(SimulatorTest, LateReplyToAGivenUpRequestIsNeverTakenForTheNext)
{
    // A one-register read waits 100 + 7 x 2 ms. The first request fails three
    // times, the last time with a reply that comes after the time-out: a
    // little later (it lands in the silence the master waits for), or later
    // still (it lands in the next request's read, with that request's own
    // reply right behind it).
    for (const auto lateBy : {std::chrono::milliseconds(6), std::chrono::milliseconds(40)}) {
        ResetPlan(&operationPlan);
        const unsigned next = Append(operationPlan, CMD_READ_REGISTERS, Reg("BaudIndex"), 1);
        const unsigned first = Append(operationPlan, CMD_READ_REGISTERS, Reg("DevAddr"), 1);
        sim.InjectFault(devsim::Fault::Silence(), 2);
        sim.InjectFault(devsim::Fault::Delay(std::chrono::milliseconds(114) + lateBy));
        ASSERT_TRUE(Run(operationPlan));
        // Under a heavy load the read may start late enough to take the late
        // reply itself; what must never happen is the next request taking it.
        EXPECT_TRUE(operationPlan.result[first] == MODBUS_NO_REPLY || operationPlan.result[first] == MODBUS_OK);
        EXPECT_EQ(operationPlan.result[next], MODBUS_OK) << "late by " << lateBy.count();
        EXPECT_EQ(operationPlan.values[operationPlan.valueIndex[next]], 9) << "late by " << lateBy.count(); // 115200
    }
}

TEST_F(SimulatorTest, UnpluggedAdapterIsALostPortAndOpeningItByNameWorksAgain)
{
    JournalLines journal;
    Journal().SetSink(&journal);
    Journal().SetLevel(LogError);
    sim.Stop(); // the device node goes away
    Append(operationPlan, CMD_READ_REGISTERS, Reg("DevAddr"), 1);
    Append(operationPlan, CMD_READ_REGISTERS, Reg("BaudIndex"), 1);
    ASSERT_TRUE(Run(operationPlan));
    CheckSynchronize();
    EXPECT_EQ(operationPlan.result[0], MODBUS_PORT_LOST);
    EXPECT_EQ(operationPlan.result[1], MODBUS_PORT_LOST);
    EXPECT_FALSE(link.IsOpen());
    ASSERT_EQ(journal.lines.size(), 1u); // once, not once a request
    EXPECT_NE(journal.lines[0].find("Потерян порт " + (folder / "flowmeter").string()), std::string::npos);

    sim.Start(folder / "flowmeter"); // back, on another pseudo-terminal behind the same name
    ASSERT_EQ(link.OpenComPort().error, SerialPortError::None);
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, Reg("DevAddr"), 1);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
    EXPECT_EQ(operationPlan.values[0], 17);
    Journal().SetSink(nullptr);
    Journal().SetLevel(0);
}

TEST_F(SimulatorTest, DeviceExceptionsOnEachPlan)
{
    sim.InjectFault(devsim::Fault::Exception(4), 1);
    Append(operationPlan, CMD_WRITE_REGISTERS, Reg("DevAddr"), 1);
    operationPlan.values[0] = 17;
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], 4);
    EXPECT_EQ(operationPlan.failedCount, 0);
    EXPECT_EQ(worker->Counters().goodAnswers, 1u);

    sim.InjectFault(devsim::Fault::Exception(2), 1);
    Append(pollPlan, CMD_READ_REGISTERS, Reg("DevAddr"), 1);
    ASSERT_TRUE(Run(pollPlan));
    EXPECT_EQ(pollPlan.result[0], 2);
    EXPECT_EQ(pollPlan.failedCount, 1);
    EXPECT_EQ(worker->Counters().failedRequests, 1u);
    EXPECT_EQ(sim.Counters().exceptions, 2u); // neither was sent again
}

TEST_F(SimulatorTest, StopRequestLeavesTheRestOfTheRunUnsent)
{
    for (int k = 0; k < 3; ++k)
        Append(operationPlan, CMD_READ_REGISTERS, Reg("DevAddr"), 1);
    operationPlan.stopRequest = true;
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_TRUE(sim.WaitForHandled(1, std::chrono::seconds(5)));
    EXPECT_EQ(Served(3), 1u);
    EXPECT_FALSE(operationPlan.busy);
}

TEST_F(SimulatorTest, LinkFollowsTheDevicesNewBaudRateAndAddress)
{
    const unsigned baud = Append(operationPlan, CMD_WRITE_REGISTERS, Reg("BaudIndex"), 1);
    operationPlan.values[operationPlan.valueIndex[baud]] = 3; // 9600
    ASSERT_TRUE(Run(operationPlan));
    ASSERT_EQ(operationPlan.result[baud], MODBUS_OK);
    ASSERT_TRUE(sim.WaitForHandled(1, std::chrono::seconds(5)));
    EXPECT_EQ(sim.Link().baudRate, 9600);
    EXPECT_EQ(link.Settings().baudRate, 9600);

    ResetPlan(&operationPlan);
    const unsigned address = Append(operationPlan, CMD_WRITE_REGISTERS, Reg("DevAddr"), 1);
    operationPlan.values[operationPlan.valueIndex[address]] = 5;
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(link.Settings().address, 5);

    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, Reg("DevAddr"), 3);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK); // the device answers at its new address and rate
    EXPECT_EQ(operationPlan.values[0], 5);
    EXPECT_EQ(operationPlan.values[1], 3);
}

// The port's name stops leading to the device between the write of a new rate
// and the reopen with it, as when an adapter goes away at that moment.
TEST_F(SimulatorTest, LinkThatDoesNotOpenAgainIsALostPortAndTheJournalSaysWhy)
{
    JournalLines journal;
    Journal().SetSink(&journal);
    Journal().SetLevel(LogError);
    const std::string port = (folder / "flowmeter").string();
    const unsigned read = Append(operationPlan, CMD_READ_REGISTERS, Reg("DevAddr"), 1);
    const unsigned baud = Append(operationPlan, CMD_WRITE_REGISTERS, Reg("BaudIndex"), 1);
    operationPlan.values[operationPlan.valueIndex[baud]] = 3; // 9600
    std::filesystem::remove(port);
    ASSERT_TRUE(Run(operationPlan));
    CheckSynchronize();
    EXPECT_EQ(operationPlan.result[baud], MODBUS_OK);
    EXPECT_EQ(sim.Link().baudRate, 9600);
    EXPECT_EQ(operationPlan.result[read], MODBUS_PORT_LOST);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_TRUE(link.ReopenFailed());
    EXPECT_EQ(link.Settings().baudRate, 9600); // what the device now uses
    ASSERT_EQ(journal.lines.size(), 2u);
    EXPECT_NE(journal.lines[0].find("Не удается открыть порт " + port + ": Устройство не найдено."), std::string::npos);
    EXPECT_NE(journal.lines[1].find("Потерян порт " + port), std::string::npos);

    sim.Stop();
    sim.Start(port);
    ASSERT_EQ(link.OpenComPort().error, SerialPortError::None);
    EXPECT_FALSE(link.ReopenFailed());
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, Reg("BaudIndex"), 1);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
    EXPECT_EQ(operationPlan.values[0], 3);
    Journal().SetSink(nullptr);
    Journal().SetLevel(0);
}

TEST_F(SimulatorTest, DspParameterReadAndReset)
{
    const tParam* param = nullptr;
    for (const tParam& p : dsp)
        if (p.type == DSP_TYPE_FLOAT && p.length == 4) {
            param = &p;
            break;
        }
    ASSERT_NE(param, nullptr);
    sim.SetDspValue(param->name, std::bit_cast<std::uint32_t>(3.5f));
    const unsigned read = Append(operationPlan, CMD_DSP, 10, static_cast<std::uint16_t>((param->length & 31) + 4), 2);
    operationPlan.values[operationPlan.valueIndex[read]] =
        static_cast<std::uint16_t>(param->address << 8 | param->type | (param->length & 31));
    Append(operationPlan, CMD_DSP_RESET, 0, 0);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
    EXPECT_EQ(operationPlan.result[1], MODBUS_OK);
    const unsigned w = operationPlan.valueIndex[read];
    EXPECT_EQ(operationPlan.values[w + 1] >> 8, param->address); // d3: the parameter's number
    EXPECT_EQ(FloatOf(operationPlan, w + 2), 3.5f);
}

TEST_F(SimulatorTest, FileRecordsAndSampleBlocksAgree)
{
    // The first 50 samples of source signal 1 by file record and by sample block.
    samples.fill(0);
    const unsigned record = Append(operationPlan, CMD_READ_FILE_RECORD, 0, 100, 1);
    operationPlan.valueIndex[record] = 2000; // words: byte 4000 on
    const unsigned block = Append(operationPlan, CMD_DSP, 22, 206, 4);
    const unsigned w = 10;
    operationPlan.valueIndex[block] = static_cast<std::uint16_t>(w);
    operationPlan.values[w] = 0x0001;     // selector 1, first sample 0
    operationPlan.values[w + 1] = 0xC800; // 200 bytes
    operationPlan.values[w + 2] = 0;      // to byte 0 of the sample buffer
    ASSERT_TRUE(Run(operationPlan));
    ASSERT_EQ(operationPlan.result[record], MODBUS_OK);
    ASSERT_EQ(operationPlan.result[block], MODBUS_OK);
    EXPECT_EQ(std::memcmp(samples.data(), samples.data() + 4000, 200), 0);
    EXPECT_NE(std::count(samples.begin(), samples.begin() + 200, 0), 200);

    // A record written comes back as written.
    ResetPlan(&operationPlan);
    for (int b = 0; b < 8; ++b)
        samples[6000 + b] = static_cast<std::uint8_t>(0xA0 + b);
    const unsigned back = Append(operationPlan, CMD_READ_FILE_RECORD, 2, 4, 1);
    operationPlan.valueIndex[back] = 3100;
    const unsigned write = Append(operationPlan, CMD_WRITE_FILE_RECORD, 2, 4, 1); // runs first
    operationPlan.valueIndex[write] = 3000;
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
    EXPECT_EQ(operationPlan.result[1], MODBUS_OK);
    EXPECT_EQ(std::memcmp(samples.data() + 6000, samples.data() + 6200, 8), 0);
}

} // namespace
