// Each injected fault does what it says, seen by libmodbus and by a bare master.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "FaultInjector.h"
#include "SimTestSupport.h"

namespace devsim::test {
namespace {

using namespace std::chrono_literals;

// Reads one register, 0x01AE or 430. The normal reply is address, function, byte count, two data
// bytes and two of CRC, hence 7.
const std::vector<std::uint8_t> kReadDevAddr{1, 3, 0x01, 0xAE, 0, 1};
constexpr std::size_t kReadDevAddrReply = 7;

class Faults : public ::testing::Test {
protected:
    Faults() : raw_(device_.sim.SlavePath()) {}

    // Declared before raw_, which opens this device's link while it is being built.
    SmallDevice device_;
    RawMaster raw_;
};

TEST_F(Faults, SilenceSendsNothingAndTheNextRequestIsServed)
{
    device_.sim.InjectFault(Fault::Silence());
    // The wait is cut to 300 ms, since an expected silence always costs the full time.
    EXPECT_TRUE(raw_.Transact(kReadDevAddr, kReadDevAddrReply, 300).empty());
    const auto reply = raw_.Transact(kReadDevAddr, kReadDevAddrReply);
    ASSERT_EQ(reply.size(), kReadDevAddrReply);
    EXPECT_TRUE(ReplyCrcOk(reply));
    EXPECT_EQ(device_.sim.Counters().faults, 1u);
}

TEST_F(Faults, DamagedRepliesAsTheMasterSeesThem)
{
    device_.sim.InjectFault(Fault::BadCrc());
    auto reply = raw_.Transact(kReadDevAddr, kReadDevAddrReply);
    ASSERT_EQ(reply.size(), kReadDevAddrReply);
    EXPECT_EQ(reply[0], 1);
    EXPECT_FALSE(ReplyCrcOk(reply));

    device_.sim.InjectFault(Fault::OtherAddress());
    reply = raw_.Transact(kReadDevAddr, kReadDevAddrReply);
    ASSERT_EQ(reply.size(), kReadDevAddrReply);
    // The CRC is valid for the changed address, so a master can notice this fault only by
    // comparing addresses.
    EXPECT_EQ(reply[0], 2);
    EXPECT_TRUE(ReplyCrcOk(reply));

    device_.sim.InjectFault(Fault::Truncated());
    reply = raw_.Transact(kReadDevAddr, kReadDevAddrReply);
    // One byte is missing, so the master waits out its time and returns the six that came.
    EXPECT_EQ(reply.size(), kReadDevAddrReply - 1);

    device_.sim.InjectFault(Fault::Exception(9));
    reply = raw_.Transact(kReadDevAddr, 5);
    ASSERT_EQ(reply.size(), 5u);
    EXPECT_EQ(reply[1], 0x83);
    EXPECT_EQ(reply[2], 9);
    EXPECT_TRUE(ReplyCrcOk(reply));
}

TEST_F(Faults, LibmodbusReportsEachFault)
{
    LibmodbusMaster master(device_.sim.SlavePath(), 1, 300);
    std::uint16_t word = 0;
    // A shortened reply shows up as a time-out, because libmodbus keeps waiting for the rest.
    const struct {
        Fault fault;
        int expectedErrno;
    } cases[] = {
        {Fault::Silence(), ETIMEDOUT},
        {Fault::BadCrc(), EMBBADCRC},
        {Fault::OtherAddress(), EMBBADSLAVE},
        {Fault::Truncated(), ETIMEDOUT},
        {Fault::Exception(6), EMBXSBUSY},
    };
    for (const auto& c : cases) {
        device_.sim.InjectFault(c.fault);
        // Cleared first, so that a value left by the previous case cannot pass for this one.
        errno = 0;
        EXPECT_EQ(modbus_read_registers(*master, 430, 1, &word), -1);
        EXPECT_EQ(errno, c.expectedErrno) << modbus_strerror(errno);
        // Discards bytes left over from the faulty reply; otherwise they could be taken for the
        // start of the next one. The read that follows also proves that the fault was used up by
        // one request.
        modbus_flush(*master);
        ASSERT_EQ(modbus_read_registers(*master, 430, 1, &word), 1) << "served again after the fault";
    }
}

TEST_F(Faults, ADelayedReplyStillArrivesWhole)
{
    // The delay must stay below the master's default waiting time, or the reply would count as
    // missing.
    device_.sim.InjectFault(Fault::Delay(150ms));
    const auto reply = raw_.Transact(kReadDevAddr, kReadDevAddrReply);
    ASSERT_EQ(reply.size(), kReadDevAddrReply);
    EXPECT_TRUE(ReplyCrcOk(reply));
}

TEST_F(Faults, AQueuedFaultCoversTheGivenNumberOfRequests)
{
    device_.sim.InjectFault(Fault::Exception(4), 2);
    // at() throws on an empty reply, where plain indexing would read past the end.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(raw_.Transact(kReadDevAddr, 5).at(1), 0x83);
    EXPECT_EQ(raw_.Transact(kReadDevAddr, kReadDevAddrReply).size(), kReadDevAddrReply);
    EXPECT_EQ(device_.sim.Counters().exceptions, 2u);
}

// A block that fails every time: only the reads that cover the register get
// the fault, as often as they come, until the faults are cleared.
TEST_F(Faults, ARegisterFaultHitsEveryReadCoveringItAndNoOther)
{
    device_.sim.InjectFaultAt(0x01AE, Fault::BadCrc());
    const std::vector<std::uint8_t> readAround{1, 3, 0x01, 0xAC, 0, 3}; // 0x01AC to 0x01AE
    const std::vector<std::uint8_t> readBefore{1, 3, 0x01, 0xAC, 0, 2}; // 0x01AC to 0x01AD
    // Repeating the reads shows that a register fault is not used up. A reply takes 5 + 2n bytes
    // for n registers: 11 for three and 9 for two.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ReplyCrcOk(raw_.Transact(kReadDevAddr, kReadDevAddrReply))) << i;
        EXPECT_FALSE(ReplyCrcOk(raw_.Transact(readAround, 11))) << i;
        EXPECT_TRUE(ReplyCrcOk(raw_.Transact(readBefore, 9))) << i;
    }
    device_.sim.ClearFaults();
    EXPECT_TRUE(ReplyCrcOk(raw_.Transact(kReadDevAddr, kReadDevAddrReply)));
}

TEST_F(Faults, InjectedExceptionLeavesTheDeviceUnchanged)
{
    device_.sim.InjectFault(Fault::Exception(4));
    raw_.Send({1, 16, 0x01, 0xAE, 0, 1, 2, 0, 9}); // DevAddr := 9
    // A normal answer to this write would have eight bytes; five mean the exception. The address
    // must still be 1 afterwards, so the fault has to act before the write is carried out.
    EXPECT_EQ(raw_.Receive(5).size(), 5u);
    EXPECT_EQ(device_.sim.GetValue("DevAddr"), 1u);
}

TEST_F(Faults, EndlessFloodIsDroppedAndServingGoesOn)
{
    // An unknown function code without a pause: no length to cut at, no
    // silence to end it. Written from a thread, as the pty's queue fills
    // whenever the device falls behind.
    std::atomic<bool> stop{false};
    // Opens a master of its own inside the thread, so raw_ is never used by two threads at once.
    // The stop flag is atomic because both threads touch it.
    std::thread flood([&] {
        RawMaster babbler(device_.sim.SlavePath());
        const std::vector<std::uint8_t> junk(500, 0x41);
        while (!stop.load())
            babbler.Send(junk);
    });
    std::this_thread::sleep_for(1500ms);
    stop.store(true);
    // Joined before the pause, because any later byte would break the silence that the simulator
    // needs to find the next frame.
    flood.join();
    std::this_thread::sleep_for(50ms); // the silence that ends the dropping
    EXPECT_TRUE(device_.sim.IsRunning());
    const auto reply = raw_.Transact(kReadDevAddr, kReadDevAddrReply);
    ASSERT_EQ(reply.size(), kReadDevAddrReply);
    EXPECT_TRUE(ReplyCrcOk(reply));
    // More than 200 of the 500-byte blocks must have been dropped, which shows that the flood
    // really arrived.
    EXPECT_GT(device_.sim.Counters().droppedBytes, 100'000u);
}

TEST(FaultInjector, RandomFaultsRepeatWithTheSeed)
{
    // A new injector for each draw leaves the seed as the only thing that can make two sequences
    // differ. The empty fault list still produces faults, as the count below requires.
    auto draw = [](std::uint32_t seed) {
        FaultInjector injector;
        injector.SetRandom({seed, 0.5, {}});
        std::vector<FaultKind> kinds;
        for (int i = 0; i < 200; ++i)
            kinds.push_back(injector.Next().kind);
        return kinds;
    };
    const auto first = draw(42);
    EXPECT_EQ(first, draw(42));
    EXPECT_NE(first, draw(43));
    const auto faulty = std::count_if(first.begin(), first.end(), [](FaultKind k) { return k != FaultKind::None; });
    // 200 draws at probability 0.5 give about 100 faults with a spread of about 7, so the bounds
    // are wide. The fixed seed makes the result the same in each run.
    EXPECT_GT(faulty, 50);
    EXPECT_LT(faulty, 150);
}

TEST(FaultInjector, QueuedFaultsComeFirstThenTheRandomOnes)
{
    FaultInjector injector;
    // With probability 1.0 a random fault is always due, so the silence coming first can only mean
    // that the queue goes before it. For the same reason, None after Clear proves that random
    // faults are switched off too.
    injector.SetRandom({7, 1.0, {Fault::BadCrc()}});
    injector.Queue(Fault::Silence());
    EXPECT_EQ(injector.Next().kind, FaultKind::Silence);
    EXPECT_EQ(injector.Next().kind, FaultKind::BadCrc);
    injector.Clear();
    EXPECT_EQ(injector.Next().kind, FaultKind::None);
}

// Faults queued for many requests each come in the order queued, each for
// as many requests as given; a count of none queues nothing.
TEST(FaultInjector, QueuedRunsComeInOrderForTheirCounts)
{
    FaultInjector injector;
    injector.Queue(Fault::Silence(), 2);
    // Must leave no trace: the third request gets the bad CRC, not an exception.
    injector.Queue(Fault::Exception(4), 0);
    injector.Queue(Fault::BadCrc(), 1000000);
    injector.Queue(Fault::Truncated());
    EXPECT_EQ(injector.Next().kind, FaultKind::Silence);
    EXPECT_EQ(injector.Next().kind, FaultKind::Silence);
    // The long run is drawn to its very end, so the change to the next fault is checked at the
    // exact count. ASSERT stops at the first mismatch instead of reporting up to a million.
    for (int i = 0; i < 1000000; ++i)
        ASSERT_EQ(injector.Next().kind, FaultKind::BadCrc) << i;
    EXPECT_EQ(injector.Next().kind, FaultKind::Truncated);
    EXPECT_EQ(injector.Next().kind, FaultKind::None);
}

TEST_F(Faults, RandomFaultsWithAFixedSeedGiveTheSameRun)
{
    auto run = [this](std::uint32_t seed) {
        // Setting the seed again must restart the sequence; if it merely continued, the second run
        // would differ from the first.
        device_.sim.SetRandomFaults({seed, 0.5, {Fault::Silence(), Fault::BadCrc()}});
        std::vector<int> outcome;
        for (int i = 0; i < 12; ++i) {
            const auto reply = raw_.Transact(kReadDevAddr, kReadDevAddrReply, 300);
            // 0 is silence, 1 a sound reply and 2 a bad CRC, so the outcomes of two runs can be
            // compared request by request.
            outcome.push_back(reply.empty() ? 0 : (ReplyCrcOk(reply) ? 1 : 2));
        }
        device_.sim.ClearFaults();
        return outcome;
    };
    const auto first = run(5);
    EXPECT_EQ(first, run(5));
}

} // namespace
} // namespace devsim::test
