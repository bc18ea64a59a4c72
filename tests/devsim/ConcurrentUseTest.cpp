// Tests call the simulator while it serves; run under ThreadSanitizer this
// shows that every entry point is safe to use from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SimTestSupport.h"

namespace devsim::test {
namespace {

TEST(ConcurrentUse, ApiCallsWhileTheMasterPolls)
{
    SmallDevice device;
    TempDir dir;
    std::atomic<bool> done{false};
    std::thread api([&] {
        int i = 0;
        while (!done.load()) {
            device.sim.SetFloat("MassFlow", static_cast<float>(i));
            device.sim.SetDspValue("R0", static_cast<std::uint32_t>(i));
            device.sim.SetLiveValues(i % 2 == 0);
            (void)device.sim.Counters();
            (void)device.sim.ReadRegister(430);
            (void)device.sim.Link();
            (void)device.sim.AccessOpen();
            if (i % 50 == 0)
                device.sim.SaveImage(dir.Path() / "live.mbr");
            ++i;
        }
    });
    // The calls above contend for the simulator with its serving thread, and
    // on a busy machine a reply may come seconds late. Its time is not the
    // subject, and libmodbus, which does not flush after a time-out, would
    // take every later reply for the request after its own.
    LibmodbusMaster master(device.sim.SlavePath(), 1, 60000);
    std::uint16_t words[20] = {};
    int ok = 0;
    for (int i = 0; i < 200; ++i) {
        ok += modbus_read_registers(*master, 300, 20, words) == 20;
        const std::uint16_t damping[2] = {0, static_cast<std::uint16_t>(0x3F80 + i % 8)};
        ok += modbus_write_registers(*master, 406, 2, damping) == 2;
    }
    done.store(true);
    api.join();
    EXPECT_EQ(ok, 400);
    EXPECT_EQ(device.sim.Counters().served, 400u);
}

TEST(ConcurrentUse, StopWhileAReplyIsDelayed)
{
    SmallDevice device;
    device.sim.InjectFault(Fault::Delay(std::chrono::milliseconds(60'000)));
    RawMaster raw(device.sim.SlavePath());
    raw.Send({1, 3, 0x01, 0xAE, 0, 1});
    // Let the request reach the simulator, then stop it in the middle of its delay.
    while (device.sim.Counters().served == 0)
        std::this_thread::yield();
    device.sim.Stop();
    EXPECT_FALSE(device.sim.IsRunning());
}

} // namespace
} // namespace devsim::test
