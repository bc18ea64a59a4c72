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
