// The worker thread against real peers on pseudo-terminals: libmodbus's RTU
// slave, a silent line, and a device that answers only the third attempt.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>
#include <utility>

#include "LibmodbusSlave.h"
#include "WorkerFixture.h"
#include "comm/ModbusCrc.h"
#include "comm/ModbusFrames.h"
#include "comm/PlanStep.h"
#include "comm/ProgramObjects.h"
#include "support/RealTimePriority.h"
#include "window/model/MicroSwitches.h"

namespace {

class ThreadComTest : public WorkerFixture {
protected:
    void SetUp() override { StartWorker(slave.PortPath()); }
    LibmodbusSlave slave{17};
};

TEST_F(ThreadComTest, WorksRequestsOffFromTheLastToTheFirst)
{
    const unsigned read = Append(operationPlan, CMD_READ_REGISTERS, 102, 1);
    const unsigned write = Append(operationPlan, CMD_WRITE_REGISTERS, 102, 1);
    operationPlan.values[operationPlan.valueIndex[write]] = 4321;
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(slave.Register(102), 4321);
    EXPECT_EQ(operationPlan.values[operationPlan.valueIndex[read]], 4321); // the write ran first
    EXPECT_EQ(operationPlan.result[read], MODBUS_OK);
    EXPECT_TRUE(operationPlan.busy);
    EXPECT_EQ(worker->Counters().goodAnswers, 2u);
    EXPECT_EQ(worker->Counters().failedRequests, 0u);
}

TEST_F(ThreadComTest, DeviceExceptionEndsTheRequestAtOnceOnBothPlans)
{
    // libmodbus refuses registers past its table with exception 2.
    Append(operationPlan, CMD_READ_REGISTERS, 299, 2);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], 2);
    EXPECT_EQ(operationPlan.failedCount, 0);
    EXPECT_EQ(worker->Counters().goodAnswers, 1u);

    Append(pollPlan, CMD_READ_REGISTERS, 299, 2);
    Append(pollPlan, CMD_READ_REGISTERS, 100, 2);
    ASSERT_TRUE(Run(pollPlan));
    EXPECT_EQ(pollPlan.result[0], 2);
    EXPECT_EQ(pollPlan.result[1], MODBUS_OK);
    EXPECT_EQ(pollPlan.failedCount, 1);
    EXPECT_EQ(worker->Counters().goodAnswers, 2u);
    EXPECT_EQ(worker->Counters().failedRequests, 1u);
    EXPECT_EQ(slave.RequestsServed(), 3); // none was sent twice
}

TEST_F(ThreadComTest, WrittenBaudIndexMovesThePortToTheNewRate)
{
    const unsigned n = Append(operationPlan, CMD_WRITE_REGISTERS, 201, 1);
    operationPlan.values[operationPlan.valueIndex[n]] = 3; // 9600
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(link.Settings().baudRate, 9600);
    EXPECT_TRUE(link.IsOpen());
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, 201, 1);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK); // the reopened port still reaches the device
    EXPECT_EQ(operationPlan.values[0], 3);
}

TEST_F(ThreadComTest, LinkParametersAreFollowedOneByOne)
{
    const unsigned badIndex = Append(operationPlan, CMD_WRITE_REGISTERS, 201, 1);
    const unsigned parity = Append(operationPlan, CMD_WRITE_REGISTERS, 202, 1);
    const unsigned address = Append(operationPlan, CMD_WRITE_REGISTERS, 200, 1);
    operationPlan.values[operationPlan.valueIndex[badIndex]] = 99; // past the baud menu: the rate stays
    operationPlan.values[operationPlan.valueIndex[parity]] = 2;
    operationPlan.values[operationPlan.valueIndex[address]] = 0x0105; // the address is its low byte
    // Address first, then the device answers at 5 and no longer at 17.
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(link.Settings().address, 5);
    EXPECT_EQ(operationPlan.result[parity], MODBUS_NO_REPLY);
    EXPECT_EQ(link.Settings().parity, 0);
    EXPECT_EQ(link.Settings().baudRate, 115200);
}

TEST_F(ThreadComTest, StandardLinkSwitchKeepsTheLinkAsItIs)
{
    bool askedOnMainThread = false;
    worker->SetStandardLinkSwitchTest([&] {
        askedOnMainThread = IsMainThread();
        return true;
    });
    const unsigned n = Append(operationPlan, CMD_WRITE_REGISTERS, 201, 1);
    operationPlan.values[operationPlan.valueIndex[n]] = 0; // 1200
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(slave.Register(201), 0);
    EXPECT_TRUE(askedOnMainThread);
    EXPECT_EQ(link.Settings().baudRate, 115200);
}

TEST_F(ThreadComTest, TheProgramsSwitchTestReadsTheStoreOnTheMainThread)
{
    // A processor module with the third switch (board 6220, set 4), its
    // standard-link bit set in the value store the main thread fills.
    ProgramObjects program;
    program.PmParamsDescription.LoadDescription(4);
    program.FunctionsVersions.SetPmVersion({4, 2, 8, 25, 27, 7, 17});
    program.FunctionsVersions.SetBoardIds(6220, 0, 6230);
    program.PmParamsStorage.SetUShortValue("Bf_SwitchesState", 0x0002);
    worker->SetStandardLinkSwitchTest([] { return IsStandardLinkSwitchOn(); });
    const unsigned n = Append(operationPlan, CMD_WRITE_REGISTERS, 200, 1);
    operationPlan.values[operationPlan.valueIndex[n]] = 5;
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(slave.Register(200), 5);
    EXPECT_EQ(link.Settings().address, 17); // the device ignores its stored address: so does the link

    program.PmParamsStorage.SetUShortValue("Bf_SwitchesState", 0x0000);
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_WRITE_REGISTERS, 200, 1);
    operationPlan.values[operationPlan.valueIndex[0]] = 5;
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(link.Settings().address, 5); // switch off: the link follows
}

TEST_F(ThreadComTest, RequestTheFramesCannotCarryEndsTheWorkerForGood)
{
    Append(operationPlan, CMD_READ_REGISTERS, 0, 126);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_TRUE(worker->HasFailed());
    EXPECT_EQ(operationPlan.failedCount, 1);
    ResetPlan(&operationPlan);
    Append(pollPlan, CMD_READ_REGISTERS, 100, 2);
    StartPlan(&pollPlan);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(IsPlanIdle(&pollPlan)); // nobody works plans any more
    EXPECT_EQ(slave.RequestsServed(), 0);
}

class SilentLineTest : public WorkerFixture {
protected:
    void SetUp() override { StartWorker(pty.SlavePath()); }
    PtyPair pty;
};

TEST_F(SilentLineTest, UnansweredRequestIsSentThreeTimesThenGivenUp)
{
    Append(operationPlan, CMD_READ_REGISTERS, 100, 2);
    Append(operationPlan, CMD_READ_REGISTERS, 102, 1);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[1], MODBUS_NO_REPLY); // the plan runs from its last request
    // The other waits for a probe to show the line in step, which gets no
    // answer either: it never goes out, and says so.
    EXPECT_EQ(operationPlan.result[0], MODBUS_PROBE_UNANSWERED);
    EXPECT_EQ(operationPlan.failedCount, 2);
    EXPECT_TRUE(AllPlanRequestsFailed(&operationPlan));
    EXPECT_EQ(worker->Counters().failedRequests, 6u);
    EXPECT_EQ(pty.ReadFromPort(6 * 8, 100).size(), 6u * 8u); // six frames went out: three attempts, three probes
}

// A run stopped early (as over its budget) leaves the requests after the step
// under way marked as not performed.
TEST_F(SilentLineTest, StopRequestEndsTheRunAfterTheStepUnderWay)
{
    for (int k = 0; k < 4; ++k)
        Append(operationPlan, CMD_READ_REGISTERS, static_cast<std::uint16_t>(100 + k), 1);
    operationPlan.stopRequest = true;
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[3], MODBUS_NO_REPLY); // the one step that ran
    // The requests the run never reached say so: none passes for answered.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(operationPlan.result[k], MODBUS_NOT_PERFORMED) << k;
    EXPECT_FALSE(operationPlan.stopRequest);
    EXPECT_FALSE(operationPlan.busy);
    EXPECT_EQ(operationPlan.failedCount, 0);
    EXPECT_EQ(worker->Counters().failedRequests, 1u);

    for (int k = 0; k < 4; ++k)
        Append(pollPlan, CMD_READ_REGISTERS, static_cast<std::uint16_t>(100 + k), 1);
    pollPlan.stopRequest = true;
    ASSERT_TRUE(Run(pollPlan));
    EXPECT_FALSE(pollPlan.stopRequest);
    EXPECT_EQ(worker->Counters().failedRequests, 2u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(pollPlan.result[k], MODBUS_NOT_PERFORMED) << k;
}

TEST_F(SilentLineTest, StopFromTheGuiWaitsForTheStepUnderWay)
{
    Append(operationPlan, CMD_READ_REGISTERS, 100, 1);
    Append(operationPlan, CMD_READ_REGISTERS, 101, 1);
    StartPlan(&operationPlan);
    pty.ReadFromPort(8); // the worker is inside its first step now
    StopPlan(&operationPlan);
    // The worker has left the plan: refilling it races with nothing, and no
    // late result brings the run back.
    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, 102, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(IsPlanIdle(&operationPlan));
    EXPECT_EQ(operationPlan.result[1], MODBUS_OK);
    EXPECT_EQ(operationPlan.requestCount, 1);
}

TEST_F(SilentLineTest, AdapterUnpluggedMidRunIsALostPort)
{
    Append(operationPlan, CMD_READ_REGISTERS, 100, 1);
    Append(operationPlan, CMD_READ_REGISTERS, 101, 1);
    pty.HangUp();
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_PORT_LOST);
    EXPECT_EQ(operationPlan.result[1], MODBUS_PORT_LOST);
    EXPECT_EQ(operationPlan.failedCount, 2);
    EXPECT_FALSE(worker->HasFailed());
    EXPECT_FALSE(link.IsOpen()); // closed, so the node of a replugged adapter is free
}

TEST_F(SilentLineTest, RequestsOffLineFailAsNotConnected)
{
    worker->SetWorkMode(WorkMode::Offline);
    const unsigned read = Append(operationPlan, CMD_READ_REGISTERS, 100, 1);
    const unsigned write = Append(operationPlan, CMD_WRITE_REGISTERS, 101, 1);
    operationPlan.values[operationPlan.valueIndex[write]] = 7;
    ASSERT_TRUE(Run(operationPlan));
    Append(pollPlan, CMD_READ_REGISTERS, 100, 1);
    ASSERT_TRUE(Run(pollPlan));
    for (const CommunicationPlan* plan : {&operationPlan, &pollPlan}) {
        EXPECT_EQ(plan->result[read], MODBUS_NOT_CONNECTED);
        EXPECT_TRUE(AllPlanRequestsFailed(plan));
    }
    EXPECT_EQ(operationPlan.result[write], MODBUS_NOT_CONNECTED);
    EXPECT_EQ(worker->Counters().goodAnswers, 0u);
    EXPECT_TRUE(pty.ReadFromPort(1, 50).empty()); // nothing went out
}

// A caller with nothing else to do sleeps until the run ends, whether the
// worker ends it or the GUI stops it; an idle plan does not keep it at all.
TEST_F(SilentLineTest, WaitingForTheEndOfARunWakesWhenTheWorkerOrTheGuiEndsIt)
{
    const auto waitInThread = [this] {
        return std::async(std::launch::async, [this] { WaitPlanIdle(&operationPlan); });
    };
    WaitPlanIdle(&operationPlan); // idle: back at once

    Append(operationPlan, CMD_READ_REGISTERS, 100, 1);
    Append(operationPlan, CMD_READ_REGISTERS, 101, 1);
    StartPlan(&operationPlan);
    std::future<void> stopped = waitInThread();
    pty.ReadFromPort(8); // the worker is inside its first step now
    StopPlan(&operationPlan);
    EXPECT_EQ(stopped.wait_for(std::chrono::seconds(5)), std::future_status::ready);

    worker->SetWorkMode(WorkMode::Offline);
    StartPlan(&operationPlan);
    std::future<void> ended = waitInThread();
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(IsPlanIdle(&operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_NOT_CONNECTED); // the results are there with the end
}

// A device that a test thread plays on the far side of a pseudo-terminal,
// at its own pace: its replies are timed against the link's waits.
class PlayedDeviceTest : public WorkerFixture {
protected:
    void Play(std::function<void()> script)
    {
        device = std::thread(std::move(script));
        RunAtRealTimePriority(device);
        StartWorker(pty.SlavePath());
    }
    void TearDown() override
    {
        WorkerFixture::TearDown();
        if (device.joinable())
            device.join();
    }
    static std::vector<std::uint8_t> WithCrc(std::vector<std::uint8_t> frame)
    {
        const std::uint16_t crc = CalcModbusCrc(frame);
        frame.push_back(crc & 0xFF);
        frame.push_back(crc >> 8);
        return frame;
    }
    PtyPair pty;
    std::thread device;
};

// Answers a one-register read only at its third attempt.
class ThirdTimeLuckyTest : public PlayedDeviceTest {
protected:
    void SetUp() override
    {
        Play([this] {
            for (int attempt = 1; attempt <= 3; ++attempt) {
                if (pty.ReadFromPort(8, 5000).size() != 8)
                    return;
                if (attempt == 3)
                    pty.WriteToPort(WithCrc({17, 0x03, 2, 0x12, 0x34}));
            }
        });
    }
};

TEST_F(ThirdTimeLuckyTest, TwoFailuresAndAnAnswerGiveNothingUp)
{
    Append(operationPlan, CMD_READ_REGISTERS, 102, 1);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
    EXPECT_EQ(operationPlan.values[0], 0x1234);
    EXPECT_EQ(operationPlan.failedCount, 0);
    EXPECT_EQ(operationPlan.consecutiveErrors, 0);
    EXPECT_EQ(worker->Counters().failedRequests, 2u);
    EXPECT_EQ(worker->Counters().goodAnswers, 1u);
}

// A device whose good reply to a one-register read has more bytes right behind
// it, at every attempt. Without the silence that ends a frame, the reply and
// what follows are one frame, longer than the answer: refused, never stored.
class ReplyWithMoreBehindTest : public PlayedDeviceTest {
protected:
    static std::vector<std::vector<std::uint8_t>> Trailers()
    {
        return {{0x00}, {0xFF, 0xFF}, WithCrc({17, 0x03, 2, 0x56, 0x78})};
    }
    void SetUp() override
    {
        Play([this] {
            for (const auto& trailer : Trailers())
                for (int attempt = 0; attempt < 3; ++attempt) {
                    if (pty.ReadFromPort(8, 5000).size() != 8)
                        return;
                    std::vector<std::uint8_t> frame = WithCrc({17, 0x03, 2, 0x12, 0x34});
                    frame.insert(frame.end(), trailer.begin(), trailer.end());
                    pty.WriteToPort(frame);
                }
        });
    }
};

TEST_F(ReplyWithMoreBehindTest, IsALongerFrameAndNeverStored)
{
    for (const auto& trailer : Trailers()) {
        SCOPED_TRACE(trailer.size());
        ResetPlan(&pollPlan);
        Append(pollPlan, CMD_READ_REGISTERS, 102, 1);
        pollPlan.values[0] = 0xFFFF;
        ASSERT_TRUE(Run(pollPlan));
        EXPECT_EQ(pollPlan.result[0], MODBUS_REPLY_TOO_LONG);
        EXPECT_EQ(pollPlan.values[0], 0xFFFF);
        EXPECT_EQ(pollPlan.failedCount, 1);
    }
}

// A device that answers every read, each request with its own registers, but
// always spoilt the same way. What a request that went out fails with is what
// was wrong with its replies, never "answers late": waiting longer would not
// help such a device. Once out of step the link proves its way back with
// probes, and those get the same answers.
class SpoiltEveryReplyTest : public PlayedDeviceTest {
protected:
    enum class Spoil { Crc, ByteBehind };
    // `dropFirst`: the very first request gets no answer, so that the link is
    // out of step from the start.
    void PlayDevice(Spoil spoil, bool dropFirst = false)
    {
        Play([this, spoil, dropFirst] {
            bool first = true;
            while (!stopPlaying) {
                std::vector<std::uint8_t> request = pty.ReadFromPort(1, 50);
                if (request.empty())
                    continue;
                const std::vector<std::uint8_t> rest = pty.ReadFromPort(7, 2000);
                request.insert(request.end(), rest.begin(), rest.end());
                if (request.size() != 8)
                    return;
                const std::uint16_t start = static_cast<std::uint16_t>(request[2] << 8 | request[3]);
                const std::uint8_t count = request[5];
                {
                    const std::lock_guard lock(seenMutex);
                    seen.emplace_back(start, count);
                }
                if (std::exchange(first, false) && dropFirst)
                    continue;
                std::vector<std::uint8_t> reply{17, 0x03, static_cast<std::uint8_t>(2 * count)};
                for (int k = 0; k < count; ++k) {
                    reply.push_back(0x12);
                    reply.push_back(static_cast<std::uint8_t>(k));
                }
                reply = WithCrc(reply);
                if (spoil == Spoil::Crc)
                    reply.back() ^= 0x5A;
                else
                    reply.push_back(0x00);
                pty.WriteToPort(reply);
            }
        });
    }
    void TearDown() override
    {
        stopPlaying = true;
        PlayedDeviceTest::TearDown();
    }
    // Three reads of the same length, each tried three times; the results.
    // The wait is generous: a device held up on a loaded machine would
    // otherwise pass for a silent one.
    std::vector<ModbusResult> RunThreeReads()
    {
        UsePlainWords(300);
        ResetPlan(&pollPlan);
        for (std::uint16_t block : kBlocks)
            Append(pollPlan, CMD_READ_REGISTERS, block, 4);
        pollPlan.values.fill(0xFFFF);
        EXPECT_TRUE(Run(pollPlan));
        EXPECT_TRUE(std::all_of(pollPlan.values.begin(), pollPlan.values.begin() + 12,
                                [](std::uint16_t v) { return v == 0xFFFF; }));
        return {pollPlan.result.begin(), pollPlan.result.begin() + 3};
    }
    // Whether the device was asked for `count` registers from `start`.
    bool Seen(std::uint16_t start, std::uint8_t count)
    {
        const std::lock_guard lock(seenMutex);
        return std::find(seen.begin(), seen.end(), std::pair(start, count)) != seen.end();
    }
    // Whether the device got a read the plan does not hold: a probe.
    bool SawAProbe()
    {
        const std::lock_guard lock(seenMutex);
        return std::any_of(seen.begin(), seen.end(), [](const auto& read) {
            return read.second != 4 || std::find(std::begin(kBlocks), std::end(kBlocks), read.first) == std::end(kBlocks);
        });
    }
    static constexpr std::uint16_t kBlocks[] = {100, 200, 300};
    std::atomic<bool> stopPlaying{false};
    std::mutex seenMutex;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> seen;
};

TEST_F(SpoiltEveryReplyTest, DamagedRepliesAreToldAsDamagedNotAsLate)
{
    PlayDevice(Spoil::Crc);
    // The plan runs from its last read, which goes out in step. A damaged
    // reply answers nothing, so the probes before the others get damaged
    // ones: they are held back, say so, and the tally says how the probes'
    // answers were spoilt.
    EXPECT_EQ(RunThreeReads(),
              (std::vector<ModbusResult>{MODBUS_PROBE_SPOILT, MODBUS_PROBE_SPOILT, MODBUS_BAD_CRC}));
    const auto tally = master.TakeLateReplyTally();
    ASSERT_TRUE(tally.has_value());
    EXPECT_EQ(tally->spoiltProbeReply, MODBUS_BAD_CRC);
    EXPECT_TRUE(SawAProbe());
    EXPECT_FALSE(Seen(100, 4));
    EXPECT_FALSE(Seen(200, 4));
}

TEST_F(SpoiltEveryReplyTest, RepliesWithAByteBehindAreToldAsLonger)
{
    // The first read is lost, so the second one waits for a probe; the
    // probe's reply has its byte behind too, but only the probe could have
    // drawn it: the line is in step, and every read goes out.
    PlayDevice(Spoil::ByteBehind, true);
    EXPECT_EQ(RunThreeReads(), std::vector<ModbusResult>(3, MODBUS_REPLY_TOO_LONG));
    EXPECT_TRUE(SawAProbe());
    for (std::uint16_t block : kBlocks)
        EXPECT_TRUE(Seen(block, 4)) << block;
}

// A plan of one read, whose first attempt got no answer, and a device that
// then refuses that read (busy, say) but answers others: the link proves its
// way back with a probe, so the refusal is told as the device's, not as a
// device that answers late, in this run and the next.
class RefusalAfterALossTest : public PlayedDeviceTest {
protected:
    void SetUp() override
    {
        Play([this] {
            bool first = true;
            for (;;) {
                const std::vector<std::uint8_t> request = pty.ReadFromPort(8, 5000);
                if (request.size() != 8)
                    return;
                if (std::exchange(first, false))
                    continue; // lost
                const std::uint8_t count = request[5];
                if (count == 4) {
                    pty.WriteToPort(WithCrc({17, 0x83, 0x06}));
                    continue;
                }
                std::vector<std::uint8_t> reply{17, 0x03, static_cast<std::uint8_t>(2 * count)};
                for (int k = 0; k < 2 * count; ++k)
                    reply.push_back(0x11);
                pty.WriteToPort(WithCrc(reply));
            }
        });
    }
};

TEST_F(RefusalAfterALossTest, IsToldAsTheDevicesRefusal)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ResetPlan(&pollPlan);
        Append(pollPlan, CMD_READ_REGISTERS, 102, 4);
        ASSERT_TRUE(Run(pollPlan));
        EXPECT_EQ(pollPlan.result[0], 6);
    }
}

// A reply that comes, or ends, after the answer wait (a device slow this
// time, or a busy machine that runs the device's or the program's thread, or
// hands on the line's bytes, late) is heard out by the listen after the
// attempt: a spoilt one is told by all of it, never as no reply or a short
// one, so that a device that answers is not taken for a silent one. A stray
// byte that is no reply's head leaves the attempt unanswered, and so it does
// within the wait: the program, run late at the wait's end, reads one that
// came after it as within, and what it tells must not hang on its own stall.
enum class LateBytes {
    DamagedReply,         // its CRC spoilt
    ReplyWithAByteBehind, // sound, with a zero byte right behind it
    NoiseByte,            // 0xFF, in place of a reply
};

struct LateSpoiltCase {
    const char* what;
    LateBytes bytes;
    std::size_t atOnce; // of the bytes, those sent at once; the rest after the wait
    ModbusResult result;
};

class LateSpoiltReplyTest : public PlayedDeviceTest, public ::testing::WithParamInterface<LateSpoiltCase> {};

TEST_P(LateSpoiltReplyTest, IsJudgedByAllOfIt)
{
    const LateSpoiltCase c = GetParam();
    Play([this, c] {
        std::vector<std::uint8_t> reply = WithCrc({17, 0x03, 2, 0x12, 0x34});
        if (c.bytes == LateBytes::DamagedReply)
            reply.back() ^= 0xFF;
        else if (c.bytes == LateBytes::ReplyWithAByteBehind)
            reply.push_back(0x00);
        else
            reply = {0xFF};
        for (int attempt = 0; attempt < kAttemptsPerRequest; ++attempt) {
            if (pty.ReadFromPort(8, 5000).size() != 8)
                return;
            pty.WriteToPort({reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(c.atOnce)});
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the wait is 100 ms
            pty.WriteToPort({reply.begin() + static_cast<std::ptrdiff_t>(c.atOnce), reply.end()});
        }
    });
    Append(operationPlan, CMD_READ_REGISTERS, 102, 1);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], c.result) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LateSpoiltReplyTest,
    ::testing::Values(LateSpoiltCase{"EndedAfterTheWait", LateBytes::DamagedReply, 3, MODBUS_BAD_CRC},
                      LateSpoiltCase{"CameAfterTheWait", LateBytes::DamagedReply, 0, MODBUS_BAD_CRC},
                      LateSpoiltCase{"LongerAfterTheWait", LateBytes::ReplyWithAByteBehind, 0, MODBUS_REPLY_TOO_LONG},
                      LateSpoiltCase{"NoiseAfterTheWait", LateBytes::NoiseByte, 0, MODBUS_NO_REPLY},
                      LateSpoiltCase{"NoiseInTheWait", LateBytes::NoiseByte, 1, MODBUS_NO_REPLY}),
    [](const ::testing::TestParamInfo<LateSpoiltCase>& info) { return std::string(info.param.what); });

// A line that goes on sending after the first request (noise, or another
// talker): the worker is not held by it and sends nothing more into it; once
// it falls quiet, the next request is answered.
class BabblingLineTest : public PlayedDeviceTest {
protected:
    void SetUp() override
    {
        Play([this] {
            if (pty.ReadFromPort(8, 5000).size() != 8)
                return;
            auto last = std::chrono::steady_clock::now();
            while (!stopBabbling) {
                pty.WriteToPort({0x55});
                const auto now = std::chrono::steady_clock::now();
                longestGap = std::max<std::chrono::steady_clock::duration>(longestGap, now - last);
                last = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sentWhileBabbling = pty.ReadFromPort(kFrameBytes, 50).size();
            fellQuiet = true;
            if (pty.ReadFromPort(8, 5000).size() != 8)
                return;
            pty.WriteToPort(WithCrc({17, 0x03, 2, 0x12, 0x34}));
        });
    }
    std::atomic<bool> stopBabbling{false};
    std::atomic<bool> fellQuiet{false}; // the device stopped and looked for what was sent meanwhile
    std::atomic<std::size_t> sentWhileBabbling{kFrameBytes};
    // The longest the babble itself fell quiet: a machine whose every core
    // is busy may leave this thread unscheduled for as long as a request and
    // the silence around it take, and a request rightly goes out into that
    // quiet.
    std::atomic<std::chrono::steady_clock::duration> longestGap{};
    // A read's 8 bytes at 115200 baud and the silence that ends a frame
    // before and after them.
    static constexpr auto kRoomForARequest = std::chrono::microseconds(4200);
};

TEST_F(BabblingLineTest, GetsNothingMoreSentUntilItFallsQuiet)
{
    Append(operationPlan, CMD_READ_REGISTERS, 102, 1);
    ASSERT_TRUE(Run(operationPlan));
    if (longestGap.load() < kRoomForARequest) {
        EXPECT_EQ(operationPlan.result[0], MODBUS_LINE_NOT_QUIET); // the last two attempts went unsent
    }
    EXPECT_EQ(operationPlan.failedCount, 1);
    stopBabbling = true;
    // The next request once the device has stopped, however late a busy
    // machine runs it: what it finds sent by then went out into the babble.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fellQuiet && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fellQuiet);

    ResetPlan(&operationPlan);
    Append(operationPlan, CMD_READ_REGISTERS, 102, 1);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[0], MODBUS_OK);
    EXPECT_EQ(operationPlan.values[0], 0x1234);
    if (longestGap.load() < kRoomForARequest) {
        EXPECT_EQ(sentWhileBabbling, 0u);
    }
}

// A slow device: it lets the three attempts of a DSP command go unanswered,
// then answers them late, in order, right before whatever it is asked next
// (a sound frame of the very length the following read expects), and answers
// every read with registers that hold their number plus one.
class LateReplyOfAnotherFunctionTest : public PlayedDeviceTest {
protected:
    void SetUp() override
    {
        Play([this] {
            for (int attempt = 0; attempt < 3; ++attempt)
                if (pty.ReadFromPort(6, 5000).size() != 6)
                    return;
            for (bool late = true;; late = false) {
                const std::vector<std::uint8_t> read = pty.ReadFromPort(8, 5000);
                if (read.size() != 8 || read[1] != 0x03)
                    return;
                std::vector<std::uint8_t> replies;
                if (late)
                    replies = WithCrc({17, 0xAC, 10, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99});
                std::vector<std::uint8_t> registers{17, 0x03, static_cast<std::uint8_t>(2 * read[5])};
                for (int k = 0; k < read[5]; ++k)
                    registers.insert(registers.end(), {0, static_cast<std::uint8_t>((read[2] << 8 | read[3]) + k + 1)});
                const std::vector<std::uint8_t> own = WithCrc(registers);
                replies.insert(replies.end(), own.begin(), own.end());
                pty.WriteToPort(replies);
                if (read[5] == 5)
                    return; // the plan's read is answered
            }
        });
    }
};

TEST_F(LateReplyOfAnotherFunctionTest, IsNeverDecodedAsRegisters)
{
    master.SetRegisterMap(nullptr); // five plain words
    const unsigned read = Append(operationPlan, CMD_READ_REGISTERS, 0, 5);
    const unsigned dsp = Append(operationPlan, CMD_DSP, 10, 9, 0);
    ASSERT_TRUE(Run(operationPlan));
    EXPECT_EQ(operationPlan.result[dsp], MODBUS_NO_REPLY);
    ASSERT_EQ(operationPlan.result[read], MODBUS_OK);
    for (unsigned k = 0; k < 5; ++k)
        EXPECT_EQ(operationPlan.values[operationPlan.valueIndex[read] + k], k + 1);
    // The read went out only once a probe's answer showed the DSP replies done.
    EXPECT_EQ(worker->Counters().failedRequests, 3u);
    EXPECT_TRUE(master.InStep());
    const std::optional<ModbusMaster::LateReplyTally> tally = master.TakeLateReplyTally();
    ASSERT_TRUE(tally.has_value());
    EXPECT_GT(tally->largestLatenessMs, 0u);
    EXPECT_FALSE(master.TakeLateReplyTally().has_value()); // taken once
}

} // namespace
