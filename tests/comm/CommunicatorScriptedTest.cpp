// The device communicator's rules that need a device behaving on cue: a
// scripted device answers the plan whenever the wait sleeps, on a clock that
// moves only then. And the decorators over a recording communicator.
#include <gtest/gtest.h>

#include <bit>
#include <deque>
#include <optional>

#include "ComposerFixture.h"
#include "WaitStepClock.h"
#include "comm/ModbusCommunicator.h"
#include "comm/ModbusCommunicatorEntireStorageDecorator.h"
#include "comm/ParamComposers.h"
#include "platform/MainThreadQueue.h"

namespace {

// Works off the whole plan at the wait's first sleep. `answer` fills the reply
// of request i and returns false for a request the worker would give up.
class ScriptedDevice : public WaitStepClock {
public:
    explicit ScriptedDevice(CommunicationPlan& plan) : plan_(plan) {}
    std::function<bool(CommunicationPlan&, unsigned)> answer;
    std::uint8_t deviceException = 0; // what an answered request gets back: 0 is a good reply

private:
    void OnSleep() override
    {
        if (!answer || IsPlanIdle(&plan_)) // no answer: the device is silent and the wait runs out
            return;
        for (int i = plan_.Cursor(); i >= 0; --i) {
            const bool answered = answer(plan_, static_cast<unsigned>(i));
            plan_.result[i] = answered ? deviceException : 128;
            if (!answered)
                ++plan_.failedCount;
        }
        SetPlanCursor(&plan_, -1);
    }

    CommunicationPlan& plan_;
};

class CommunicatorScriptedTest : public ::testing::Test {
protected:
    CommunicatorScriptedTest()
    {
        SetMainThread();
        link.SetSettings(TestLinkSettings());
    }

    // Answers the recording's start, then the status polls from `statuses`
    // (nullopt: the poll is given up); counts the polls.
    void ScriptRecording(std::uint8_t startStatus, std::deque<std::optional<std::uint8_t>> statuses,
                         bool startAnswered = true)
    {
        device.answer = [this, startStatus, startAnswered, statuses](CommunicationPlan& p, unsigned i) mutable {
            if (p.address[i] == DSP_START_RECORDING) {
                PutReplyByte(p, i, 2, startStatus);
                return startAnswered;
            }
            ++polls;
            std::optional<std::uint8_t> status = std::uint8_t{0x01};
            if (!statuses.empty()) {
                status = statuses.front();
                statuses.pop_front();
            }
            if (status)
                PutReplyByte(p, i, 2, *status);
            return status.has_value();
        };
    }

    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    ComLink link;
    WorkerFailureCheck check;
    ScriptedDevice device{plan};
    PlanWaiter waiter{link, check, device};
    ModbusCommunicator communicator{&plan, waiter};
    int polls = 0;
};

} // namespace

TEST_F(CommunicatorScriptedTest, CaptureEndsAtTheFirstRecordedStatus)
{
    ScriptRecording(0x00, {0x01, 0x01, 0x02});
    EXPECT_TRUE(communicator.CaptureSignals());
    EXPECT_EQ(polls, 3);
}

TEST_F(CommunicatorScriptedTest, CaptureGivesUpAfterThreeFailedPollsInARow)
{
    ScriptRecording(0x00, {std::nullopt, std::nullopt, 0x01, std::nullopt, std::nullopt, std::nullopt, 0x02});
    EXPECT_FALSE(communicator.CaptureSignals());
    EXPECT_EQ(polls, 6); // the good third poll started the count again
    EXPECT_FALSE(communicator.HasErrors());
}

TEST_F(CommunicatorScriptedTest, CaptureGivesUpAfterTwentyFiveSeconds)
{
    ScriptRecording(0x00, {});
    const std::uint64_t start = device.now;
    EXPECT_FALSE(communicator.CaptureSignals());
    EXPECT_GT(device.now - start, 25000u);
    EXPECT_LT(device.now - start, 25100u);
}

TEST_F(CommunicatorScriptedTest, CaptureFailsWhenTheStartIsNotAnswered)
{
    ScriptRecording(0x00, {0x02}, false);
    EXPECT_FALSE(communicator.CaptureSignals());
    EXPECT_EQ(polls, 0);
    EXPECT_FALSE(communicator.HasErrors());
}

TEST_F(CommunicatorScriptedTest, OnlyAGoodReplyToThePollTellsTheRecordingEnded)
{
    // The start's reply carries the bit, and a poll is given up: neither is the
    // status the device gave to a poll.
    ScriptRecording(0x02, {std::nullopt, 0x01, 0x02});
    EXPECT_TRUE(communicator.CaptureSignals());
    EXPECT_EQ(polls, 3);
}

TEST_F(CommunicatorScriptedTest, ATimedOutReadTakesThePlanFromTheWorkerBeforeClearingItsFailures)
{
    TDspParametersDescription dsp;
    TParametersStorage store{&dsp};
    EXPECT_FALSE(communicator.ReadParam(MeasuringModule, "R0", &store));
    EXPECT_GT(device.now, 0u);
    EXPECT_TRUE(communicator.IsIdle());
    EXPECT_FALSE(communicator.HasErrors());
    EXPECT_TRUE(store.GetNames().empty());
}

TEST_F(CommunicatorScriptedTest, ADeviceExceptionIsAFailedReadOrWriteThatStoresNothing)
{
    // The device answers, but with "illegal data address": the worker gives
    // nothing up, yet no value came back.
    device.answer = [](CommunicationPlan&, unsigned) { return true; };
    device.deviceException = 2;
    TDspParametersDescription dsp;
    TParametersStorage store{&dsp};
    EXPECT_FALSE(communicator.ReadParam(MeasuringModule, "R0", &store));
    EXPECT_TRUE(store.GetNames().empty());
    store.SetValue("R0", 7);
    EXPECT_FALSE(communicator.WriteParam(MeasuringModule, "R0", &store));
    EXPECT_FALSE(communicator.HasErrors());
    std::vector<float> x(kSignalSamples), y(kSignalSamples);
    EXPECT_FALSE(communicator.ReadSignals(SourceSignalPair, x.data(), y.data()));

    device.deviceException = 0;
    EXPECT_TRUE(communicator.WriteParam(MeasuringModule, "R0", &store));
}

TEST_F(CommunicatorScriptedTest, SignalBlocksLandWhereTheirRequestsSay)
{
    // The device's samples: source x = -(i + 1), y = 1000 i; filtered x = i / 2, y = -i.
    device.answer = [](CommunicationPlan& p, unsigned i) {
        EXPECT_EQ(p.address[i], DSP_READ_SAMPLES);
        EXPECT_EQ(p.aux[i], 4);
        EXPECT_EQ(p.count[i], 206);
        const unsigned w = p.valueIndex[i];
        const unsigned selector = p.values[w] & 0xFF;
        const unsigned first = (p.values[w] >> 8) | (p.values[w + 1] & 0xFF) << 8;
        const unsigned bytes = p.values[w + 1] >> 8;
        EXPECT_EQ(bytes, 200u);
        const unsigned offset = p.values[w + 2];
        for (unsigned k = 0; k < bytes / 4; ++k) {
            const int n = static_cast<int>(first + k);
            std::uint32_t raw = 0;
            switch (selector) {
            case 1: raw = static_cast<std::uint32_t>(-(n + 1)); break;
            case 2: raw = static_cast<std::uint32_t>(1000 * n); break;
            case 4: raw = std::bit_cast<std::uint32_t>(static_cast<float>(n) / 2.0f); break;
            case 8: raw = std::bit_cast<std::uint32_t>(static_cast<float>(-n)); break;
            default: ADD_FAILURE() << "selector " << selector;
            }
            for (unsigned b = 0; b < 4; ++b)
                p.sampleBuffer[offset + 4 * k + b] = static_cast<std::uint8_t>(raw >> (8 * b));
        }
        return true;
    };
    std::vector<float> x(kSignalSamples), y(kSignalSamples);
    ASSERT_TRUE(communicator.ReadSignals(SourceSignalPair, x.data(), y.data()));
    EXPECT_EQ(samples[0], 0xFF); // the first source sample, least significant byte first
    EXPECT_EQ(x[0], -1.0f);
    for (std::size_t i = 0; i < kSignalSamples; ++i) {
        ASSERT_EQ(x[i], -static_cast<float>(i + 1)) << i;
        ASSERT_EQ(y[i], 1000.0f * static_cast<float>(i)) << i;
    }
    std::vector<double> fx, fy;
    ASSERT_TRUE(communicator.ReadSignalsToVectors(FilteredSignalPair, fx, fy));
    ASSERT_EQ(fx.size(), kSignalSamples);
    for (std::size_t i = 0; i < kSignalSamples; ++i) {
        ASSERT_EQ(fx[i], static_cast<double>(i) / 2.0) << i;
        ASSERT_EQ(fy[i], -static_cast<double>(i)) << i;
    }
    EXPECT_EQ(fx[2], 1.0); // bytes 00 00 80 3F
}

namespace {

// Records the names written and fails the ones it is told to.
class RecordingCommunicator : public IDeviceCommunicator {
public:
    bool IsIdle() override { return true; }
    void Start() override { calls.push_back("Start"); }
    bool HasErrors() override { return false; }
    bool ReadParam(tDeviceModule module, std::string name, TParametersStorage*) override
    {
        calls.push_back("Read " + std::to_string(module) + " " + name);
        return true;
    }
    bool WriteParam(tDeviceModule module, std::string name, TParametersStorage*) override
    {
        calls.push_back("Write " + std::to_string(module) + " " + name);
        return name != failing;
    }
    bool CaptureSignals() override { return false; }
    bool ReadSignals(std::uint8_t, float*, float*) override { return false; }
    bool ReadSignalsToVectors(std::uint8_t kind, std::vector<double>& x, std::vector<double>&) override
    {
        x.push_back(kind);
        return true;
    }
    bool ResetDsp() override { return false; }

    std::vector<std::string> calls;
    std::string failing;
};

} // namespace

TEST(CommunicatorDecorator, WritesTheWholeStoreInNameOrderPastAFailure)
{
    TDspParametersDescription dsp;
    TParametersStorage store{&dsp};
    store.SetValue("R0", 1);
    store.SetValue("DriveMode", 2);
    store.SetValue("Checksum", 3);
    RecordingCommunicator inner;
    inner.failing = "DriveMode";
    ModbusCommunicatorEntireStorageDecorator decorator{&inner};
    EXPECT_FALSE(decorator.WriteEntireStorage(MeasuringModule, &store));
    EXPECT_EQ(inner.calls, (std::vector<std::string>{"Write 1 Checksum", "Write 1 DriveMode", "Write 1 R0"}));

    inner.calls.clear();
    TParametersStorage empty{&dsp};
    EXPECT_TRUE(decorator.WriteEntireStorage(ProcessorModule, &empty));
    EXPECT_TRUE(inner.calls.empty());
}

TEST(CommunicatorDecorator, ForwardsEveryOperation)
{
    RecordingCommunicator inner;
    ModbusCommunicatorDecorator decorator{&inner};
    IDeviceCommunicator& communicator = decorator;
    EXPECT_TRUE(communicator.ReadParam(ProcessorModule, "DevAddr", nullptr));
    communicator.Start();
    std::vector<double> x, y;
    EXPECT_TRUE(communicator.ReadSignalsToVectors(FilteredSignalPair, x, y));
    EXPECT_EQ(inner.calls, (std::vector<std::string>{"Read 0 DevAddr", "Start"}));
    EXPECT_EQ(x, std::vector<double>{1.0});
}
