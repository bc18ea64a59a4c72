// The link's rule on its own: which owed sends a frame may answer, what it
// closes, and when it is taken for a request or as a proof.
#include <gtest/gtest.h>

#include <vector>

#include "ReadRequest.h"
#include "comm/ModbusCrc.h"
#include "comm/OwedSends.h"
#include "comm/ReplyScanner.h"

namespace {

using linktest::kSlave;
using linktest::Read;

std::vector<std::uint8_t> Sealed(std::vector<std::uint8_t> bytes)
{
    const std::uint16_t crc = CalcModbusCrc(bytes);
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    return bytes;
}

std::vector<std::uint8_t> Reply(std::uint16_t count, std::uint8_t fill = 0x11)
{
    std::vector<std::uint8_t> r{kSlave, 0x03, static_cast<std::uint8_t>(2 * count)};
    r.insert(r.end(), 2u * count, fill);
    return Sealed(r);
}

std::vector<std::uint8_t> Refusal() { return Sealed({kSlave, 0x83, 0x02}); }

OwedSends::Clock::time_point At(int ms) { return OwedSends::Clock::time_point(std::chrono::milliseconds(ms)); }

struct Owed {
    OwedSends sends;
    std::vector<std::uint64_t> serials;
    explicit Owed(std::initializer_list<RequestFrame> frames)
    {
        int t = 0;
        for (const RequestFrame& f : frames)
            serials.push_back(sends.Add(f, At(t += 100), std::chrono::milliseconds(50)));
    }
};

TEST(OwedSendsTest, RequestGoesOutOnlyWhileEveryOwedSendIsOneOfIt)
{
    const RequestFrame a = Read(100, 13);
    const RequestFrame b = Read(850, 13);
    EXPECT_TRUE(Owed({}).sends.OnlySendsOf(a));
    EXPECT_TRUE(Owed({a, a}).sends.OnlySendsOf(a));
    EXPECT_FALSE(Owed({a, b}).sends.OnlySendsOf(a));
    EXPECT_FALSE(Owed({b}).sends.OnlySendsOf(a));
}

// Each case: the owed sends (by name), the frame heard, and what the rule
// makes of it for the latest send: taken for a request, taken as a proof,
// and how many sends stay owed after it closed what it closes.
TEST(OwedSendsTest, WhatAFrameClosesAndWhenItIsTaken)
{
    const RequestFrame a = Read(100, 13);
    const RequestFrame b = Read(850, 13); // a's length: their answers look alike
    const RequestFrame p = Read(1500, 2); // a probe of a length of its own
    struct Case {
        const char* name;
        std::vector<RequestFrame> owed;
        std::vector<std::uint8_t> heard;
        bool forRequest;
        bool asProof;
        std::size_t left;
    };
    const std::vector<Case> cases = {
        {"the only send's answer", {p}, Reply(2), true, true, 0},
        {"a probe after a read of another length", {a, p}, Reply(2), true, true, 0},
        {"an earlier send of the same probe may have drawn it", {p, p}, Reply(2), true, false, 1},
        {"another block of the same length may have drawn it", {b, a}, Reply(13), false, false, 1},
        {"an earlier send of the same request", {a, a}, Reply(13), true, false, 1},
        {"a late answer to an older read", {a, p}, Reply(13), false, false, 1},
        {"a refusal only the probe may have drawn", {p}, Refusal(), true, true, 0},
        {"a refusal an older read may have drawn", {a, p}, Refusal(), false, false, 1},
        {"a refusal an earlier send of the same read may have drawn", {a, a}, Refusal(), false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwedSends owed;
        for (const RequestFrame& f : c.owed)
            owed.Add(f, At(0), std::chrono::milliseconds(50));
        const OwedSend latest = owed.Latest();
        const std::optional<FrameMatch> match = owed.Match(c.heard, 0);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(Takes(*match, latest, TakeFor::Request), c.forRequest);
        EXPECT_EQ(Takes(*match, latest, TakeFor::Proof), c.asProof);
        owed.CloseThrough(match->oldest);
        EXPECT_EQ(owed.Size(), c.left);
    }
}

TEST(OwedSendsTest, NothingMatchesAFrameOfNoOwedShapeOrAnotherSlave)
{
    const Owed owed({Read(100, 13)});
    EXPECT_FALSE(owed.sends.Match(Reply(2), 0));
    std::vector<std::uint8_t> other = Reply(13);
    other[0] = kSlave + 1;
    const std::uint16_t crc = CalcModbusCrc(std::span(other).first(other.size() - 2));
    other[other.size() - 2] = static_cast<std::uint8_t>(crc & 0xFF);
    other[other.size() - 1] = static_cast<std::uint8_t>(crc >> 8);
    EXPECT_FALSE(owed.sends.Match(other, 0));
    std::vector<std::uint8_t> damaged = Reply(13);
    damaged[5] ^= 1;
    EXPECT_FALSE(owed.sends.Match(damaged, 0));
}

// Sends that expired hold no request back, but a frame that may answer one
// is still theirs first: never taken for a request of another frame (a
// device that paused past every span answers after all), and it closes
// them. A frame of the very same request is taken: its registers either
// way. A probe's length is unlike theirs too.
TEST(OwedSendsTest, AnExpiredSendsAnswerIsNeverAnotherRequests)
{
    const RequestFrame a = Read(100, 9);
    const RequestFrame b = Read(850, 9); // a's length
    Owed owed({a});
    owed.sends.Expire();
    EXPECT_TRUE(owed.sends.Empty());
    EXPECT_TRUE(owed.sends.OnlySendsOf(b));
    EXPECT_TRUE(owed.sends.OwesReplyLength(a.expectedReply));
    EXPECT_TRUE(owed.sends.MayAnswerExpired(Reply(9)));
    EXPECT_FALSE(owed.sends.MayAnswerExpired(Reply(2)));
    const OwedSend sentB = *owed.sends.Find(owed.sends.Add(b, At(900), std::chrono::milliseconds(50)));
    const std::optional<FrameMatch> match = owed.sends.Match(Reply(9), 0);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->oldest, owed.serials[0]);
    EXPECT_FALSE(Takes(*match, sentB, TakeFor::Request));
    owed.sends.CloseThrough(match->oldest);
    EXPECT_FALSE(owed.sends.AnyExpired());
    EXPECT_EQ(owed.sends.Size(), 1u);

    Owed same({a});
    same.sends.Expire();
    const OwedSend again = *same.sends.Find(same.sends.Add(a, At(900), std::chrono::milliseconds(50)));
    const std::optional<FrameMatch> ofA = same.sends.Match(Reply(9), 0);
    ASSERT_TRUE(ofA);
    EXPECT_TRUE(Takes(*ofA, again, TakeFor::Request));
    EXPECT_FALSE(Takes(*ofA, again, TakeFor::Proof));
}

TEST(ReplyScannerTest, FindsEachFrameAsItEndsAndTellsTheSendItCloses)
{
    // Three sends answered in order, the first answer cut short by noise in
    // front of it, all in one stream fed in pieces of any size.
    std::vector<std::uint8_t> stream{0x55, 0xAA};
    for (const auto& frame : {Reply(13), Reply(2), Reply(1)})
        stream.insert(stream.end(), frame.begin(), frame.end());
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()}) {
        SCOPED_TRACE(piece);
        Owed fresh({Read(100, 13), Read(1500, 2), Read(20, 1)});
        ReplyScanner scanner(fresh.sends);
        std::vector<FoundFrame> found;
        for (std::size_t i = 0; i < stream.size(); i += piece) {
            const auto more = scanner.Feed(std::span(stream).subspan(i, std::min(piece, stream.size() - i)));
            found.insert(found.end(), more.begin(), more.end());
        }
        ASSERT_EQ(found.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(found[k].closes.serial, fresh.serials[k]);
            EXPECT_EQ(found[k].match.oldest, found[k].match.latest);
        }
        EXPECT_TRUE(fresh.sends.Empty());
        EXPECT_TRUE(scanner.EndsInFrame());
        EXPECT_TRUE(scanner.Rest().empty());
    }
}

// A frame found once never ends what came again, however much noise follows
// it and is dropped as too old to end a frame.
TEST(ReplyScannerTest, AFrameFollowedByNoiseNeverEndsWhatCameAgain)
{
    Owed owed({Read(1500, 2)});
    ReplyScanner scanner(owed.sends);
    const std::vector<std::uint8_t> noise(300, 0);
    scanner.Feed(noise);
    const std::vector<FoundFrame> found = scanner.Feed(Reply(2));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(scanner.EndsIn(found[0]));
    for (int k = 0; k < 40; ++k) {
        scanner.Feed(std::vector<std::uint8_t>(37, 0));
        EXPECT_FALSE(scanner.EndsIn(found[0])) << k;
    }
}

TEST(ReplyScannerTest, BytesAfterTheLastFrameAreTheRest)
{
    Owed owed({Read(1500, 2)});
    ReplyScanner scanner(owed.sends);
    std::vector<std::uint8_t> stream = Reply(2);
    stream.insert(stream.end(), {kSlave, 0x03});
    EXPECT_EQ(scanner.Feed(stream).size(), 1u);
    EXPECT_FALSE(scanner.EndsInFrame());
    EXPECT_EQ(scanner.Rest().size(), 2u);
}

} // namespace
