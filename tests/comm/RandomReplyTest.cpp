// Random replies to random requests of every transaction: whatever arrives,
// the transaction ends in a result code (a device's exception code may be any
// byte), never in a crash; the sanitizer builds watch the buffers. The
// libFuzzer target runs the same harness.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "../../fuzz/ReplyDecodingHarness.h"
#include "comm/ModbusFrames.h"

namespace {

// The reply length the request expects, or 0 when the request is refused.
std::size_t ExpectedLength(const std::vector<std::uint8_t>& input)
{
    SampleBuffer samples{};
    CommunicationPlan plan(nullptr, samples);
    fuzzing::FillRequest(plan, input.data());
    try {
        return BuildRequestFrame(plan, 0, FrameContext{}).expectedReply;
    } catch (const Exception&) {
        return 0;
    }
}

TEST(RandomReplyTest, EveryReplyEndsInAResultCode)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> byte(0, 255);
    std::set<int> seen;
    for (int run = 0; run < 20000; ++run) {
        std::vector<std::uint8_t> input(fuzzing::kRequestBytes);
        for (auto& b : input)
            b = static_cast<std::uint8_t>(byte(random));
        const std::size_t expected = ExpectedLength(input);
        // Mostly replies of about the right length, sealed with their CRC and
        // most with the head that answers the request, so that the decoding
        // runs; some of any length.
        std::size_t length = static_cast<std::size_t>(byte(random));
        if (expected >= 2 && run % 4 != 0) {
            input[7] |= run % 8 == 3 ? 0x80 : 0xC0;
            length = expected - 3 + static_cast<std::size_t>(byte(random) % 3); // sealed: expected - 1 to + 1
        }
        if (run % 16 == 1) { // an exception reply, sealed to five bytes
            input[7] = static_cast<std::uint8_t>((input[7] | 0x80) & ~0x40);
            input.insert(input.end(), {1, 0x83, 2});
            length = 0;
        }
        for (std::size_t k = 0; k < length; ++k)
            input.push_back(static_cast<std::uint8_t>(byte(random)));
        if (input.size() > fuzzing::kRequestBytes && run % 2 == 0)
            input[fuzzing::kRequestBytes] = 1; // the slave address
        seen.insert(fuzzing::RunTransaction(input));
    }
    // The runs reached every outcome: refused, success, a device exception and each failure.
    for (int outcome : {-1, 0, 2, 128, 129, 130, 131, 135})
        EXPECT_TRUE(seen.count(outcome)) << outcome;
}

} // namespace
