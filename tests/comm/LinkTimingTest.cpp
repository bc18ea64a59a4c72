// The link's timing rules on their own: times in, spans out. How long the
// owed sends outlive a quiet line, how long a listen for a late answer lasts
// and when the lateness is forgotten, the pace a frame is heard at, how long
// a run's closing listen lasts, and how long one listen lasts.
#include <gtest/gtest.h>

#include <vector>

#include "ReadRequest.h"
#include "comm/LinkTiming.h"

namespace {

using namespace std::chrono_literals;
using TimePoint = LinkTiming::TimePoint;
using Duration = LinkTiming::Duration;

using linktest::Read;

TimePoint At(Duration d) { return TimePoint(std::chrono::hours(1)) + d; }

// A link that read `frame` this many times in step, each answer's end and
// first byte this long after its send, a poll second apart.
LinkTiming Timed(const RequestFrame& frame, int times, Duration end, Duration firstByte, std::chrono::milliseconds wait)
{
    LinkTiming t;
    for (int n = 0; n < times; ++n) {
        const TimePoint sent = At(std::chrono::seconds(n));
        t.NoteSend(frame, sent, wait);
        t.NoteReplyTaken(sent + end, sent + end + 2ms);
        t.NoteValuesTaken(sent + end, sent + end + 2ms);
        t.NoteTurnaround(frame, end, firstByte);
    }
    return t;
}

// Each case: the longest wait owed, the last send's wait, the longest
// lateness heard; how long the line must be quiet before nothing is owed.
TEST(LinkTimingTest, OwedSendsOutliveEveryAnswerTheLinkWouldStillTake)
{
    struct Case {
        const char* name;
        std::chrono::milliseconds owedWait, lastWait;
        Duration lateness;
        Duration span;
    };
    const Case cases[] = {
        {"eight of the owed wait", 100ms, 50ms, 0ms, 800ms},
        {"eight of the last send's, where longer", 0ms, 120ms, 0ms, 960ms},
        {"half again a lateness beyond them", 100ms, 100ms, 2s, 3s},
        {"a lateness within them adds nothing", 100ms, 100ms, 400ms, 800ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkTiming t;
        t.NoteSend(Read(100, 9), At(0s), c.lastWait);
        if (c.lateness > 0ms)
            t.NoteLateness(c.lateness);
        EXPECT_EQ(t.OwedQuietSpan(c.owedWait), c.span);
        // Quiet from the later of the send and the last byte heard.
        t.NoteHeard(At(100ms));
        EXPECT_FALSE(t.QuietLongerThanOwed(At(100ms) + c.span, c.owedWait));
        EXPECT_TRUE(t.QuietLongerThanOwed(At(100ms) + c.span + 1ms, c.owedWait));
    }
}

// A listen for a late answer lasts the device's lateness and an eighth, at
// most five waits; a write's keeps the longest ever heard. Two listens in a
// row that hear nothing forget the lateness; one that hears something, or
// an answer prompt again, does not.
TEST(LinkTimingTest, ALateListenLastsTheLatenessUntilTheDeviceFallsSilent)
{
    struct Case {
        const char* name;
        std::vector<Duration> lateness;
        std::vector<bool> listensHeard; // late listens since, whether each heard anything
        Duration read, write;           // LateListen with a wait of 100 ms
    };
    const Case cases[] = {
        {"never late", {}, {}, 0ms, 0ms},
        {"late once", {400ms}, {}, 450ms, 450ms},
        {"bounded by five waits", {800ms}, {}, 500ms, 500ms},
        {"the largest of the latest", {160ms, 320ms, 240ms}, {}, 360ms, 360ms},
        {"one silent listen keeps it", {400ms}, {false}, 450ms, 450ms},
        {"two silent listens forget it", {400ms}, {false, false}, 0ms, 450ms},
        {"silence broken keeps it", {400ms}, {false, true, false}, 450ms, 450ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkTiming t;
        for (const Duration late : c.lateness)
            t.NoteLateness(late);
        for (const bool heard : c.listensHeard)
            t.NoteLateListenEnded(heard);
        EXPECT_EQ(t.LateListen(100ms, false), c.read);
        EXPECT_EQ(t.LateListen(100ms, true), c.write);
    }
}

// A frame timed a few times only is heard at least at the device's pace; one
// timed often at its own, the slowest but one of its latest.
TEST(LinkTimingTest, AFrameIsHeardAtItsOwnPaceOnceTimedOften)
{
    const RequestFrame prompt = Read(1500, 9);
    const RequestFrame slow = Read(100, 9);
    LinkTiming t = Timed(prompt, 6, 10ms, 8ms, 100ms);
    EXPECT_EQ(t.RecentTurnaround(LinkTiming::KeyOf(prompt)), 10ms);
    EXPECT_EQ(t.RecentTurnaround(LinkTiming::KeyOf(prompt), LinkTiming::Until::FirstByte), 8ms);
    // Not timed: the device's pace.
    EXPECT_EQ(t.RecentTurnaround(LinkTiming::KeyOf(slow)), 10ms);
    // Once, faster than the device: still the device's pace.
    t.NoteTurnaround(slow, 5ms, 3ms);
    EXPECT_EQ(t.RecentTurnaround(LinkTiming::KeyOf(slow)), 10ms);
    // Often, slower than the device by itself: its own.
    for (int n = 0; n < 4; ++n)
        t.NoteTurnaround(slow, 40ms, 30ms);
    EXPECT_EQ(t.RecentTurnaround(LinkTiming::KeyOf(slow)), 40ms);
}

// The closing listen of a run, from the run's end just after the values
// were taken: until the device's own answer, were the values a copy, would
// have begun; the whole wait where copies came lately; longer after values
// later than the usual turnaround. A late device's send still owed is not
// waited for: the next request of another frame proves the line first.
TEST(LinkTimingTest, TheClosingListenLastsUntilADisplacedAnswerWouldBegin)
{
    const RequestFrame frame = Read(100, 9);
    struct Case {
        const char* name;
        Duration valuesAfter; // from the last send to the values' end
        bool copiesLately;
        Duration lateness; // the device's lateness
        Duration until;        // from the last send, the listen's end
    };
    // The frame timed at 10 ms to its end, 8 ms to its first byte; the pause
    // after a reply 2 ms; the wait 100 ms.
    const Case cases[] = {
        // The slowest first byte and an eighth after the values' end.
        {"values at the usual time", 10ms, false, 0ms, 10ms + 9ms},
        {"copies heard lately: the whole wait", 10ms, true, 0ms, 100ms},
        // Four times their delay, or a second, at most the wait: from the values.
        {"values late", 60ms, false, 0ms, 62ms + 100ms},
        {"a late device", 10ms, false, 400ms, 10ms + 9ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkTiming t = Timed(frame, 6, 10ms, 8ms, 100ms);
        const TimePoint sent = At(10s);
        t.NoteSend(frame, sent, 100ms);
        if (c.copiesLately)
            t.NoteUndrawn(sent - 1s);
        t.NoteReplyTaken(sent + c.valuesAfter, sent + c.valuesAfter + 2ms);
        t.NoteValuesTaken(sent + c.valuesAfter, sent + c.valuesAfter + 2ms);
        if (c.lateness > 0ms)
            t.NoteLateness(c.lateness);
        const TimePoint now = sent + c.valuesAfter + 2ms;
        EXPECT_EQ(now + t.LineOutSpan(now), sent + c.until);
    }
}

// A device whose turnaround wanders widely, prompt in its latest answers:
// after values that may be a copy, the closing listen hears as far as the
// device has reached lately and half as far again as it wanders, not only
// as far as its few latest answers went.
TEST(LinkTimingTest, TheClosingListenHearsAsFarAsTheDeviceWanders)
{
    const RequestFrame frame = Read(100, 9);
    LinkTiming t;
    const Duration firstBytes[] = {13ms, 11ms, 9ms, 7ms, 5ms, 3ms, 3ms, 3ms};
    for (std::size_t n = 0; n < std::size(firstBytes); ++n) {
        const TimePoint sent = At(std::chrono::seconds(n));
        t.NoteSend(frame, sent, 100ms);
        t.NoteReplyTaken(sent + firstBytes[n] + 2ms, sent + firstBytes[n] + 4ms);
        t.NoteValuesTaken(sent + firstBytes[n] + 2ms, sent + firstBytes[n] + 4ms);
        t.NoteTurnaround(frame, firstBytes[n] + 2ms, firstBytes[n]);
    }
    const TimePoint sent = At(10s);
    t.NoteSend(frame, sent, 100ms);
    t.NoteReplyTaken(sent + 10ms, sent + 12ms);
    t.NoteValuesTaken(sent + 10ms, sent + 12ms);
    // From the values' end: the slowest (13 ms) and half as far again as
    // the first bytes wander (13 less 3 ms).
    const TimePoint now = sent + 12ms;
    EXPECT_EQ(now + t.LineOutSpan(now), sent + 10ms + 18ms);
}

// One answer of a frame far slower than its pace (a slow moment of the
// device's: 40 ms against 1 ms) is not its pace, nor the device's reach: the
// runs after it listen at the usual pace. Two in a row are: the frame has
// slowed down, and is heard at its new pace.
TEST(LinkTimingTest, OneAnswerFarSlowerThanItsFramesPaceIsNotThatPace)
{
    const RequestFrame frame = Read(100, 9);
    const auto closingAfter = [&](LinkTiming& t) {
        const TimePoint sent = At(100s);
        t.NoteSend(frame, sent, 100ms);
        t.NoteReplyTaken(sent + 1ms, sent + 3ms);
        t.NoteValuesTaken(sent + 1ms, sent + 3ms);
        return t.LineOutSpan(sent + 3ms);
    };
    LinkTiming t = Timed(frame, 8, 1ms, 800us, 100ms);
    const auto usual = closingAfter(t);
    t.NoteTurnaround(frame, 40ms, 39ms);
    EXPECT_EQ(t.RecentTurnaround(LinkTiming::KeyOf(frame), LinkTiming::Until::End, true), 1ms);
    EXPECT_EQ(closingAfter(t), usual);
    t.NoteTurnaround(frame, 40ms, 39ms);
    EXPECT_EQ(t.RecentTurnaround(LinkTiming::KeyOf(frame), LinkTiming::Until::End, true), 40ms);
    EXPECT_GT(closingAfter(t), usual + 30ms);
}

// The span of one listen: quiet for its span with nothing awaited due, or at
// its limit, four spans from its start or the awaited answer's time and a
// span after it.
TEST(LinkTimingTest, AListenEndsQuietOrAtItsLimit)
{
    const TimePoint start = At(0s);
    LinkTiming::ListenSpan plain(start, 10ms, 0ms, std::nullopt);
    EXPECT_EQ(plain.Done(), start + 10ms);
    EXPECT_EQ(plain.Limit(), start + 40ms);
    plain.Heard(start + 15ms);
    EXPECT_EQ(plain.Done(), start + 25ms);

    // Awaiting a late answer: until it is due, and once an answer came, the
    // next takes its time too; once the awaited send is answered, nothing
    // more is due.
    LinkTiming::ListenSpan late(start, 10ms, 300ms, start - 5ms);
    EXPECT_EQ(late.Done(), start + 295ms);
    EXPECT_EQ(late.Limit(), start + 305ms);
    late.AnswerHeard(start + 100ms);
    EXPECT_EQ(late.Done(), start + 400ms);
    late.AwaitedAnswered();
    EXPECT_EQ(late.Done(), start + 10ms);
}

// After a burst of line noise a listen is quiet again once the line has been
// for as long as the latest request's bytes and the silence that ends a
// frame before and after them take (3.5 bytes, at least 1.75 ms): a device
// does not sense the line before it answers, so that is all the room a
// request needs, whatever the device's pace; at most the listen's own span.
// On a line whose bursts come within the span, the listen ends in the quiet
// right after a burst, a gap after its span at most, not between two bursts.
TEST(LinkTimingTest, LineNoiseAsksOnlyTheRoomOfARequest)
{
    RequestFrame write = Read(200, 2);
    write.length = 13; // a write of two registers
    write.expectedReply = 8;
    struct Case {
        const char* name;
        Duration byteTime;
        RequestFrame request;
        Duration end; // the device's turnaround, timed six times (zero: none timed)
        std::chrono::milliseconds quietFor;
        Duration quiet;
    };
    const Case cases[] = {
        {"a read at 115200 baud, no answer timed", 87us, Read(100, 9), 0ms, 100ms, 8 * 87us + 2 * 1750us},
        {"the same, whatever the device's pace", 87us, Read(100, 9), 40ms, 100ms, 8 * 87us + 2 * 1750us},
        {"a write's longer frame", 87us, write, 5ms, 100ms, 13 * 87us + 2 * 1750us},
        {"9600 baud: 3.5 bytes of silence", 1042us, Read(100, 9), 20ms, 100ms, 8 * 1042us + 7 * 1042us},
        {"at most the listen's span", 87us, Read(100, 9), 5ms, 2ms, 2ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkTiming t = c.end > 0ms ? Timed(c.request, 6, c.end, c.end / 2, 100ms) : LinkTiming{};
        if (c.end == 0ms)
            t.NoteSend(c.request, At(0s), 100ms);
        t.SetByteTime(c.byteTime);
        EXPECT_EQ(t.NoiseQuiet(c.quietFor), c.quiet);
    }
    const TimePoint start = At(0s);
    LinkTiming::ListenSpan span(start, 100ms, 0ms, std::nullopt);
    for (int stray = 1; stray <= 4; ++stray)
        span.HeardNoise(start + stray * 20ms, 5ms);
    EXPECT_EQ(span.Done(), start + 105ms) << "the burst due at 100 ms is awaited, and its quiet";
    span.HeardNoise(start + 98ms, 5ms);
    EXPECT_EQ(span.Done(), start + 103ms);
    span.HeardNoise(start + 103ms, 200ms);
    EXPECT_EQ(span.Done(), start + 203ms);
    // Bursts further apart than the span are not awaited.
    LinkTiming::ListenSpan sparse(start, 10ms, 0ms, std::nullopt);
    sparse.HeardNoise(start + 1ms, 4ms);
    sparse.HeardNoise(start + 22ms, 4ms);
    EXPECT_EQ(sparse.Done(), start + 26ms);
}

// A listen that hears the head of a frame hears it to its end at the line's
// pace, however short its quiet span: 23 bytes at 19200 baud outlast four
// spans of 2 ms. Once the frame is in and the line quiet, it ends.
TEST(LinkTimingTest, AListenHearsOutAFrameWhoseHeadItHeard)
{
    const TimePoint start = At(0s);
    const Duration byte = 520us; // 19200 baud
    LinkTiming::ListenSpan span(start, 2ms, 0ms, std::nullopt);
    span.Heard(start + 1ms);
    span.FrameUnderWay(start + 1ms, 20, byte);
    EXPECT_EQ(span.Done(), start + 1ms + 20 * byte);
    EXPECT_EQ(span.Limit(), start + 1ms + 20 * byte + 2ms);
    span.Heard(start + 1ms + 20 * byte);
    EXPECT_EQ(span.Done(), start + 1ms + 20 * byte + 2ms);
}

// When a send was out, and which of the bytes read after it were on the
// line before any answer to it could be: a frame of 8 bytes at 19200 baud
// (520 us a byte) written from 0 is out by 4.16 ms, and an answer's first
// byte is in 2.34 ms after that at the earliest (6.5 ms).
TEST(LinkTimingTest, BytesOnTheLineAsTheSendWentOutAreToldByTime)
{
    LinkTiming t;
    t.SetByteTime(520us);
    const TimePoint began = At(0s);
    // A stall of the program's own after the write does not move the send.
    EXPECT_EQ(t.SentBy(began, 8, began + 9ms), began + 8 * 520us);
    // A port that hands the frame on and returns at once: when it returned.
    EXPECT_EQ(t.SentBy(began, 8, began + 100us), began + 100us);
    struct Case {
        const char* name;
        Duration readAt;
        std::size_t waiting;
        std::size_t before;
    };
    const Case cases[] = {
        {"a byte read at once after the send", 4500us, 1, 1},
        {"a byte read as an answer could come", 6500us, 1, 0},
        {"a byte read after a stall", 9ms, 1, 0},
        {"23 bytes waiting after the stall: the first came early", 9ms, 23, 18},
        {"the device's answer begun at its turnaround", 12ms, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.BytesBeforeAnyAnswer(began, 8, began + c.readAt, c.waiting), c.before);
    }
}

} // namespace
