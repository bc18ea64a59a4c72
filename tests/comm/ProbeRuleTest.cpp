// How many probes one attempt sends, on the seeded device model: after a read
// went unanswered, the next request proves the line with at most three
// probes. A device that refuses every read, where an older read may have
// drawn each refusal, is proven by a probe of another function, which it
// refuses or answers, and the request gets its own refusal; a silent device
// gets one probe, so that it costs no more than one; a device whose only
// readable block is the request's is proven by that very read.
#include <gtest/gtest.h>

#include "ModelLink.h"

namespace {

using namespace devicemodel;
using namespace std::chrono_literals;

struct ProbeCase {
    const char* name;
    bool readFirst;                // a read of block 100+9 answered in step before
    milliseconds silence;          // from the unanswered read on
    std::uint16_t requestAddress;  // a read of three registers, or the block
    std::uint16_t requestCount;
    ModbusResult result;
    std::size_t sends; // probes, and the request where it went out
    std::uint8_t refuseReadsWith = 0;
    bool refuseEverything = false;
    bool answersInputReads = false;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ProbeRuleTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeRuleTest, AnAttemptSendsAtMostThreeProbes)
{
    const ProbeCase c = GetParam();
    Behaviour behaviour;
    behaviour.refuseNonBlocks = c.readFirst; // then only the block is read
    behaviour.slowFirstLeast = behaviour.slowFirstMost = 1ms;
    behaviour.answersInputReads = c.answersInputReads;
    ModelLink on(behaviour, 1);
    DeviceModel& device = on.device;
    device.AddBlock(100, 9);
    const auto read = [&](std::uint16_t address, std::uint16_t count) {
        on.PlanOne(CMD_READ_REGISTERS, address, count);
        return on.Perform();
    };
    if (c.readFirst) {
        ASSERT_EQ(read(100, 9), MODBUS_OK);
    }
    device.Ways().refuseReadsWith = c.refuseReadsWith;
    device.Ways().refuseEverything = c.refuseEverything;
    // The next read goes unheard: the device is away for it.
    device.ScheduleSilence(device.Now(), c.silence);
    ASSERT_EQ(read(300, 2), MODBUS_NO_REPLY);
    ASSERT_FALSE(on.master.InStep());

    const std::size_t before = device.Sends().size();
    EXPECT_EQ(read(c.requestAddress, c.requestCount), c.result);
    EXPECT_EQ(device.Sends().size() - before, c.sends);
    EXPECT_EQ(on.master.InStep(), c.result != MODBUS_PROBE_UNANSWERED);
}

// Registers 3000 on are a hole the device refuses to read.
INSTANTIATE_TEST_SUITE_P(
    Devices, ProbeRuleTest,
    ::testing::Values(ProbeCase{"RefusesEveryProbe", false, 5ms, 3000, 3, 2, 3},
                      ProbeCase{"RefusesEveryRead", false, 5ms, 100, 9, 3, 3, 3},
                      ProbeCase{"BusyWithEverything", false, 5ms, 100, 9, 6, 3, 6, true},
                      ProbeCase{"RefusesReadsButNotInputReads", false, 5ms, 3000, 3, 2, 3, 0, false, true},
                      ProbeCase{"Silent", false, 30000ms, 3000, 3, MODBUS_PROBE_UNANSWERED, 1},
                      ProbeCase{"OnlyTheRequestsBlockIsRead", true, 5ms, 100, 9, MODBUS_OK, 2}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

} // namespace
