// How the link gets back in step after a lost frame, against a device played
// on a pseudo-terminal that answers as it is told request by request: a probe
// the device refuses is never a request's result, the probes start afresh
// under another register map, and attempts sent to another address are owed
// by no device at this one. And against libmodbus: a write answered after the
// wait, but before the next attempt goes out, runs once.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>

#include "LibmodbusSlave.h"
#include "WorkerFixture.h"
#include "comm/ModbusCrc.h"
#include "support/RealTimePriority.h"

namespace {

constexpr std::uint8_t kSlave = 17;
constexpr std::uint16_t ValueOf(int reg) { return static_cast<std::uint16_t>(0x4000 + reg); }

struct Request {
    std::uint8_t slave = 0;
    std::uint8_t function = 0;
    std::uint16_t start = 0;
    std::uint16_t count = 0;
};

enum class Answer { Reply, Drop, RefuseIllegalValue, RefuseBusy, RefuseIllegalFunction };

// A device that reads every frame sent to the line, keeps it, and answers the
// ones for its address as `script` says: reads with ValueOf of each register,
// writes with their echo (counted as carried out).
class ScriptedDevice {
public:
    using Script = std::function<Answer(const Request&, int n)>; // n: from 0, every frame heard

    explicit ScriptedDevice(Script script) : script_(std::move(script))
    {
        thread_ = std::thread([this] { Serve(); });
        RunAtRealTimePriority(thread_); // it answers within the link's wait, however busy the machine
    }
    ~ScriptedDevice()
    {
        stop_ = true;
        thread_.join();
    }
    const std::string& PortPath() const { return pty_.SlavePath(); }
    std::vector<Request> Heard()
    {
        const std::lock_guard lock(mutex_);
        return heard_;
    }
    int WritesCarriedOut() const { return writes_.load(); }

private:
    static std::vector<std::uint8_t> WithCrc(std::vector<std::uint8_t> frame)
    {
        const std::uint16_t crc = CalcModbusCrc(frame);
        frame.push_back(crc & 0xFF);
        frame.push_back(crc >> 8);
        return frame;
    }
    void Serve()
    {
        for (int n = 0; !stop_;) {
            std::vector<std::uint8_t> frame = pty_.ReadFromPort(7, 50);
            if (frame.size() < 7)
                continue;
            const std::size_t rest = frame[1] == 0x10 ? frame[6] + 2u : 1u;
            const std::vector<std::uint8_t> tail = pty_.ReadFromPort(rest, 500);
            frame.insert(frame.end(), tail.begin(), tail.end());
            const Request r{frame[0], frame[1], static_cast<std::uint16_t>(frame[2] << 8 | frame[3]),
                            static_cast<std::uint16_t>(frame[4] << 8 | frame[5])};
            {
                const std::lock_guard lock(mutex_);
                heard_.push_back(r);
            }
            if (r.slave != kSlave)
                continue;
            switch (script_(r, n++)) {
            case Answer::Drop:
                break;
            case Answer::RefuseIllegalValue:
                pty_.WriteToPort(WithCrc({kSlave, static_cast<std::uint8_t>(r.function | 0x80), 0x03}));
                break;
            case Answer::RefuseBusy:
                pty_.WriteToPort(WithCrc({kSlave, static_cast<std::uint8_t>(r.function | 0x80), 0x06}));
                break;
            case Answer::RefuseIllegalFunction:
                pty_.WriteToPort(WithCrc({kSlave, static_cast<std::uint8_t>(r.function | 0x80), 0x01}));
                break;
            case Answer::Reply:
                if (r.function == 0x10) {
                    ++writes_;
                    pty_.WriteToPort(WithCrc({kSlave, 0x10, frame[2], frame[3], frame[4], frame[5]}));
                } else if (r.function != 0x03) {
                    pty_.WriteToPort(WithCrc({kSlave, r.function, 0x00})); // no byte count: a way of its own
                } else {
                    std::vector<std::uint8_t> reply{kSlave, 0x03, static_cast<std::uint8_t>(2 * r.count)};
                    for (int k = 0; k < r.count; ++k) {
                        reply.push_back(static_cast<std::uint8_t>(ValueOf(r.start + k) >> 8));
                        reply.push_back(static_cast<std::uint8_t>(ValueOf(r.start + k) & 0xFF));
                    }
                    pty_.WriteToPort(WithCrc(reply));
                }
                break;
            }
        }
    }

    PtyPair pty_;
    Script script_;
    std::mutex mutex_;
    std::vector<Request> heard_;
    std::atomic<int> writes_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Block {
    std::uint16_t start;
    std::uint16_t count;
};
// Blocks of nine registers and one of thirteen, as a poll plan has them.
constexpr Block kBlocks[] = {{100, 9}, {200, 9}, {300, 9}, {400, 13}};

class LinkProofTest : public WorkerFixture {
protected:
    // The device refuses reads shorter than nine registers, and answers
    // nothing to the frames numbered in `lost`.
    void StartDevice(std::set<int> lost, Answer toShortReads = Answer::RefuseIllegalValue)
    {
        device = std::make_unique<ScriptedDevice>([lost, toShortReads](const Request& r, int n) {
            if (lost.count(n) > 0)
                return Answer::Drop;
            return r.function == 0x03 && r.count < 9 ? toShortReads : Answer::Reply;
        });
        StartWorker(device->PortPath());
        // Generous: this device, a thread of the test's, may answer late on
        // a busy machine, and a late answer costs a frame more, which shifts
        // the numbers the device loses.
        UsePlainWords(100);
    }

    // One poll cycle of the blocks: its results, every stored value checked.
    std::vector<ModbusResult> PollCycle()
    {
        ResetPlan(&pollPlan);
        for (const Block& block : kBlocks)
            Append(pollPlan, CMD_READ_REGISTERS, block.start, block.count);
        pollPlan.values.fill(0xFFFF);
        EXPECT_TRUE(Run(pollPlan));
        std::vector<ModbusResult> results;
        for (unsigned i = 0; i < pollPlan.requestCount; ++i) {
            results.push_back(pollPlan.result[i]);
            for (unsigned k = 0; k < pollPlan.count[i]; ++k) {
                const std::uint16_t found = pollPlan.values[pollPlan.valueIndex[i] + k];
                EXPECT_TRUE(found == ValueOf(pollPlan.address[i] + static_cast<int>(k)) ||
                            (found == 0xFFFF && pollPlan.result[i] != MODBUS_OK))
                    << "register " << pollPlan.address[i] + k << " got " << found;
            }
        }
        return results;
    }

    // What the device heard, one frame a line, for a failure's report.
    std::string HeardText()
    {
        std::string text;
        for (const Request& r : device->Heard())
            text += "fn " + std::to_string(r.function) + " " + std::to_string(r.start) + "+" + std::to_string(r.count) + "\n";
        return text;
    }

    // Declared before the device, whose script reads it, so that it outlives it.
    std::atomic<bool> firstCycle{true};
    std::unique_ptr<ScriptedDevice> device;
};

const std::vector<ModbusResult> kWhole(std::size(kBlocks), MODBUS_OK);

// The first cycle is whole; the device then loses the first read of the
// second (the plan runs from its last request) and the whole-block probe
// after its retry, so that both block lengths are owed and the next probe is
// a short read, which it refuses: the refusal may answer an older read, so it
// proves nothing, and a whole read it answered proves the line instead.
TEST_F(LinkProofTest, ARefusedProbeIsNeverAPollRequestsResult)
{
    StartDevice({4, 6});
    EXPECT_EQ(PollCycle(), kWhole);
    for (int cycle = 2; cycle <= 4; ++cycle) {
        SCOPED_TRACE(cycle);
        EXPECT_EQ(PollCycle(), kWhole);
    }
    bool refusedOne = false; // the probe that the device refused was sent
    for (const Request& r : device->Heard())
        refusedOne = refusedOne || (r.function == 0x03 && r.count < 9);
    EXPECT_TRUE(refusedOne);
}

// After a lost frame a page write waits for the line to be proven: with a
// refused probe it still goes out, once; with every read refused it goes out
// once where the device refuses the probe of another function, as devices
// refuse a function they do not know, and where it answers that probe in a
// way of its own, once the line has been quiet for longer than any answer
// would take (then nothing is owed); never is it told as the device's
// refusal of the write.
struct WriteCase {
    const char* name;
    Answer toShortReads;
    Answer toBlocks; // after the first cycle
    ModbusResult result;
    int writes;
    Answer toOthers = Answer::Reply; // functions other than reads and writes: a read's reply, its own way
};

class WriteAfterARefusedProbeTest : public LinkProofTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteAfterARefusedProbeTest, GoesOutOnceOrIsHeldBackUnsent)
{
    const WriteCase c = GetParam();
    // The last read of the first cycle (the plan runs from its last request:
    // the first block's) loses its first attempt: the retry takes an answer
    // that may be either attempt's, and the link is out of step. Told by the
    // request, not by its number: on a busy machine this device may answer an
    // earlier read after its wait, and its retry is a frame more.
    device = std::make_unique<ScriptedDevice>([this, c, lostOne = false](const Request& r, int) mutable {
        if (firstCycle && !lostOne && r.function == 0x03 && r.start == kBlocks[0].start &&
            r.count == kBlocks[0].count) {
            lostOne = true;
            return Answer::Drop;
        }
        if (r.function != 0x03 && r.function != 0x10)
            return c.toOthers;
        if (r.function == 0x03 && r.count < 9)
            return c.toShortReads;
        return r.function == 0x03 && !firstCycle ? c.toBlocks : Answer::Reply;
    });
    StartWorker(device->PortPath());
    // Generous: this device, a thread of the test's, may answer late on a
    // busy machine, and the owed sends expire once the line has been quiet
    // for eight waits, which a long stall of the test's own may outlast.
    UsePlainWords(100);
    EXPECT_EQ(PollCycle(), kWhole);
    EXPECT_FALSE(master.InStep()) << HeardText();
    firstCycle = false;

    const unsigned write = Append(operationPlan, CMD_WRITE_REGISTERS, 500, 2);
    operationPlan.values[operationPlan.valueIndex[write]] = 0x1234;
    operationPlan.values[operationPlan.valueIndex[write] + 1] = 0x5678;
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[write], c.result);
    EXPECT_EQ(device->WritesCarriedOut(), c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, WriteAfterARefusedProbeTest,
    ::testing::Values(WriteCase{"ShortReadsRefused", Answer::RefuseIllegalValue, Answer::Reply, MODBUS_OK, 1},
                      WriteCase{"EveryReadRefused", Answer::RefuseBusy, Answer::RefuseBusy, MODBUS_OK, 1},
                      WriteCase{"EveryReadAndUnknownFunctionRefused", Answer::RefuseBusy, Answer::RefuseBusy, MODBUS_OK,
                                1, Answer::RefuseIllegalFunction}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Registers answered under one map say nothing of the next: after a switch,
// no probe reads them.
TEST_F(LinkProofTest, ProbesStartAfreshUnderAnotherRegisterMap)
{
    StartDevice({1}, Answer::Reply);
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, 900, 9);
    ASSERT_TRUE(Run(operationPlan));
    ASSERT_EQ(operationPlan.result[0], MODBUS_OK);

    master.SetRegisterMap(&map);
    const std::size_t before = device->Heard().size();
    // The plan runs from its last read, whose first send is lost: its retry
    // is taken unproven, and the other read needs a probe.
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, 600, 9);
    Append(operationPlan, CMD_READ_REGISTERS, 700, 9);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
    EXPECT_EQ(operationPlan.result[1], MODBUS_OK);
    const std::vector<Request> heard = device->Heard();
    ASSERT_GT(heard.size(), before + 3); // two sends of one read, a probe, the other read
    for (std::size_t i = before; i < heard.size(); ++i)
        EXPECT_NE(heard[i].start, 900) << "frame " << i;
}

// The address search asks addresses where no device is. What was sent there
// is owed by no device at another address: the request to the device found
// goes out at once, with no probe before it.
TEST_F(LinkProofTest, AttemptsToAnotherAddressAreOwedByNoDeviceHere)
{
    StartDevice({}, Answer::Reply);
    ComSetup setup = link.Settings();
    setup.address = 5;
    link.SetSettings(setup);
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, 100, 9);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_NO_REPLY);

    setup.address = kSlave;
    link.SetSettings(setup);
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, 100, 9);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
    const std::vector<Request> heard = device->Heard();
    ASSERT_EQ(heard.size(), 4u); // three attempts to address 5, one read here
    EXPECT_EQ(heard.back().slave, kSlave);
    EXPECT_EQ(heard.back().start, 100);
    EXPECT_EQ(heard.back().count, 9);
}

// libmodbus answers the writes half as late again as the wait, and every
// read at once: the write is taken from the listen after its attempt, and
// carried out once, as a command the device must not run twice (one word) and
// as a float setting (two words). The slave answers every request it received,
// however late its thread wakes: one that kept silent when woken late would
// pass for a dead device on a busy machine, each attempt alike. The listen
// lasts a wait beyond the attempt's own, so the echo comes half a wait inside
// it; a busy machine may hand the request on, or wake the worker past its
// wait, some hundreds of milliseconds late, which a long wait leaves room for.
class LateWriteTest : public WorkerFixture, public ::testing::WithParamInterface<std::uint16_t> {
protected:
    void SetUp() override
    {
        StartWorker(slave.PortPath());
        const ComSetup setup = UsePlainWords(1000);
        slave.SetQueuedReplyDelay([setup](int function, int, int) {
            if (function != 0x10)
                return std::chrono::microseconds(0);
            return std::chrono::microseconds(TransferTimeout(setup, 8)) * 3 / 2; // a write's echo is 8 bytes
        });
    }
    // The slave has answered every write it received: a retry that went out
    // is carried out too, however late.
    bool WritesAnswered()
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (slave.Served(0x10) != slave.Received(0x10)) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    LibmodbusSlave slave{kSlave};
};

TEST_P(LateWriteTest, RunsOnce)
{
    const std::uint16_t words = GetParam();
    const unsigned write = Append(operationPlan, CMD_WRITE_REGISTERS, 120, words);
    for (unsigned k = 0; k < words; ++k)
        operationPlan.values[operationPlan.valueIndex[write] + k] = static_cast<std::uint16_t>(0x0A00 + k);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[write], MODBUS_OK);
    ASSERT_TRUE(WritesAnswered());
    EXPECT_EQ(slave.Served(0x10), 1);
    for (unsigned k = 0; k < words; ++k)
        EXPECT_EQ(slave.Register(120 + static_cast<int>(k)), 0x0A00 + k);
    const std::optional<ModbusMaster::LateReplyTally> tally = master.TakeLateReplyTally();
    ASSERT_TRUE(tally.has_value()); // told as late, with the time it took
    EXPECT_GT(tally->largestLatenessMs, static_cast<unsigned>(TransferTimeout(link.Settings(), 8).count()));
}

INSTANTIATE_TEST_SUITE_P(Words, LateWriteTest, ::testing::Values(std::uint16_t{1}, std::uint16_t{2}));

} // namespace
