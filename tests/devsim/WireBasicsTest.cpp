// The simulator's own CRC, framing and two-register byte orders.
#include <gtest/gtest.h>

#include "Crc16.h"
#include "RtuFramer.h"
#include "SimTestSupport.h"
#include "WireOrder.h"

namespace devsim::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Crc16, MatchesTheReferenceValues)
{
    const std::string check = "123456789";
    // 0x4B37 is the published check value of CRC-16/MODBUS for these nine digits.
    EXPECT_EQ(Crc16({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0x4B37);
    Bytes frame{0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
    AppendCrc(frame);
    // The CRC is 0x0A84 and goes out low byte first.
    EXPECT_EQ(frame[6], 0x84);
    EXPECT_EQ(frame[7], 0x0A);
    EXPECT_TRUE(HasValidCrc(frame));
    frame[2] ^= 1;
    EXPECT_FALSE(HasValidCrc(frame));
    // Lengths 1 to 64 with varied bytes, to compare the simulator's CRC with the bitwise one
    // beyond the fixed examples.
    for (int seed = 0; seed < 64; ++seed) {
        Bytes bytes;
        for (int i = 0; i <= seed; ++i)
            bytes.push_back(static_cast<std::uint8_t>(seed * 31 + i * 7));
        EXPECT_EQ(Crc16(bytes), ReferenceCrc(bytes));
    }
}

TEST(RtuFramer, CutsRequestsByTheirExpectedLength)
{
    RtuFramer framer;
    const Bytes read{1, 3, 0, 0, 0, 1, 0x84, 0x0A};
    const Bytes write{1, 16, 0, 10, 0, 1, 2, 0xAB, 0xCD, 0x11, 0x22};
    const Bytes dsp{1, 0xAC, 10, 2, 0xC4, 5, 0x33, 0x44};
    Bytes stream = read;
    stream.insert(stream.end(), write.begin(), write.end());
    // Only three bytes of the last frame: its data count is the fourth byte, so the framer cannot
    // know the length yet and has to keep the rest for the next Feed.
    stream.insert(stream.end(), dsp.begin(), dsp.begin() + 3);
    auto frames = framer.Feed(stream);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], read);
    EXPECT_EQ(frames[1], write);
    EXPECT_TRUE(framer.HasPartialFrame());
    frames = framer.Feed(Bytes(dsp.begin() + 3, dsp.end()));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], dsp);
    EXPECT_FALSE(framer.HasPartialFrame());
}

TEST(RtuFramer, SilenceEndsUnknownFramesAndDropsBrokenOnes)
{
    RtuFramer framer;
    // Function 0x41 has no known length, so nothing is cut until the silence, which then hands
    // over the five bytes as one frame.
    EXPECT_TRUE(framer.Feed(Bytes{1, 0x41, 7, 7, 7}).empty());
    const auto unknown = framer.OnSilence();
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->size(), 5u);

    // A function 3 request is 8 bytes long. Four bytes and then silence cannot be a whole one, so
    // they are dropped and counted, not returned.
    EXPECT_TRUE(framer.Feed(Bytes{1, 3, 0, 0}).empty());
    EXPECT_FALSE(framer.OnSilence());
    EXPECT_EQ(framer.DroppedBytes(), 4u);
    EXPECT_FALSE(framer.HasPartialFrame());
}

TEST(RtuFramer, FloodWithoutAFrameStaysBoundedAndEndsAtASilence)
{
    RtuFramer framer;
    // An unknown function code gives no length to cut at; a longest-frame
    // count gives a length past any frame.
    for (const Bytes& head : {Bytes{1, 0x41}, Bytes{1, 16, 0, 0, 0, 127, 254}}) {
        EXPECT_TRUE(framer.Feed(head).empty());
        const Bytes chunk(509, 0x41);
        for (int k = 0; k < 20'000; ++k) { // 10 MB
            EXPECT_TRUE(framer.Feed(chunk).empty());
            // Checked after each chunk, as a buffer that grew during the flood and shrank at its
            // end would otherwise go unnoticed. ASSERT stops at the first excess.
            ASSERT_LE(framer.BufferedBytes(), RtuFramer::kMaxFrameBytes);
        }
        EXPECT_TRUE(framer.HasPartialFrame());
        EXPECT_FALSE(framer.OnSilence()); // the flood's tail is no frame either
    }
    // A lower bound, because the bytes of the two heads may be counted as well.
    EXPECT_GE(framer.DroppedBytes(), 2u * 20'000u * 509u);
    // After the floods the same framer must cut an ordinary request again, with nothing left over
    // in front of it.
    const Bytes read{1, 3, 0, 0, 0, 1, 0x84, 0x0A};
    const auto frames = framer.Feed(read);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], read);
}

TEST(RtuFramer, ExpectedLengthsOfTheServedFunctions)
{
    // 0 means that more bytes are needed to tell the length, while an empty optional means the
    // function is unknown. Function 16 needs its byte count, the seventh byte: with 4 there the
    // length is 7 + 4 + 2 = 13. Functions 20 and 21 count from the third byte, so 7 gives 3 + 7 +
    // 2 = 12. For 0xAC the fourth byte counts, and 4 gives 4 + 4 + 2 = 10.
    EXPECT_EQ(ExpectedRequestLength(Bytes{1}), 0u);
    EXPECT_EQ(ExpectedRequestLength(Bytes{1, 3}), 8u);
    EXPECT_EQ(ExpectedRequestLength(Bytes{1, 16, 0, 0, 0, 2}), 0u);
    EXPECT_EQ(ExpectedRequestLength(Bytes{1, 16, 0, 0, 0, 2, 4}), 13u);
    EXPECT_EQ(ExpectedRequestLength(Bytes{1, 20, 7}), 12u);
    EXPECT_EQ(ExpectedRequestLength(Bytes{1, 21, 13}), 18u);
    EXPECT_EQ(ExpectedRequestLength(Bytes{1, 0xAC, 22, 4}), 10u);
    EXPECT_EQ(ExpectedRequestLength(Bytes{1, 0xAF}), 5u);
    EXPECT_FALSE(ExpectedRequestLength(Bytes{1, 0x2B}).has_value());
}

TEST(WireOrder, FloatOneInEachMode)
{
    const std::uint32_t one = 0x3F800000;
    const std::array<std::array<std::uint8_t, 4>, 4> expected{{
        {0x3F, 0x80, 0x00, 0x00},
        {0x00, 0x00, 0x3F, 0x80},
        {0x80, 0x3F, 0x00, 0x00},
        {0x00, 0x00, 0x80, 0x3F},
    }};
    for (std::uint8_t mode = 0; mode < 4; ++mode) {
        // Encoding and decoding are each held against the table, not just against each other, so a
        // mistake made the same way in both directions still fails.
        EXPECT_EQ(EncodeWire32(one, mode), expected[mode]) << int(mode);
        EXPECT_EQ(DecodeWire32(expected[mode].data(), mode), one) << int(mode);
    }
}

} // namespace
} // namespace devsim::test
