#include "comm/LinkTiming.h"

#include <algorithm>
#include <utility>

namespace {

using Duration = LinkTiming::Duration;
using TimePoint = LinkTiming::TimePoint;
using std::chrono::milliseconds;

// Spans of quiet listened for before a line that keeps sending counts as
// unsettled: enough for one late reply that straddles two of them.
constexpr int kSettleSpans = 4;
// A listen for a late answer lasts the device's lateness and an eighth more,
// at most this many of the longest wait owed.
constexpr int kLateListenWaits = 5;
// The line quiet for this many of the longest wait owed (and for half again
// the longest lateness heard) has outlasted any answer the link would still
// take: longer than the longest listen for a late answer and the quiet after it.
constexpr int kOwedQuietWaits = kLateListenWaits + 3;
// Listens in a row that heard nothing at all before the lateness is forgotten.
constexpr int kSilentListensToForget = 2;
// Answers in step within their wait, since the last late one, that tell the
// device's lateness is over: a device late on one block of a poll, or late
// now and then, keeps it, so that its late answers are heard by their own
// attempt.
constexpr int kPromptAnswersToForget = 32;
// Late answers whose turnarounds a listen for a late answer waits for.
constexpr std::size_t kLatenessesKept = 8;
// The most a run's closing listen lasts after the values taken last, on a
// line that shows no copies, where they came at the device's usual time.
constexpr milliseconds kLineOutAfterValues{50};
// The same for a frame timed a few times only: the device's latest answers
// set its pace, and after a slow while it is prompt again, so that each new
// section of an image read would else wait this many times over. 20 ms still
// hears a device prompt again, as the copies on the model show.
constexpr milliseconds kLineOutAfterValuesOfDevice{20};
constexpr milliseconds kProgramStall{20};
// A closing listen after values later than the usual turnaround lasts this
// many times their delay (or half again the longest lateness heard).
constexpr int kLateValuesListens = 4;
constexpr milliseconds kLateValuesListenLeast{1000};
// Bytes found waiting before a send came since the line was last read: when
// that was at most this long ago, they are timed by when they were found;
// else when they came is not known well enough to tell the device's lateness.
constexpr auto kWaitingTimed = milliseconds(10);
// Copies of answers heard this long ago still tell that the line carries them.
constexpr std::chrono::seconds kUndrawnMemory{60};

// The slowest of `recent` but one (or the slowest, where a longer listen is
// cheap): a device takes longer over some registers than over others, and a
// stall of the program's own, timed as a turnaround now and then, is not the
// device's pace.
std::optional<Duration> SlowestButOne(std::vector<Duration> recent, bool slowest)
{
    if (recent.empty())
        return std::nullopt;
    std::sort(recent.begin(), recent.end());
    return recent[recent.size() - (recent.size() > 2 && !slowest ? 2 : 1)];
}

} // namespace

std::uint64_t LinkTiming::KeyOf(const RequestFrame& frame)
{
    std::uint64_t key = 0;
    for (std::size_t i = 0; i < 6 && i < frame.length; ++i)
        key = key << 8 | frame.bytes[i];
    return key;
}

void LinkTiming::NoteSend(const RequestFrame& frame, TimePoint sentAt, Ms wait)
{
    lastSentAt_ = sentAt;
    lastWait_ = wait;
    lastSentKey_ = KeyOf(frame);
    lastRequestBytes_ = frame.length;
}

TimePoint LinkTiming::SentBy(TimePoint began, std::size_t bytes, TimePoint returned) const
{
    return std::min(returned, began + byteTime_ * static_cast<Duration::rep>(bytes));
}

std::size_t LinkTiming::BytesBeforeAnyAnswer(TimePoint began, std::size_t bytes, TimePoint read,
                                             std::size_t waiting) const
{
    const TimePoint earliestAnswer = EarliestAnswer(began, bytes);
    // Byte i of them had come by `read` less a byte's time for each behind it.
    std::size_t before = 0;
    while (before < waiting &&
           read - byteTime_ * static_cast<Duration::rep>(waiting - 1 - before) < earliestAnswer)
        ++before;
    return before;
}

TimePoint LinkTiming::EarliestAnswer(TimePoint began, std::size_t bytes) const
{
    // The device takes a frame to have ended after three and a half bytes'
    // silence, and its answer's first byte takes a byte's time more.
    return began + byteTime_ * static_cast<Duration::rep>(bytes) + byteTime_ * 9 / 2;
}

bool LinkTiming::WaitingTimed(TimePoint at) const { return at - lineReadUntil_ <= kWaitingTimed; }

Duration LinkTiming::LongestHeardAndAHalf() const
{
    // The device answered no later than this, with a margin: whatever it
    // would still send to this link has come by then.
    const Duration late = std::max(longestLateness_, longestTurnaround_);
    return late + late / 2;
}

Duration LinkTiming::OwedQuietSpan(Ms longestOwedWait) const
{
    return std::max<Duration>(kOwedQuietWaits * std::max(longestOwedWait, lastWait_), LongestHeardAndAHalf());
}

bool LinkTiming::QuietLongerThanOwed(TimePoint now, Ms longestOwedWait) const
{
    return now - QuietSince() > OwedQuietSpan(longestOwedWait);
}

TimePoint LinkTiming::NoteReplyTaken(TimePoint readEnd, TimePoint at)
{
    const TimePoint previousAnswer = lastAnswerAt_;
    lastAnswerAt_ = at;
    lineReadUntil_ = at;
    // The pause just heard was quiet: the line was last heard at the
    // reply's end, and a closing listen shorter than the pause
    // starts from that quiet rather than adding a pause of its own.
    lastHeardAt_ = readEnd;
    return previousAnswer;
}

Duration LinkTiming::TurnaroundOf(TimePoint sentAt, TimePoint previousAnswer, TimePoint at) const
{
    // No answer came between the send and this one: the device took that
    // long. One queued behind an answer that came after its send took at
    // least the time since that answer (a device that works its requests off
    // one by one), and as long as its unqueued answers take (a relay that
    // holds each answer for a time, whatever answers it holds before it).
    if (previousAnswer <= sentAt)
        return at - sentAt;
    return std::max(at - previousAnswer, latestUnqueued_);
}

void LinkTiming::NoteUnqueued(TimePoint sentAt, TimePoint previousAnswer, TimePoint at)
{
    if (previousAnswer <= sentAt)
        latestUnqueued_ = at - sentAt;
}

const OwedSend& LinkTiming::AnsweredOf(const FoundFrame& frame, TimePoint previousAnswer, TimePoint at) const
{
    // The oldest, unless that one went unheard (a send that met an answer on
    // the line): an answer that came as long after a later send of the frame
    // as the device's unqueued answers take, and not so after the oldest, is
    // that send's.
    const auto near = [&](const OwedSend& s) {
        const Duration off = TurnaroundOf(s.sentAt, previousAnswer, at) - latestUnqueued_;
        return std::chrono::abs(off) <= latestUnqueued_ / 16 + milliseconds(5);
    };
    if (latestUnqueued_ <= Duration::zero() || near(frame.closes))
        return frame.closes;
    if (frame.match.beforeLatest != 0 && frame.match.beforeLatest != frame.closes.serial && near(frame.beforeLatest))
        return frame.beforeLatest;
    if (frame.match.latest != frame.closes.serial && near(frame.latest))
        return frame.latest;
    return frame.closes;
}

std::vector<LinkTiming::Told> LinkTiming::NoteAnswerTime(const FoundFrame& frame, TimePoint at, bool timed)
{
    std::vector<Told> told;
    // The device turns to a request once it has answered the one before: its
    // turnaround is timed from the later of the send and the answer before.
    // Whichever send the frame answers, it came at least this late after the
    // latest it may answer; one within that send's wait is no lateness, even
    // where the answers before it kept it waiting.
    const OwedSend& latest = frame.latest;
    // A frame that its send alone may have drawn also shows that a frame
    // taken for that send earlier answered the send before it, this late: an
    // earlier reply than this one.
    if (frame.match.oldest == frame.match.latest && latest.lateBefore > latest.waitBefore) {
        NoteLateness(latest.lateBefore);
        told.push_back({latest.toldBefore, latest.waitBefore});
    }
    const TimePoint previousAnswer = lastAnswerAt_;
    const TimePoint from = std::max(latest.sentAt, previousAnswer);
    lastAnswerAt_ = std::max(lastAnswerAt_, at);
    // The figure told is timed from the send it answers, so that a wait set
    // from it reads the device. Of sends of one frame, that is the oldest it
    // may answer, as the device answers in order (unless that one went
    // unheard, when the figure is long by the re-sends' spacing, which still
    // reads the device); timed from a re-send it would fall short of the
    // device's turnaround.
    const OwedSend& answered = frame.match.alike ? AnsweredOf(frame, previousAnswer, at) : latest;
    if (timed && frame.match.alike)
        NoteUnqueued(answered.sentAt, previousAnswer, at);
    longestTurnaround_ = std::max(longestTurnaround_, TurnaroundOf(answered.sentAt, previousAnswer, at));
    if (at - from > latest.wait) {
        NoteLateness(at - from);
        if (timed)
            told.push_back({TurnaroundOf(answered.sentAt, previousAnswer, at), answered.wait});
    }
    return told;
}

void LinkTiming::NoteLateness(Duration late)
{
    // The device's present pace: the largest of its latest late answers, not
    // of all it ever gave. Once forgotten, it starts afresh.
    promptAnswers_ = 0;
    if (lateness_ == Duration::zero())
        recentLateness_.clear();
    recentLateness_.push_back(late);
    if (recentLateness_.size() > kLatenessesKept)
        recentLateness_.pop_front();
    lateness_ = *std::max_element(recentLateness_.begin(), recentLateness_.end());
    longestLateness_ = std::max(longestLateness_, late);
}

Duration LinkTiming::LateListen(Ms wait, bool write) const
{
    const Duration late = write ? longestLateness_ : lateness_;
    if (late <= Duration::zero())
        return Duration::zero();
    return std::min<Duration>(late + late / 8, kLateListenWaits * wait);
}

void LinkTiming::NoteLateListenEnded(bool heardAny)
{
    // A device that no longer answers at all is silent, not late; one
    // frame lost on the way says nothing of its pace.
    if (heardAny)
        silentListens_ = 0;
    else if (++silentListens_ >= kSilentListensToForget)
        lateness_ = Duration::zero();
}

void LinkTiming::NoteTurnaround(const RequestFrame& frame, Duration turnaround, Duration firstByte)
{
    const std::uint64_t key = KeyOf(frame);
    const auto known = std::find_if(frameTurnarounds_.begin(), frameTurnarounds_.end(),
                                    [&](const FrameTurnarounds& f) { return f.key == key; });
    // One answer far slower than the frame's middling pace (a slow moment of
    // the device's, or of a relay) is not its pace: kept, every run after it
    // would listen that long after its values for many answers, while that
    // one answer's own run listened its whole wait already (values later
    // than the usual). Two in a row of the frame are: it has slowed down.
    const bool strayNow = StraysFromPace(known != frameTurnarounds_.end() ? &*known : nullptr, turnaround);
    if (known != frameTurnarounds_.end()) {
        const bool wasStray = std::exchange(known->lastStrayed, strayNow);
        if (strayNow && !wasStray)
            return;
    }
    Turnaround timed{turnaround, std::min(firstByte, turnaround)};
    timed.key = key;
    // The device's pace then, of other frames: a block slow by itself, read
    // between prompt ones, is not the device's pace.
    timed.deviceEnd = DevicePace(Until::End, false, kFrameTimesTrusted, key).value_or(timed.end);
    timed.deviceFirstByte = DevicePace(Until::FirstByte, false, kFrameTimesTrusted, key).value_or(timed.firstByte);
    turnarounds_.push_back(timed);
    if (turnarounds_.size() > kReachAnswers)
        turnarounds_.pop_front();
    FrameTurnarounds entry = known != frameTurnarounds_.end() ? std::move(*known) : FrameTurnarounds{key, {}};
    if (known != frameTurnarounds_.end())
        frameTurnarounds_.erase(known);
    entry.recent.push_back(timed);
    if (entry.recent.size() > kFrameTurnaroundsKept)
        entry.recent.pop_front();
    frameTurnarounds_.insert(frameTurnarounds_.begin(), std::move(entry));
    if (frameTurnarounds_.size() > kFramesTimed)
        frameTurnarounds_.pop_back();
    // Answers in step and in time, one after another: the device's lateness
    // is over, and a frame lost now costs its wait, not the lateness it had.
    if (++promptAnswers_ >= kPromptAnswersToForget) {
        lateness_ = Duration::zero();
        silentListens_ = 0;
    }
}

std::optional<Duration> LinkTiming::DevicePace(Until until, bool slowest, std::size_t answers,
                                               std::optional<std::uint64_t> besides) const
{
    // The device's present pace: its latest few answers, of any frame (but
    // `besides`).
    std::vector<Duration> latest;
    for (auto t = turnarounds_.rbegin(); t != turnarounds_.rend() && latest.size() < answers; ++t)
        if (t->key != besides)
            latest.push_back(until == Until::End ? t->end : t->firstByte);
    return SlowestButOne(std::move(latest), slowest);
}

std::vector<Duration> LinkTiming::TimesOf(const std::deque<Turnaround>& turnarounds, Until until)
{
    std::vector<Duration> times;
    times.reserve(turnarounds.size());
    for (const Turnaround& t : turnarounds)
        times.push_back(until == Until::End ? t.end : t.firstByte);
    return times;
}

bool LinkTiming::StraysFromPace(const FrameTurnarounds* frame, Duration turnaround) const
{
    // The frame's own middling pace, once timed often enough; before, the
    // device's.
    std::vector<Duration> latest;
    if (frame && frame->recent.size() >= kFrameTimesTrusted)
        latest = TimesOf(frame->recent, Until::End);
    else if (turnarounds_.size() >= kFrameTimesTrusted)
        latest = TimesOf(turnarounds_, Until::End);
    if (latest.empty())
        return false;
    const auto middle = latest.begin() + static_cast<std::ptrdiff_t>(latest.size() / 2);
    std::nth_element(latest.begin(), middle, latest.end());
    return turnaround > *middle + *middle / 2 + pause_ + kProgramStall;
}

std::optional<Duration> LinkTiming::DeviceReach(Until until) const
{
    // The device's turnaround wanders from answer to answer, over any frame:
    // past the slowest of its latest answers (timed less the program's own
    // stalls) it may go half as far again as they wander, the slowest less
    // the fastest, and an eighth of it at least. A few answers of a device
    // that wanders widely show its slowest only now and then: many are
    // looked at, and the next may still be slower than all of them.
    if (turnarounds_.empty())
        return std::nullopt;
    const std::vector<Duration> latest = TimesOf(turnarounds_, until);
    const auto [fastest, slowest] = std::minmax_element(latest.begin(), latest.end());
    return *slowest + std::max<Duration>(*slowest / 8, (*slowest - *fastest) / 2);
}

std::optional<Duration> LinkTiming::RecentTurnaround(std::uint64_t key, Until until, bool slowest) const
{
    // The frame's latest turnarounds. A frame not yet timed, or timed a few
    // times only, takes at least as long as the device's latest answers.
    const std::optional<Duration> device = DevicePace(until, slowest);
    const FrameTurnarounds* known = FrameTimes(key);
    if (!known)
        return device;
    std::vector<Duration> own;
    std::vector<Duration> beyondDevice;
    for (const Turnaround& t : known->recent) {
        const Duration took = until == Until::End ? t.end : t.firstByte;
        const Duration deviceThen = until == Until::End ? t.deviceEnd : t.deviceFirstByte;
        own.push_back(took);
        beyondDevice.push_back(std::max(took - deviceThen, Duration::zero()));
    }
    const std::optional<Duration> frame = SlowestButOne(own, slowest);
    // A frame timed a few times only tells little of its pace: a copy timed
    // as its answer may be all that is known of it.
    if (known->recent.size() < kFrameTimesTrusted && device)
        return std::max(*frame, *device);
    // A frame slow only while the whole device was (a slow episode) is as
    // prompt as the device is now; one slower than the device's other
    // answers keeps that much more.
    if (const std::optional<Duration> now = DevicePace(until, slowest, kDevicePaceAnswers))
        return std::min(*frame, *now + *SlowestButOne(beyondDevice, slowest));
    return frame;
}

const LinkTiming::FrameTurnarounds* LinkTiming::FrameTimes(std::uint64_t key) const
{
    const auto known = std::find_if(frameTurnarounds_.begin(), frameTurnarounds_.end(),
                                    [&](const FrameTurnarounds& f) { return f.key == key; });
    return known != frameTurnarounds_.end() ? &*known : nullptr;
}

void LinkTiming::NoteValuesTaken(TimePoint ended, TimePoint at)
{
    // A copy taken for the last send's answer came before the device's own;
    // one that came later than the device's recent turnaround was a copy, or
    // the device was slow this time: either way its own answer may still come.
    // The program's own stalls lengthen what it times: the slowest of the
    // device's latest answers, of any frame, bounds the usual too.
    std::optional<Duration> recent = RecentTurnaround(lastSentKey_);
    if (recent)
        for (std::size_t n = 0; n < turnarounds_.size() && n < kLatestAnswers; ++n)
            recent = std::max(*recent, turnarounds_[turnarounds_.size() - 1 - n].end);
    valuesTakenAt_ = at;
    valuesEndedAt_ = ended;
    // The pace the closing listen keeps for these values is the one known
    // before them: values that a copy brought must not set it.
    valuesFirstByte_ = RecentTurnaround(lastSentKey_, Until::FirstByte);
    // Its own answer may come as late as the frame's slowest lately, or as
    // the device's whole reach: the few latest answers do not bound a device
    // whose turnaround wanders.
    valuesFirstByteReach_ = RecentTurnaround(lastSentKey_, Until::FirstByte, true);
    if (valuesFirstByteReach_)
        *valuesFirstByteReach_ += *valuesFirstByteReach_ / 8;
    if (const std::optional<Duration> reach = DeviceReach(Until::FirstByte))
        valuesFirstByteReach_ = std::max(valuesFirstByteReach_.value_or(*reach), *reach);
    const FrameTurnarounds* known = FrameTimes(lastSentKey_);
    valuesPaceOfDevice_ = !known || known->recent.size() < kFrameTimesTrusted;
    // The first answers the device gives set its pace: nothing tells them
    // late. A stall of the program's own (a busy machine wakes it late) is
    // not the device's: values later by less than kProgramStall pass as in
    // time, else each would cost a whole wait, a minute at the top of its
    // range.
    valuesAtTurnaround_ = !recent || turnarounds_.size() < kFrameTimesTrusted ||
                          at - lastSentAt_ <= *recent + *recent / 2 + pause_ + kProgramStall;
}

LinkTiming::Ms LinkTiming::LineOutSpan(TimePoint now) const
{
    // A copy taken for an answer leaves the device's own answer over, which
    // comes after the copy (a device does not talk over the line), as the
    // device answers that request. On a line that carried answers no request
    // drew lately, the device may answer at any point of the wait: the whole
    // wait after the last send. Else until its first byte would have come:
    // the slowest but one of the frame's recent first bytes and an eighth
    // more after the last send (and the quiet after a reply), and the slowest
    // and an eighth after the end of the frame the values came in, which may
    // have held the line while the device's own answer waited (once that byte
    // is heard, the listen hears the frame to the end its head tells, at the
    // line's pace: ListenSpan::FrameUnderWay); the latter at most
    // kLineOutAfterValues: where the device
    // is slow over a block, a listen as long again would cost the poll its
    // interval. A frame timed a few times only, whose pace is the device's
    // latest, is heard at most kLineOutAfterValuesOfDevice past the values
    // either way: a device slow before and prompt now would else cost an
    // image read its slow pace section by section. Values taken later than
    // the usual turnaround were a copy, or the device was slow this time: a
    // longer listen after them (LateValuesListen).
    TimePoint end = lastSentAt_ + lastWait_;
    const bool lately = undrawnAt_ != TimePoint::min() && now - undrawnAt_ < kUndrawnMemory;
    const std::optional<Duration> recent =
        valuesTakenAt_ > lastSentAt_ ? valuesFirstByte_ : RecentTurnaround(lastSentKey_, Until::FirstByte);
    if (recent && !lately) {
        const Duration firstByte = *recent + *recent / 8;
        TimePoint heard = lastSentAt_ + firstByte + pause_;
        if (valuesTakenAt_ > lastSentAt_ && valuesFirstByteReach_) {
            const Duration slowest = *valuesFirstByteReach_;
            const Duration bound = valuesPaceOfDevice_ ? kLineOutAfterValuesOfDevice : kLineOutAfterValues;
            if (valuesPaceOfDevice_)
                heard = std::min(heard, valuesEndedAt_ + bound);
            heard = std::max(heard, valuesEndedAt_ + std::min<Duration>(slowest, bound));
        }
        end = std::min(end, heard);
    } else if (!lately && valuesTakenAt_ > lastSentAt_) {
        // The device's pace is not known yet: the answer just taken sets it.
        const Duration took = valuesTakenAt_ - lastSentAt_;
        end = std::min(end, valuesTakenAt_ + std::min<Duration>(took + took / 8 + pause_, kLineOutAfterValues));
    }
    // Values whose frame came only after their send's wait are a late
    // answer, at the pace of a device that answers late: a copy taken there
    // leaves the device's own answer as late as that, which no short listen
    // hears (a late device's copies are told by the runs after).
    if (valuesTakenAt_ > lastSentAt_ && !valuesAtTurnaround_) {
        const bool pastWait = valuesEndedAt_ - lastSentAt_ > lastWait_;
        if (lately || !pastWait)
            end = std::max(end, valuesTakenAt_ + LateValuesListen(lately));
    }
    return std::chrono::ceil<Ms>(end - now);
}

LinkTiming::ClosingListen LinkTiming::ClosingListenAt(TimePoint now) const
{
    const Ms left = LineOutSpan(now);
    ClosingListen listen;
    listen.passed = left <= Ms::zero();
    // The line has been quiet since the last byte heard: a listen shorter
    // than the pause after a reply still hears out a frame that begins in it.
    listen.from = !listen.passed && left < pause_ && lastHeardAt_ != TimePoint::min() && now - lastHeardAt_ >= pause_
                      ? now + left - pause_
                      : now;
    listen.quietFor = std::max(pause_, left);
    return listen;
}

Duration LinkTiming::LateValuesListen(bool lately) const
{
    // Values later than the device's usual turnaround: a copy may have come
    // while the device was slow this time, and its own answer comes later,
    // at any point of the wait where copies were heard lately. Else a device
    // that is slow now answers within a few times the values' delay, as late
    // as it was ever heard, or within a second (the whole wait where it is
    // shorter); a longer lateness is stranger than the stall of a busy
    // machine, which makes prompt answers look late too and would else cost
    // every such run the whole wait, a minute at the top of its range.
    if (lately)
        return lastWait_;
    const Duration took = valuesTakenAt_ - lastSentAt_;
    return std::min<Duration>(lastWait_, std::max<Duration>({kLateValuesListens * took, LongestHeardAndAHalf(),
                                                             kLateValuesListenLeast}));
}

Duration LinkTiming::NoiseQuiet(Ms quietFor) const
{
    // A device does not sense the line before it answers: a request is heard
    // once its own bytes go out with the silence that ends a frame before and
    // after them, whatever the device's pace. Bytes closer together than that
    // leave no room for it.
    const Duration frameEnd = std::max<Duration>(byteTime_ * 7 / 2, kFrameEndLeast);
    const Duration request = byteTime_ * static_cast<Duration::rep>(lastRequestBytes_) + 2 * frameEnd;
    return std::min<Duration>(quietFor, std::max<Duration>(kBurstGap, request));
}

LinkTiming::ListenSpan::ListenSpan(TimePoint start, Ms quietFor, Duration lateListen,
                                   std::optional<TimePoint> awaitedSentAt)
    : start_(start), quietFor_(quietFor), lateListen_(lateListen),
      expectUntil_(awaitedSentAt ? *awaitedSentAt + lateListen : start), until_(start + quietFor)
{
}

TimePoint LinkTiming::ListenSpan::Done() const
{
    const TimePoint done = std::max({until_, expectUntil_, frameDue_});
    // Bursts seen to come within the span: the next is awaited, at most one
    // gap more, and the listen ends once its quiet has passed.
    if (noiseGap_ > Duration::zero() && noiseGap_ <= quietFor_ && noiseEnded_ + noiseQuiet_ < done)
        return std::max(done, noiseEnded_ + noiseGap_ + noiseQuiet_);
    return done;
}

void LinkTiming::ListenSpan::HeardNoise(TimePoint ended, Duration quiet)
{
    const Duration asked = std::min<Duration>(quiet, quietFor_);
    until_ = std::max(until_, ended + asked);
    if (noiseEnded_ != TimePoint::min())
        noiseGap_ = std::max(noiseGap_, ended - noiseEnded_);
    noiseEnded_ = ended;
    noiseQuiet_ = asked;
}

TimePoint LinkTiming::ListenSpan::Limit() const
{
    const TimePoint frameHeard = frameDue_ == TimePoint::min() ? frameDue_ : frameDue_ + quietFor_;
    return std::max({start_ + kSettleSpans * quietFor_, expectUntil_ + quietFor_, frameHeard});
}

void LinkTiming::ListenSpan::AnswerHeard(TimePoint at)
{
    if (lateListen_ > Duration::zero())
        expectUntil_ = std::max(expectUntil_, at + lateListen_);
}

void LinkTiming::ListenSpan::FrameUnderWay(TimePoint at, std::size_t left, Duration byteTime)
{
    frameDue_ = std::max(frameDue_, at + byteTime * static_cast<Duration::rep>(left));
}
