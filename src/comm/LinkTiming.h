#pragma once
// The link's timing rules in one place: times in, spans out. No clock and no
// port: the master tells it when it sent, heard and took what, and asks it
// how long each listen lasts.
//
// What it keeps:
//  - the device's turnarounds, to the answer's end and to its first byte, of
//    the latest answers taken in step within their wait, and of each frame
//    the latest few, with the device's pace when each was timed (a block slow
//    by itself is told from a device slow as a whole);
//  - the device's lateness: the largest of its latest late answers, which a
//    listen for an answer waits for (an eighth more, at most a few waits),
//    forgotten after two listens in a row that heard nothing at all, or many
//    answers in step and in time; and the longest of the link, which a write's
//    listen keeps;
//  - when the line was last sent to, heard and read, so that the owed sends
//    expire once it has been quiet for longer than any answer the link would
//    still take (OwedQuietSpan);
//  - when values were taken last, and whether at the usual turnaround, which
//    sets the closing listen of a run (ClosingListen).
// A listen's own span is a ListenSpan: quiet for its quiet span with nothing
// awaited still due, or at its limit; a frame whose head it heard is heard
// to its end, at the line's pace, whatever the quiet span.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "comm/OwedSends.h"
#include "comm/ReplyScanner.h"

class LinkTiming {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = Clock::duration;
    using Ms = std::chrono::milliseconds;

    // How long after its send the device answers: to the answer's end, or to
    // its first byte.
    enum class Until { End, FirstByte };

    // The pause after a good reply, spent listening for stray bytes.
    void SetPause(Ms pause) { pause_ = pause; }
    Ms Pause() const { return pause_; }
    // The time one byte takes on the line (from its baud rate).
    void SetByteTime(Duration byteTime) { byteTime_ = byteTime; }
    Duration ByteTime() const { return byteTime_; }

    // The key a frame's turnarounds are kept under: the slave, the function and
    // the registers (a write of other values takes the device as long).
    static std::uint64_t KeyOf(const RequestFrame& frame);

    // --- sends and the line ---
    // When a frame of `bytes` whose write began at `began` and returned at
    // `returned` was out: no later than the line carries it, so that a stall
    // of the program's own after the write neither shortens the device's
    // turnarounds nor moves the waits.
    TimePoint SentBy(TimePoint began, std::size_t bytes, TimePoint returned) const;
    // Of `waiting` bytes read at `read` after a frame of `bytes` whose write
    // began at `began`, how many, the first, came before any answer to it
    // could: while that frame was on the line, or before the silence that
    // ends a frame for the device had passed. They were on the line already
    // as it went out. Bytes come no closer together than a byte's time, so
    // the more were waiting, the earlier the first came, however late the
    // program read them.
    std::size_t BytesBeforeAnyAnswer(TimePoint began, std::size_t bytes, TimePoint read, std::size_t waiting) const;
    // The earliest an answer's first byte can be in after a frame of `bytes`
    // written from `began`.
    TimePoint EarliestAnswer(TimePoint began, std::size_t bytes) const;
    void NoteSend(const RequestFrame& frame, TimePoint sentAt, Ms wait);
    bool AnySent() const { return lastSentAt_ != TimePoint::min(); }
    TimePoint LastSentAt() const { return lastSentAt_; }
    Ms LastWait() const { return lastWait_; }
    // A byte was heard at `at` (bytes found waiting: when they were found).
    void NoteHeard(TimePoint at) { lastHeardAt_ = std::max(lastHeardAt_, at); }
    // The line was read until `at`: bytes found waiting later came after it.
    void NoteLineRead(TimePoint at) { lineReadUntil_ = at; }
    // Whether bytes found waiting at `at` are timed by when they were found:
    // the line was read just before.
    bool WaitingTimed(TimePoint at) const;
    // Since when nothing was sent and nothing heard.
    TimePoint QuietSince() const { return std::max(lastSentAt_, lastHeardAt_); }
    // Longer than any answer the link would still take, from the later of its
    // send and the answer before it: the most of the longest wait owed
    // (`longestOwedWait`, or the last send's) that a listen for a late answer
    // and the quiet after it last, and half again the longest turnaround or
    // lateness heard.
    Duration OwedQuietSpan(Ms longestOwedWait) const;
    // Whether the line has been quiet at `now` for longer than OwedQuietSpan;
    // `now`: a look at the line that found it quiet, never a later reading
    // of the clock (a stall of the program's own is no quiet of the line's).
    bool QuietLongerThanOwed(TimePoint now, Ms longestOwedWait) const;
    // Frames that no owed send could answer were heard at `at`.
    void NoteUndrawn(TimePoint at) { undrawnAt_ = at; }
    // The quiet that ends a burst of bytes on the line: longer than the
    // silence between frames at 9600 baud and up, as long as the pause after
    // a reply.
    static constexpr Ms kBurstGap{2};
    // The quiet after a burst of line noise (fewer bytes than any frame, with
    // kBurstGap of quiet around them) that a listen of `quietFor` asks: as
    // long as the latest request's bytes and the silence that ends a frame
    // before and after them take, at least kBurstGap, to hear whether the
    // burst goes on, and never longer than `quietFor`. Such a burst times
    // neither this listen's quiet nor the line's (QuietSince).
    Duration NoiseQuiet(Ms quietFor) const;

    // --- answers ---
    TimePoint LastAnswerAt() const { return lastAnswerAt_; }
    // A reply taken whole at `readEnd`, its pause heard quiet at `at`: the
    // answer before it came when this gives back.
    TimePoint NoteReplyTaken(TimePoint readEnd, TimePoint at);
    // The device's turnaround for an answer at `at` to the send at `sentAt`,
    // the answer before it having come at `previousAnswer`.
    Duration TurnaroundOf(TimePoint sentAt, TimePoint previousAnswer, TimePoint at) const;
    // An answer at `at` that its send alone may have drawn: with no answer
    // between that send and it, its turnaround is the device's own.
    void NoteUnqueued(TimePoint sentAt, TimePoint previousAnswer, TimePoint at);
    // The device took this long over an answer: the owed sends outlive it.
    void NoteLongestTurnaround(Duration took) { longestTurnaround_ = std::max(longestTurnaround_, took); }
    // Of the sends of one frame that `frame`, heard at `at`, may answer, the
    // one it answers.
    const OwedSend& AnsweredOf(const FoundFrame& frame, TimePoint previousAnswer, TimePoint at) const;
    // A lateness told to the user: the device's turnaround, and the wait missed.
    struct Told {
        Duration late{};
        Ms wait{};
    };
    // A frame of owed sends found at `at`: how late the device was with the
    // send it alone may answer. One found waiting (not `timed`) came at some
    // time before: the listens reckon with it, but no figure is told of it.
    // Line noise holds no answer back (a device does not sense the line
    // before it answers): a late answer behind it is the device's lateness.
    // What to tell, in order.
    std::vector<Told> NoteAnswerTime(const FoundFrame& frame, TimePoint at, bool timed);
    // How late the device answers at least, which the listens wait for.
    void NoteLateness(Duration late);
    // How long after the later of its send and the answer before it a listen
    // for an answer lasts while the device answers late; zero while it does
    // not. A write's listen keeps the longest lateness of the link.
    Duration LateListen(Ms wait, bool write) const;
    // A listen that waited for a late answer ended: whether it heard anything.
    void NoteLateListenEnded(bool heardAny);
    // An answer of `frame` in step and within its wait, this long after its
    // send, its first byte `firstByte` after it.
    void NoteTurnaround(const RequestFrame& frame, Duration turnaround, Duration firstByte);
    // How long after its send the device answers the frame of `key` lately.
    std::optional<Duration> RecentTurnaround(std::uint64_t key, Until until = Until::End, bool slowest = false) const;
    // The device's latest few answers, of any frame (but `besides`).
    std::optional<Duration> DevicePace(Until until, bool slowest = false, std::size_t answers = kFrameTimesTrusted,
                                       std::optional<std::uint64_t> besides = std::nullopt) const;

    // --- the closing listen ---
    // Values were taken at `at` for the latest send, from a frame that had
    // come whole at `ended`.
    void NoteValuesTaken(TimePoint ended, TimePoint at);
    // The closing listen of a run that begins at `now`: until when it listens
    // for the answer a copy taken for the latest send's answer would leave
    // over. A send still owed is not waited for: the next request of another
    // frame proves the line first, which costs a probe's answer where the
    // owed answer, lost, would cost the device's whole lateness.
    Ms LineOutSpan(TimePoint now) const;
    struct ClosingListen {
        bool passed = false; // the span has passed: only what came already is heard
        TimePoint from;      // the listen is timed from here
        Ms quietFor{};
    };
    ClosingListen ClosingListenAt(TimePoint now) const;
    // How long a closing listen lasts after values later than the usual
    // turnaround (`lately`: copies were heard in the last minute).
    Duration LateValuesListen(bool lately) const;

    // How long one listen lasts: until the line has been quiet for `quietFor`
    // with nothing awaited still due (done), or at its limit, a few such spans
    // from its start (still sending there: not quiet).
    class ListenSpan {
    public:
        // `lateListen`: how long the awaited answer may take after its send
        // (zero: nothing is awaited late); `awaitedSentAt`: that send.
        ListenSpan(TimePoint start, Ms quietFor, Duration lateListen, std::optional<TimePoint> awaitedSentAt);
        TimePoint Done() const;
        TimePoint Limit() const;
        // Bytes read until `ended`.
        void Heard(TimePoint ended) { until_ = std::max(until_, ended + quietFor_); }
        // A burst of line noise read until `ended`: quiet again after `quiet`
        // (NoiseQuiet), at most the quiet span. On a line whose bursts come
        // within the span, the listen ends in the quiet right after a burst,
        // not between bursts: what goes out next has the most room before
        // the next one, and a retry does not meet the noise at the phase
        // that spoilt the attempt before it.
        void HeardNoise(TimePoint ended, Duration quiet);
        // The awaited send is answered: nothing more is due.
        void AwaitedAnswered() { expectUntil_ = start_; }
        // An answer came at `at` while the device answers late: the next
        // answer takes its time too.
        void AnswerHeard(TimePoint at);
        bool AwaitsLate() const { return lateListen_ > Duration::zero(); }
        // The head of a frame was heard by `at`, with `left` of its bytes still
        // to come at `byteTime` each: the listen hears it to its end.
        void FrameUnderWay(TimePoint at, std::size_t left, Duration byteTime);

    private:
        TimePoint start_;
        Ms quietFor_;
        Duration lateListen_;
        TimePoint expectUntil_;
        TimePoint until_;
        TimePoint frameDue_ = TimePoint::min();
        // The latest burst of line noise, the quiet it asks, and the longest
        // gap between bursts heard in this listen.
        TimePoint noiseEnded_ = TimePoint::min();
        Duration noiseQuiet_{};
        Duration noiseGap_{};
    };

private:
    struct Turnaround {
        Duration end{};
        Duration firstByte{};
        // The device's pace when it was timed (its latest answers to other
        // frames before it), so that a frame's slowness of its own is told
        // from the device's.
        Duration deviceEnd{};
        Duration deviceFirstByte{};
        std::uint64_t key = 0;
    };
    struct FrameTurnarounds {
        std::uint64_t key = 0;
        std::deque<Turnaround> recent;
        bool lastStrayed = false; // its latest answer strayed far from its pace (StraysFromPace)
    };
    // Whether an answer of `frame` (nullptr: not timed yet) in `turnaround`
    // is far slower than its middling pace, by more than a stall of the
    // program's own.
    bool StraysFromPace(const FrameTurnarounds* frame, Duration turnaround) const;
    // Each answer's time to its end or to its first byte, in their order.
    static std::vector<Duration> TimesOf(const std::deque<Turnaround>& turnarounds, Until until);
    // The device's latest answers: their pace bounds the usual turnaround;
    // kReachAnswers of them tell how far it reaches (DeviceReach).
    static constexpr std::size_t kLatestAnswers = 16;
    static constexpr std::size_t kReachAnswers = 32;
    static constexpr std::size_t kFrameTurnaroundsKept = 8;
    static constexpr std::size_t kFrameTimesTrusted = 4; // below, the device's pace counts too
    // The device's latest answers that tell a frame slow only while the whole
    // device was that it is prompt again: an image read's third section,
    // after two new ones, is heard at the device's present pace.
    static constexpr std::size_t kDevicePaceAnswers = 3;
    static constexpr std::size_t kFramesTimed = 64;

    const FrameTurnarounds* FrameTimes(std::uint64_t key) const; // nullptr: not timed
    // How long the device may take by its latest answers of any frame, past
    // the slowest of them half as far again as they wander.
    std::optional<Duration> DeviceReach(Until until) const;
    // Half again the longest lateness or turnaround the link heard.
    Duration LongestHeardAndAHalf() const;

    Ms pause_{2};
    Duration byteTime_ = std::chrono::microseconds(87); // 115200 baud
    std::size_t lastRequestBytes_ = 8; // the latest request's, a read's before any
    // The silence that ends a frame, at the fastest baud rates.
    static constexpr Duration kFrameEndLeast = std::chrono::microseconds(1750);

    Duration lateness_{};
    std::deque<Duration> recentLateness_;
    Duration longestLateness_{};
    int silentListens_ = 0; // in a row, while the device answers late
    int promptAnswers_ = 0; // since the latest late answer
    // When the latest answer was heard: a device that works its requests off
    // one by one turns to the next only then.
    TimePoint lastAnswerAt_ = TimePoint::min();
    // The turnaround of the latest answer that came with no answer between
    // its send and it: the least a queued answer is told (see TurnaroundOf).
    Duration latestUnqueued_{};
    // The longest turnaround heard from the send answered, in time or late:
    // how long the device may take, which the owed sends outlive.
    Duration longestTurnaround_{};
    TimePoint lineReadUntil_{};
    TimePoint lastHeardAt_ = TimePoint::min();
    TimePoint undrawnAt_ = TimePoint::min();

    std::deque<Turnaround> turnarounds_;
    std::vector<FrameTurnarounds> frameTurnarounds_; // the latest answered first

    TimePoint lastSentAt_ = TimePoint::min();
    Ms lastWait_{};
    std::uint64_t lastSentKey_ = 0;
    // When values were last taken, and whether that was no later than the
    // device's recent turnaround for the latest send.
    TimePoint valuesTakenAt_ = TimePoint::min();
    TimePoint valuesEndedAt_ = TimePoint::min();
    bool valuesAtTurnaround_ = false;
    std::optional<Duration> valuesFirstByte_; // the pace known before them (RecentTurnaround)
    // How long after the values' frame the device's own answer may still
    // begin: the frame's slowest first byte lately, an eighth more, or the
    // device's reach (DeviceReach), whichever is longer.
    std::optional<Duration> valuesFirstByteReach_;
    bool valuesPaceOfDevice_ = false; // their frame timed too few times: the pace is the device's latest
};
