// How many probes one attempt sends, on the seeded device model: after a read
// went unanswered, the next request proves the line with at most three
// probes, and the request itself never goes out unproven. A device that
// refuses every probe, where an older read may have drawn each refusal, gets
// three; a silent device gets one, so that it costs no more than one.
#include <gtest/gtest.h>

#include <algorithm>

#include "DeviceModel.h"
#include "comm/ComSetup.h"
#include "comm/ModbusMaster.h"
#include "comm/PlanStep.h"

namespace {

using namespace devicemodel;
using namespace std::chrono_literals;

constexpr std::uint8_t kSlave = 17;

struct ProbeCase {
    const char* name;
    bool refusesProbes; // else silent from the lost read on
    ModbusResult result;
    std::size_t probes;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ProbeRuleTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeRuleTest, AnAttemptSendsAtMostThreeProbesAndNeverTheRequestUnproven)
{
    const ProbeCase c = GetParam();
    Behaviour behaviour;
    behaviour.slave = kSlave;
    behaviour.refuseNonBlocks = true; // reads that are not one of the blocks are refused
    behaviour.slowFirstLeast = behaviour.slowFirstMost = 1ms;
    ComSetup link;
    link.address = kSlave;
    link.timeUnit = 1;
    link.answerTimeout = 74;
    DeviceModel device(behaviour, 1, [&](std::size_t bytes) { return microseconds(TransferTimeout(link, bytes)); });
    device.AddBlock(100, 9);
    ModbusMaster master;
    master.SetTimeSource([&] { return device.Now(); });
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    const auto read = [&](std::uint16_t address, std::uint16_t count) {
        ResetPlan(&plan);
        plan.requestCount = 1;
        plan.command[0] = CMD_READ_REGISTERS;
        plan.address[0] = address;
        plan.count[0] = count;
        plan.valueIndex[1] = count;
        return master.Perform(plan, 0, device, link);
    };
    ASSERT_EQ(read(100, 9), MODBUS_OK);
    // The next read goes unheard: the device is away for it, and back at
    // once after it unless it stays silent.
    device.ScheduleSilence(device.Now(), c.refusesProbes ? microseconds(5000) : microseconds(30'000'000));
    ASSERT_EQ(read(300, 2), MODBUS_NO_REPLY);
    ASSERT_FALSE(master.InStep());

    // The device answers no read but its one block, which is the request:
    // every probe is a shorter read.
    const std::size_t before = device.Sends().size();
    EXPECT_EQ(read(100, 9), c.result);
    const auto& sends = device.Sends();
    const std::size_t probes = sends.size() - before;
    EXPECT_EQ(probes, c.probes);
    EXPECT_TRUE(std::none_of(sends.begin() + static_cast<std::ptrdiff_t>(before), sends.end(), [](const auto& s) {
        return s.frame[2] == 0 && s.frame[3] == 100 && s.frame[5] == 9;
    })) << "the request went out unproven";
}

INSTANTIATE_TEST_SUITE_P(Devices, ProbeRuleTest,
                         ::testing::Values(ProbeCase{"RefusesEveryProbe", true, MODBUS_NOT_PROVEN, 3},
                                           ProbeCase{"Silent", false, MODBUS_PROBE_UNANSWERED, 1}),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

} // namespace
