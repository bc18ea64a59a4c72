// The link at the requested path: made, replaced when stale, removed on stop,
// and never put over a file that is not a link.
#include <gtest/gtest.h>

#include <fstream>

#include "SimTestSupport.h"

namespace devsim::test {
namespace {

namespace fs = std::filesystem;

TEST(PseudoTerminalLink, PointsAtTheSlaveWhileServingAndGoesAwayOnStop)
{
    TempDir dir;
    const fs::path link = dir.Path() / "ttyFlow";
    fs::create_symlink("/nonexistent/old", link); // left by an earlier run
    DeviceSimulator sim(SmallPmMap(), SmallDspMap(), {});
    sim.Start(link);
    EXPECT_EQ(fs::read_symlink(link), fs::path(sim.SlavePath()));
    {
        LibmodbusMaster master(link.string(), 1);
        std::uint16_t word = 0;
        EXPECT_EQ(modbus_read_registers(*master, 430, 1, &word), 1);
        EXPECT_EQ(word, 1);
    }
    sim.Stop();
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
    sim.Stop(); // idempotent
}

TEST(PseudoTerminalLink, RefusesToReplaceARegularFile)
{
    TempDir dir;
    const fs::path file = dir.Path() / "notes.txt";
    std::ofstream(file) << "keep me";
    DeviceSimulator sim(SmallPmMap(), SmallDspMap(), {});
    EXPECT_THROW(sim.Start(file), std::runtime_error);
    EXPECT_FALSE(sim.IsRunning());
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
}

TEST(PseudoTerminalLink, ServesAgainAfterTheClientReconnects)
{
    SmallDevice device;
    for (int i = 0; i < 2; ++i) {
        LibmodbusMaster master(device.sim.SlavePath(), 1);
        std::uint16_t word = 0;
        EXPECT_EQ(modbus_read_registers(*master, 431, 1, &word), 1);
    }
}

// A paced reply is never whole before a wire could have carried the request,
// the 3.5 characters of silence and the reply, also when its start is held
// back by a delay; it is complete and correct, whatever the serving thread's
// wake-ups did to the bytes in between.
TEST(PseudoTerminalLink, PacedRepliesTakeAtLeastTheirWireTime)
{
    using namespace std::chrono;
    SimulatorOptions options;
    options.pace = true;
    options.baudRate = 9600;
    SmallDevice device(options);
    RawMaster master(device.sim.SlavePath());
    const auto character = duration<double>(10.0 / 9600);
    const std::size_t reply = 5 + 2 * 20;
    for (const milliseconds delay : {0ms, 30ms}) {
        SCOPED_TRACE(delay.count());
        if (delay > 0ms)
            device.sim.InjectFault(Fault::Delay(delay));
        const auto start = steady_clock::now();
        const std::vector<std::uint8_t> got = master.Transact({1, 3, 0x01, 0x2C, 0, 20}, reply, 2000);
        const auto took = steady_clock::now() - start;
        ASSERT_EQ(got.size(), reply);
        EXPECT_TRUE(ReplyCrcOk(got));
        const auto request = character * (8 + 3.5);
        EXPECT_GE(took, std::max<duration<double>>(request, delay) + character * static_cast<double>(reply));
    }
}

TEST(PseudoTerminalLink, PacedRepliesArriveWhole)
{
    SimulatorOptions options;
    options.pace = true;
    options.baudRate = 57600;
    SmallDevice device(options);
    LibmodbusMaster master(device.sim.SlavePath(), 1);
    std::uint16_t words[20] = {};
    EXPECT_EQ(modbus_read_registers(*master, 300, 20, words), 20);
}

} // namespace
} // namespace devsim::test
