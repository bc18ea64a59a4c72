// Bytes that no owed send's answer takes in, on their own: what they are, and
// where they show that the line carries answers no request drew.
#include <gtest/gtest.h>

#include <vector>

#include "comm/ModbusCrc.h"
#include "comm/StrayFrames.h"

namespace {

constexpr std::uint8_t kSlave = 9;
using Bytes = std::vector<std::uint8_t>;

Bytes Sealed(Bytes bytes)
{
    const std::uint16_t crc = CalcModbusCrc(bytes);
    bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
    return bytes;
}

Bytes Read(std::uint16_t start, std::uint16_t count, std::uint8_t slave = kSlave)
{
    return Sealed({slave, 0x03, static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start), 0,
                   static_cast<std::uint8_t>(count)});
}

Bytes Reply(std::uint16_t count, std::uint8_t slave = kSlave)
{
    Bytes r{slave, 0x03, static_cast<std::uint8_t>(2 * count)};
    r.insert(r.end(), 2u * count, 0x11);
    return Sealed(r);
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Part(const Bytes& bytes, std::size_t from, std::size_t length)
{
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + length));
}

const char* Name(StrayKind kind)
{
    switch (kind) {
    case StrayKind::Nothing: return "nothing";
    case StrayKind::Noise: return "noise";
    case StrayKind::Echo: return "echo";
    case StrayKind::Fragment: return "fragment";
    case StrayKind::Head: return "head";
    case StrayKind::Frame: return "frame";
    }
    return "?";
}

// Each case: what came, the frames we sent lately (the latest request, and
// owed sends), the device's frames heard lately, and what the bytes are.
TEST(StrayFramesTest, WhatUnexplainedBytesAre)
{
    const Bytes request = Read(100, 13);
    const Bytes highRead = Read(768, 4); // its echo reads as a sound frame of 8 bytes
    const Bytes owed = Read(850, 9);
    const Bytes copy = Reply(13);
    const Bytes zero{0x00};
    // Bursts of line noise, as a line gives them: none is anything of the
    // device's, whatever it heard lately.
    const Bytes burst3{0x37, 0x9C, 0x12};
    const Bytes burst8{0xC4, 0x5E, 0x21, 0x9B, 0x70, 0x0D, 0xE6, 0x38};
    const Bytes lately = Reply(9); // another answer heard
    // A copy cut short where our send met it: bytes spoilt, then its tail.
    const Bytes spoilt{0x6B, 0xE0, 0x91};
    struct Case {
        const char* name;
        Bytes heard;
        std::vector<Bytes> ours;
        StrayKind kind;
        std::vector<Bytes> lately = {};
    };
    const Case cases[] = {
        {"nothing", {}, {request}, StrayKind::Nothing},
        {"a zero byte", zero, {request}, StrayKind::Noise},
        {"0xFF bytes", {0xFF, 0xFF, 0xFF}, {request}, StrayKind::Noise},
        {"many zero bytes", Bytes(40, 0x00), {request}, StrayKind::Noise},
        {"two stray bytes of any value", {0x37, 0x9C}, {request}, StrayKind::Noise},
        {"two stray bytes among zeros", {0x00, 0x37, 0xFF, 0x00, 0x42, 0x00}, {request}, StrayKind::Noise},
        {"the address and function alone", {kSlave, 0x03}, {request}, StrayKind::Noise},
        {"three stray bytes", burst3, {request}, StrayKind::Noise, {copy, lately}},
        {"eight stray bytes", burst8, {request}, StrayKind::Noise, {copy, lately}},
        {"eight stray bytes among zeros", Join({zero, burst8, zero}), {request}, StrayKind::Noise, {copy}},
        {"a burst ending as a heard answer begins", Join({burst3, Part(copy, 0, 2)}), {request}, StrayKind::Noise,
         {copy}},
        {"our request heard back", request, {request}, StrayKind::Echo},
        {"an owed send heard back", owed, {request, owed}, StrayKind::Echo},
        {"a read of 768 heard back", highRead, {highRead}, StrayKind::Echo},
        {"echo, a zero byte", Join({request, zero}), {request}, StrayKind::Echo},
        {"noise, echo, noise", Join({{0x00, 0x5C}, request, {0xFF}}), {request}, StrayKind::Echo},
        {"two requests heard back", Join({owed, request}), {request, owed}, StrayKind::Echo},
        {"a read of 768 that we did not send", highRead, {request}, StrayKind::Frame},
        {"a whole answer", copy, {request}, StrayKind::Frame},
        {"a zero byte, a whole answer", Join({zero, copy}), {request}, StrayKind::Frame},
        {"echo, a whole answer", Join({request, copy}), {request}, StrayKind::Frame},
        {"a whole answer, echo", Join({copy, request}), {request}, StrayKind::Frame},
        {"a refusal", Sealed({kSlave, 0x83, 0x02}), {request}, StrayKind::Frame},
        {"an answer's head", Part(copy, 0, 5), {request}, StrayKind::Head},
        {"a zero byte, an answer's head", Join({zero, Part(copy, 0, 3)}), {request}, StrayKind::Head},
        {"echo, an answer's head", Join({request, Part(copy, 0, 6)}), {request}, StrayKind::Head},
        {"a heard answer's tail", Part(copy, 12, copy.size() - 12), {request}, StrayKind::Fragment, {lately, copy}},
        {"an answer's tail not heard", Part(copy, 12, copy.size() - 12), {request}, StrayKind::Noise, {lately}},
        {"spoilt bytes, a heard answer's last three", Join({spoilt, Part(copy, copy.size() - 3, 3)}), {request},
         StrayKind::Fragment, {copy}},
        {"spoilt bytes, a heard answer's last two", Join({spoilt, Part(copy, copy.size() - 2, 2)}), {request},
         StrayKind::Noise, {copy}},
        {"a heard answer's tail but its last byte", Part(copy, 12, copy.size() - 13), {request}, StrayKind::Noise,
         {copy}},
        {"echo, a heard answer's tail", Join({request, Part(copy, 22, 9)}), {request}, StrayKind::Fragment, {copy}},
        {"a head of the device's shape, cut", Join({burst3, Part(copy, 0, 8)}), {request}, StrayKind::Fragment},
        {"a head of the device's shape, spoilt to its end", Join({burst3, Part(copy, 0, 30), {0x5A}}), {request},
         StrayKind::Fragment},
        {"a head whose frame ends before the bytes do", Join({burst3, Part(Reply(1), 0, 4), burst8}), {request},
         StrayKind::Noise},
        {"a head with an odd count of bytes", Join({burst3, {kSlave, 0x03, 0x07, 0x11, 0x11}}), {request},
         StrayKind::Noise},
        {"a refusal's head with no such code", Join({burst3, {kSlave, 0x83, 0x40}}), {request}, StrayKind::Noise},
        {"a refusal's head", Join({burst3, {kSlave, 0x83, 0x02}}), {request}, StrayKind::Fragment},
        {"another address's answer", Reply(13, kSlave + 1), {request}, StrayKind::Noise},
        {"our request spoilt", Join({Part(request, 0, 7), {0x00}}), {request}, StrayKind::Head},
        {"an answer's head, a zero byte and two strays behind it", Join({Part(Reply(1), 0, 5), zero, {0x37, 0x9C}}),
         {request}, StrayKind::Head},
        // A second of stray bytes gathered on a quiet line: the second and
        // third read as a refusal's head, and many more came behind it.
        {"stray bytes gathered, two of them a head", Join({{0xDE}, {kSlave, 0x90, 0x15}, burst8, burst8}), {request},
         StrayKind::Noise},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(Name(ClassifyStrays(kSlave, c.heard, c.ours, c.lately)), Name(c.kind)) << c.name;
}

// Noise and echo never tell; a whole frame tells anywhere. A frame's head
// tells where the line was quiet before it (a copy cut short by our send),
// but not among answers, where an answer spoilt on the way looks alike; other
// bytes tell only ahead of an answer to a send made in step, where nothing
// else was due.
TEST(StrayFramesTest, WhereTheyShowAnswersNoRequestDrew)
{
    const StrayPlace waiting = StrayPlace::Waiting;
    const StrayPlace inStep = StrayPlace::AfterInStepSend;
    const StrayPlace among = StrayPlace::AmongAnswers;
    for (const StrayPlace place : {waiting, inStep, among}) {
        EXPECT_FALSE(ShowsUndrawnAnswers(StrayKind::Nothing, place));
        EXPECT_FALSE(ShowsUndrawnAnswers(StrayKind::Noise, place));
        EXPECT_FALSE(ShowsUndrawnAnswers(StrayKind::Echo, place));
        EXPECT_TRUE(ShowsUndrawnAnswers(StrayKind::Frame, place));
    }
    EXPECT_TRUE(ShowsUndrawnAnswers(StrayKind::Head, waiting));
    EXPECT_TRUE(ShowsUndrawnAnswers(StrayKind::Head, inStep));
    EXPECT_FALSE(ShowsUndrawnAnswers(StrayKind::Head, among));
    EXPECT_FALSE(ShowsUndrawnAnswers(StrayKind::Fragment, waiting));
    EXPECT_TRUE(ShowsUndrawnAnswers(StrayKind::Fragment, inStep));
    EXPECT_FALSE(ShowsUndrawnAnswers(StrayKind::Fragment, among));
}

// How much is still to come of a frame whose head came: told by the head's
// own length, behind noise, our own frames and whole frames; nothing where no
// head is under way or it cannot tell a length yet.
TEST(StrayFramesTest, TheRestOfAFrameUnderWayIsToldByItsHead)
{
    const Bytes request = Read(100, 13);
    const Bytes answer = Reply(13); // 31 bytes
    struct Case {
        const char* name;
        Bytes heard;
        std::size_t toCome;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"the address and function alone", Part(answer, 0, 2), 0},
        {"an answer's head", Part(answer, 0, 3), 28},
        {"most of an answer", Part(answer, 0, 30), 1},
        {"a whole answer", answer, 0},
        {"a zero byte, an answer's head", Join({{0x00}, Part(answer, 0, 10)}), 21},
        {"our request heard back, an answer's head", Join({request, Part(answer, 0, 4)}), 27},
        {"a whole answer, another's head", Join({answer, Part(answer, 0, 5)}), 26},
        {"an answer's tail", Part(answer, 10, 21), 0},
        {"another slave's head", Part(Reply(13, kSlave + 1), 0, 5), 0},
    };
    const std::vector<Bytes> ours{request};
    for (const Case& c : cases)
        EXPECT_EQ(FrameBytesToCome(kSlave, c.heard, ours), c.toCome) << c.name;
}

} // namespace
