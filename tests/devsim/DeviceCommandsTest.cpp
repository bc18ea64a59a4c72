// The device commands that libmodbus does not speak: file records over the
// recorded signals, the DSP sub-commands and the DSP reset.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "SimTestSupport.h"

namespace devsim::test {
namespace {

// Gives each test its own simulator and a bare master on its link. Frames are written without
// their CRC, while the expected reply lengths include its two bytes.
class DeviceCommands : public ::testing::Test {
protected:
    DeviceCommands() : raw_(device_.sim.SlavePath()) {}

    // A 172 request; the reply has k data bytes after its four leading bytes.
    std::vector<std::uint8_t> Dsp(std::uint8_t sub, std::vector<std::uint8_t> data, std::size_t k)
    {
        // The fourth byte is the count of data bytes. A reply takes four leading bytes, k of data
        // and two of CRC, hence k + 6. Exception replies have five bytes, so the refusal tests
        // tell them by their size.
        std::vector<std::uint8_t> frame{1, 0xAC, sub, static_cast<std::uint8_t>(data.size())};
        frame.insert(frame.end(), data.begin(), data.end());
        return raw_.Transact(frame, k + 6);
    }

    // Must be declared before raw_: members are built in this order, and raw_ opens the link of a
    // device that has to exist already.
    SmallDevice device_;
    RawMaster raw_;
};

std::int32_t Le32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    // The top byte is made unsigned before the shift, because as an int a value of 0x80 or more
    // would be shifted into the sign bit. Bytes 00 00 C9 42 give 0x42C90000, the bits of 100.5f.
    return static_cast<std::int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(bytes[at + 3]) << 24));
}

TEST_F(DeviceCommands, ReadsAndWritesDspParametersLeastSignificantByteFirst)
{
    // SetDspValue takes raw bits, so a float goes in by bit_cast and not by conversion, which
    // would store 100.
    device_.sim.SetDspValue("R0", std::bit_cast<std::uint32_t>(100.5f));
    auto reply = Dsp(10, {0xC4, 2}, 8);
    ASSERT_EQ(reply.size(), 14u);
    EXPECT_TRUE(ReplyCrcOk(reply));
    EXPECT_EQ(reply[4 + 3], 2) << "the header names the parameter";
    EXPECT_EQ(std::bit_cast<float>(static_cast<std::uint32_t>(Le32(reply, 8))), 100.5f);

    // Three-byte dotted value, number 1, written with 0x010003.
    reply = Dsp(11, {0x03, 1, 0x03, 0x00, 0x01}, 7);
    // Four header bytes and the three of the value make k = 7, so 13 in all.
    ASSERT_EQ(reply.size(), 13u);
    EXPECT_EQ(reply[4 + 3], 1);
    EXPECT_EQ(device_.sim.GetDspValue("ManufactureData"), 0x010003u);

    reply = Dsp(10, {0x21, 20}, 5); // one-byte parameter
    ASSERT_EQ(reply.size(), 11u);
    EXPECT_EQ(reply[8], 0);
}

TEST_F(DeviceCommands, RefusesUnknownDspParametersAndSubCommands)
{
    // The codes separate the causes: 2 for a parameter number that does not exist, 3 for a length
    // that does not fit the parameter, 1 for an unknown sub-command.
    auto reply = Dsp(10, {0xC4, 99}, 0);
    ASSERT_EQ(reply.size(), 5u) << "an exception reply is five bytes";
    EXPECT_EQ(reply[2], 2);
    reply = Dsp(10, {0xC2, 2}, 0); // wrong length for a float
    ASSERT_EQ(reply.size(), 5u);
    EXPECT_EQ(reply[2], 3);
    reply = Dsp(77, {}, 0);
    ASSERT_EQ(reply.size(), 5u);
    EXPECT_EQ(reply[2], 1);
}

TEST_F(DeviceCommands, RecordingRunsThenReportsDone)
{
    SignalSettings settings;
    // Two polls answer "running" (1) before the third reports "done" (2), so the loop below asks
    // three times.
    settings.recordingStatusPolls = 2;
    device_.sim.SetSignals(settings);
    auto reply = Dsp(6, {9, 0}, 4);
    ASSERT_EQ(reply.size(), 10u);
    std::vector<std::uint8_t> status;
    for (int i = 0; i < 3; ++i) {
        reply = Dsp(5, {}, 4);
        ASSERT_EQ(reply.size(), 10u);
        status.push_back(reply[4 + 2]);
    }
    EXPECT_EQ(status, (std::vector<std::uint8_t>{0x01, 0x01, 0x02}));
}

TEST_F(DeviceCommands, SampleBlocksCarryTheChosenSine)
{
    SignalSettings settings;
    settings.sampleRate = 1000;
    settings.source = {{{10.0, 5000.0, 90.0}, {}}};
    settings.filtered = {{{}, {20.0, 2.0, 0.0}}};
    device_.sim.SetSignals(settings);
    // A recording is started after the settings are in place and before blocks are read.
    Dsp(6, {9, 0}, 4);

    // Source signal 1, samples 50 to 99.
    auto reply = Dsp(22, {0x01, 50, 0, 200}, 206);
    ASSERT_EQ(reply.size(), 212u);
    EXPECT_TRUE(ReplyCrcOk(reply));
    EXPECT_EQ(std::vector<std::uint8_t>(reply.begin() + 6, reply.begin() + 10),
              (std::vector<std::uint8_t>{0x01, 50, 0, 200}))
        << "the request's four bytes are echoed";
    // Half a period: the amplitude bounds every sample and the crest is in it.
    std::int32_t peak = 0;
    // 50 samples at 1000 per second last 50 ms, half of the 100 ms period at 10 Hz. Any half
    // period contains a crest or a trough, so the peak is taken from absolute values.
    for (int i = 0; i < 50; ++i) {
        const std::int32_t v = Le32(reply, 10 + 4 * i);
        EXPECT_LE(std::abs(v), 5000);
        peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 4500);

    // Filtered signal 2 are floats.
    reply = Dsp(22, {0x08, 0, 0, 200}, 206);
    ASSERT_EQ(reply.size(), 212u);
    float maxFiltered = 0;
    // At 20 Hz the same 50 samples cover a whole period, so the amplitude of 2 must nearly be
    // reached.
    for (int i = 0; i < 50; ++i) {
        float f = 0;
        // Copies the bytes in host order, which fits the device's low byte first only on a
        // little-endian machine.
        std::memcpy(&f, &reply[10 + 4 * i], 4);
        EXPECT_LE(std::fabs(f), 2.0f);
        maxFiltered = std::max(maxFiltered, std::fabs(f));
    }
    EXPECT_GT(maxFiltered, 1.6f);

    reply = Dsp(22, {0x01, 0xE8, 0x03, 200}, 206); // sample 1000: past the end
    ASSERT_EQ(reply.size(), 5u);
    EXPECT_EQ(reply[2], 2);
}

TEST_F(DeviceCommands, AdcCodesAreSixSignedIntegers)
{
    const auto reply = Dsp(33, {}, 26);
    // Two leading data bytes and six codes of four bytes make k = 26; the first code starts at
    // index 6.
    ASSERT_EQ(reply.size(), 32u);
    EXPECT_TRUE(ReplyCrcOk(reply));
    EXPECT_EQ(reply[4], 33);
    EXPECT_NE(Le32(reply, 6), 0);
}

TEST_F(DeviceCommands, DspResetAnswersWithFourBytes)
{
    const auto reply = raw_.Transact({1, 0xAF, 0x01}, 4);
    // Only address, function code and CRC come back; the request's data byte is not echoed.
    ASSERT_EQ(reply.size(), 4u);
    EXPECT_EQ(reply[1], 0xAF);
    EXPECT_TRUE(ReplyCrcOk(reply));
}

TEST_F(DeviceCommands, FileRecordsReadBackWhatWasWritten)
{
    // Write 3 words into file 3 at record 10, low byte first.
    const auto echo = raw_.Transact({1, 0x15, 13, 6, 0, 3, 0, 10, 0, 3, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, 18);
    // The write is answered with a frame as long as the request: 16 bytes and the CRC. Its length
    // byte, 13, counts seven bytes of record header and six of data.
    ASSERT_EQ(echo.size(), 18u);
    EXPECT_TRUE(ReplyCrcOk(echo));

    const auto reply = raw_.Transact({1, 0x14, 7, 6, 0, 3, 0, 10, 0, 3}, 2 * 3 + 7);
    ASSERT_EQ(reply.size(), 13u);
    EXPECT_TRUE(ReplyCrcOk(reply));
    // The lengths nest: 7 counts the reference type and six data bytes, and 8 adds the inner
    // length byte itself.
    EXPECT_EQ(reply[2], 8);
    EXPECT_EQ(reply[3], 7);
    EXPECT_EQ(reply[4], 6);
    EXPECT_EQ(std::vector<std::uint8_t>(reply.begin() + 5, reply.begin() + 11),
              (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
}

TEST_F(DeviceCommands, FileRecordsOutsideTheSignalsAreRefused)
{
    auto reply = raw_.Transact({1, 0x14, 7, 6, 0, 9, 0, 0, 0, 2}, 5); // no file 9
    ASSERT_EQ(reply.size(), 5u);
    // The function code 0x14 with its top bit set marks an exception.
    EXPECT_EQ(reply[1], 0x94);
    EXPECT_EQ(reply[2], 2);
    // 0x07CF is 1999, so two words reach into record 2000. The request is refused whole, without a
    // shortened reply.
    reply = raw_.Transact({1, 0x14, 7, 6, 0, 1, 0x07, 0xCF, 0, 2}, 5); // record 1999 + 2 words
    ASSERT_EQ(reply.size(), 5u);
    EXPECT_EQ(reply[2], 2);
    reply = raw_.Transact({1, 0x14, 7, 5, 0, 1, 0, 0, 0, 2}, 5); // reference type 5
    ASSERT_EQ(reply.size(), 5u);
    EXPECT_EQ(reply[2], 2);
}

} // namespace
} // namespace devsim::test
