// The requests of the signal recording and transfer, and the samples taken
// out of the buffer, without a device: the frames themselves are checked
// against the simulator by the communicator's tests.
#include <gtest/gtest.h>

#include <bit>

#include "comm/ParamComposers.h"
#include "comm/PlanRequestMask.h"
#include "comm/SignalTransfer.h"

namespace {

struct SignalTransferTest : ::testing::Test {
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};

    // The request data bytes as they go on the wire: each word low byte first.
    std::vector<std::uint8_t> RequestBytes(unsigned i) const
    {
        std::vector<std::uint8_t> bytes;
        for (unsigned b = 0; b < plan.aux[i]; ++b) {
            const std::uint16_t word = plan.values[plan.valueIndex[i] + b / 2];
            bytes.push_back(static_cast<std::uint8_t>(b % 2 == 0 ? word & 0xFF : word >> 8));
        }
        return bytes;
    }
    void PutSample(std::size_t offset, std::uint32_t raw)
    {
        for (unsigned b = 0; b < 4; ++b)
            samples[offset + b] = static_cast<std::uint8_t>(raw >> (8 * b));
    }
};

} // namespace

TEST_F(SignalTransferTest, TheRecordingStartsWithTheWordNine)
{
    ComposeCaptureStart(&plan);
    ASSERT_EQ(plan.requestCount, 1);
    EXPECT_EQ(plan.command[0], CMD_DSP);
    EXPECT_EQ(plan.address[0], DSP_START_RECORDING);
    EXPECT_EQ(plan.count[0], 4);
    EXPECT_EQ(RequestBytes(0), (std::vector<std::uint8_t>{0x09, 0x00}));
}

TEST_F(SignalTransferTest, OnlyAGoodReplyToThePollCounts)
{
    ComposeCaptureStart(&plan);
    plan.values[1] = 0x0002; // the start's reply carried the bit
    ComposeCaptureStatusPoll(&plan);
    EXPECT_EQ(plan.requestCount, 1);
    EXPECT_EQ(plan.address[0], DSP_RECORDING_STATUS);
    EXPECT_EQ(plan.aux[0], 0);
    EXPECT_EQ(CaptureRecorded(plan), false); // answered without data: the cleared words
    plan.values[1] = 0x0002;
    EXPECT_EQ(CaptureRecorded(plan), true);
    plan.result[0] = 128; // given up: whatever the words hold is not this poll's answer
    EXPECT_EQ(CaptureRecorded(plan), std::nullopt);
    plan.result[0] = 0;
    plan.values[1] = 0x0201; // only bit 0x02 of the low byte
    EXPECT_EQ(CaptureRecorded(plan), false);
}

TEST_F(SignalTransferTest, FortyBlockReadsTwoSignalsTwentyBlocksEach)
{
    struct Case {
        std::uint8_t pair;
        std::uint16_t mask;
        std::uint8_t firstSelector;
        unsigned base;
    };
    for (const Case& c : {Case{SourceSignalPair, SourceSignals, 0x01, 0}, Case{FilteredSignalPair, FilteredSignals, 0x04, 8000}}) {
        ResetPlan(&plan);
        ComposeSignalTransfer(&plan, c.pair);
        ASSERT_EQ(plan.requestCount, kSignalTransferRequests);
        EXPECT_EQ(plan.requestMask, c.mask);
        for (unsigned r = 0; r < 40; ++r) {
            SCOPED_TRACE(r);
            const unsigned first = 50 * (r % 20);
            const std::uint8_t selector = static_cast<std::uint8_t>(r < 20 ? c.firstSelector : c.firstSelector << 1);
            EXPECT_EQ(plan.command[r], CMD_DSP);
            EXPECT_EQ(plan.address[r], DSP_READ_SAMPLES);
            EXPECT_EQ(plan.count[r], 206);
            EXPECT_EQ(plan.valueIndex[r], 3 * r);
            EXPECT_EQ(RequestBytes(r), (std::vector<std::uint8_t>{selector, static_cast<std::uint8_t>(first & 0xFF),
                                                                  static_cast<std::uint8_t>(first >> 8), 200}));
            EXPECT_EQ(plan.values[3 * r + 2], c.base + 200 * r); // where the worker puts the samples
        }
    }
}

TEST_F(SignalTransferTest, SamplesAreIntegersOrFloatsByThePair)
{
    PutSample(0, static_cast<std::uint32_t>(-5));
    PutSample(4 * 999, 123456);
    PutSample(4000, 0x7FFFFFFF);
    PutSample(8000, std::bit_cast<std::uint32_t>(1.5f));
    PutSample(12000 + 4 * 999, std::bit_cast<std::uint32_t>(-0.25f));
    const SignalSamples source = ExtractSignalSamples(samples, SourceSignalPair);
    ASSERT_EQ(source.first.size(), kSignalSamples);
    ASSERT_EQ(source.second.size(), kSignalSamples);
    EXPECT_EQ(source.first[0], -5.0);
    EXPECT_EQ(source.first[999], 123456.0);
    EXPECT_EQ(source.second[0], 2147483647.0);
    const SignalSamples filtered = ExtractSignalSamples(samples, FilteredSignalPair);
    EXPECT_EQ(filtered.first[0], 1.5);
    EXPECT_EQ(filtered.second[999], -0.25);
    EXPECT_EQ(filtered.first[1], 0.0);
}
