#pragma once
// A device on a half-duplex line, both played in one object with a clock of
// its own, so that a run is fast and goes the same way every time: the
// master's time source is this clock, and every choice the device makes is
// drawn from a seed, frame by frame, in the order the frames reach it.
//
// The device sees bytes only. It answers the frames it received one at a
// time, in order: the turnaround of the next answer starts once the previous
// answer has ended. Per frame it may answer late (up to several of the
// master's waits), not hear the frame, send an answer the master does not
// hear, or send a damaged one; reads of one block may take it long every
// time. It may fall silent (a restart): it forgets what it received and had
// not answered yet, stops in the middle of an answer it was sending, hears
// nothing until it is back, and answers its first frame after that slowly.
//  - The line is half duplex: a frame the master writes while the device is
//    sending collides with that answer. The device does not hear the frame,
//    and the answer's bytes sent meanwhile reach the master garbled.
//  - With a single input buffer, a frame that comes while another waits for
//    its answer (not begun yet) takes its place: the one waiting is never
//    answered. Else the device queues them all.
//  - An answer may go out again (copyChance) a while after it ended, as from
//    a repeater that repeats what it hears, or from a second device at the
//    address that holds values of its own (copyFromSecondDevice). A copy
//    waits for the line to be free; the master's frame collides with it as
//    with an answer.
//  - Noise may come just ahead of an answer, and the master may hear every
//    frame it writes back (localEcho). Bytes reach the master as the line
//    carries them, or each answer (noise ahead of it included) and
//    copy whole at its end (wholeFrames; the echo still byte by byte).
//  - Behind a relay (relayHold) every answer comes that long after the
//    device gave it, however many answers are held at once.
//  - Register r holds a value that tells r (RegisterOf), so a block stored
//    under another block's registers shows; the measured ones (all but the
//    writable) take a new value with every answer (liveValues). A write changes the values, still
//    telling their registers; reads of registers in a hole, and (with
//    refuseNonBlocks) reads that are not one of the blocks it is told, are
//    refused with exception 2; it may refuse every read, or every frame,
//    with an exception of its choice. Other functions are refused with
//    exception 1, input registers too unless it answers them.
// What happened is kept as a log the checks read: every frame written (with
// the answers the device owed right then), every answer begun, every write
// carried out.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "comm/ISerialConnection.h"

namespace devicemodel {

using Clock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;
using Frame = std::vector<std::uint8_t>;

constexpr std::uint16_t kRegisters = 4096;
constexpr std::uint16_t kHoleStart = 3000; // registers the device refuses to read
constexpr std::uint16_t kHoleEnd = 3016;
constexpr std::uint16_t kWritableStart = 200;
constexpr std::uint16_t kWritableEnd = 216;

// A value of register `reg` (below 4096); writes give it another generation.
constexpr std::uint16_t ValueFor(unsigned reg, unsigned generation)
{
    return static_cast<std::uint16_t>(reg << 4 | (generation & 0xF));
}
constexpr unsigned RegisterOf(std::uint16_t value) { return value >> 4; }

struct Behaviour {
    std::uint8_t slave = 17;
    microseconds byteTime{87}; // 115200 baud
    // The quick turnaround, drawn per frame.
    microseconds promptLeast{3000};
    microseconds promptMost{15000};
    double lateChance = 0;         // per frame: the answer comes late
    double lateMostWaits = 3;      // from lateLeastWaits up to this many
    double lateLeastWaits = 1;
    std::optional<microseconds> lateTurnaround; // a late answer takes this, not a draw in waits
    double requestLossChance = 0;  // the device does not hear the frame
    double replyLossChance = 0;    // the master does not hear the answer
    double damageChance = 0;       // one byte of the answer is spoilt
    double silenceChance = 0;      // after a frame the device restarts, now or a little later
    milliseconds silenceLeast{500};
    milliseconds silenceMost{30000};
    milliseconds slowFirstLeast{150}; // the first answer after a silence
    milliseconds slowFirstMost{600};
    bool singleBuffer = false;
    bool refuseNonBlocks = false;
    // Every read refused with this exception (0: none), and with
    // refuseEverything every other frame too (a device busy while it works).
    std::uint8_t refuseReadsWith = 0;
    bool refuseEverything = false;
    // Reads of input registers (function 4) answered, every one 0; else
    // refused with exception 1 as any other function it does not have.
    bool answersInputReads = false;
    // A simple slave that ignores what it does not know: frames of input
    // register reads (function 4), or of every function but 3 and 16, are
    // heard and never answered.
    bool ignoresInputReads = false;
    bool ignoresAllBut3And16 = false;
    // A relay in front of the device holds each answer this long: an answer
    // comes that long after the device gave it, whatever answers before it
    // are still being held (they pipeline; the line itself carries one at a
    // time).
    std::optional<microseconds> relayHold;
    // Reads from, and writes to, this register get bytes of garbage right
    // behind every answer.
    std::uint16_t garbageBehindReadsOf = 0xFFFF;
    std::uint16_t garbageBehindWritesTo = 0xFFFF;
    std::size_t garbageBytes = 3;
    // Reads from this register take the device this long, whatever else is
    // drawn (a block it works out slowly).
    std::uint16_t slowReadsOf = 0xFFFF;
    microseconds slowReadLeast{600000};
    microseconds slowReadMost{700000};
    // Answers sent again, this long after they ended.
    double copyChance = 0;
    microseconds copyLagLeast{5000};
    microseconds copyLagMost{50000};
    bool copyFromSecondDevice = false; // its register r tells another register
    // The registers it measures (all but the writable ones) change with
    // every answer, as a live device's do: the answers to one read differ in
    // their values and CRC from one cycle to the next, while each value
    // still tells its register. Off: every answer to a read is the same.
    bool liveValues = true;
    // Noise just ahead of an answer, with this chance: bytes of one value,
    // as from a driver that switches on an unbiased line; with
    // noiseAheadOfReadsOf set, ahead of answers to reads from that register
    // only. A copy goes out without it.
    double noiseAheadChance = 0;
    std::uint8_t noiseAheadByte = 0x00;
    std::size_t noiseAheadBytes = 1;
    std::uint16_t noiseAheadOfReadsOf = 0xFFFF; // 0xFFFF: any answer
    // The noise ahead is a burst of line noise: 1 to noiseAheadBytes bytes of
    // any value, drawn each time.
    bool noiseAheadRandom = false;
    // A stray byte on the line every strayEveryLeast to strayEveryMost (zero:
    // none), of strayByte or, where none is given, of any value, drawn apart
    // from the device's other ways. One that meets a byte of an answer or a
    // copy spoils that byte; one that meets a frame the master writes keeps
    // the device from hearing it. Not with wholeFrames. Set by Ways(), the
    // bytes begin then.
    microseconds strayEveryLeast{0};
    microseconds strayEveryMost{0};
    std::optional<std::uint8_t> strayByte;
    // The master hears every frame it writes, as it goes out, as through a
    // two-wire adapter without echo suppression.
    bool localEcho = false;
    // The master's reads get an answer's or a copy's bytes only once it has
    // ended, all at once, as from an adapter that hands on what it buffered
    // (a frame the master writes meanwhile garbles those bytes by when they
    // reach it).
    bool wholeFrames = false;
};

class DeviceModel : public ISerialConnection {
public:
    // `waitFor`: the master's wait for an answer of that many bytes; lateness is counted in it.
    DeviceModel(Behaviour behaviour, std::uint64_t seed, std::function<microseconds(std::size_t)> waitFor);

    Clock::time_point Now() const { return now_; }
    // Reads of exactly these blocks are whole reads (see refuseNonBlocks).
    void AddBlock(std::uint16_t start, std::uint16_t count) { blocks_.insert({start, count}); }
    // The device falls silent from `start` for `length`.
    void ScheduleSilence(Clock::time_point start, microseconds length);
    // The line babbles from `start` for `length`: a 0xFF byte every `every`,
    // as from a faulty node. The device does not sense the line before it
    // answers: a byte that meets an answer spoils it, and one that meets a
    // frame the master writes keeps the device from hearing it, as a stray
    // byte does.
    void ScheduleBabble(Clock::time_point start, microseconds length, microseconds every);
    // What becomes of one frame the master writes, the first being 0, in
    // place of what the seed would draw for it: not heard, answered after
    // this turnaround, or refused with this exception; its answer sent again
    // this long after it ended; deaf to every other frame until it answers
    // (a device busy saving its settings).
    struct Fate {
        bool unheard = false;
        std::optional<microseconds> turnaround;
        std::uint8_t refuseWith = 0;
        std::optional<microseconds> copyAfter;
        bool deafMeanwhile = false; // it hears no other frame until its answer to this one begins
    };
    void SetFate(std::size_t send, Fate fate) { fates_[send] = fate; }
    // The device's ways from now on (the seed's draws go on as they were).
    Behaviour& Ways() { return b_; }
    std::uint16_t Value(unsigned reg) const { return regs_.at(reg); }
    int WritesCarriedOut() const { return writes_; }
    int Collisions() const { return collisions_; }
    int Restarts() const { return restarts_; }
    int CopiesSent() const { return copiesSent_; }
    // From now on answers go out again with this chance.
    void SetCopyChance(double chance) { b_.copyChance = chance; }

    // The master does something else for a while: the device goes on.
    void Idle(microseconds length);
    // The master's program stalls (a busy machine runs it late) right after
    // its next look at the line (a read that does not wait) that found
    // nothing while the device was still working on an answer: the line goes
    // on for `length` before the look returns, and what came meanwhile waits
    // for the next read. The same after a read that waited in vain (the
    // program woken late once its wait ended).
    void StallAfterAnEmptyLook(microseconds length) { lookStall_ = length; }
    void StallAfterAnEmptyWait(microseconds length) { waitStall_ = length; }
    // Once a read has taken part of a frame, the master stalls right after
    // it next reads the clock: the rest of the frame comes meanwhile.
    void StallAfterTheClockInAFrame(microseconds length) { frameStall_ = length; }
    // The master's clock, with the stall above.
    Clock::time_point ReadClock();
    void PurgeInput() override;
    std::size_t Write(std::span<const std::uint8_t> bytes, milliseconds timeout) override;
    std::size_t Read(std::span<std::uint8_t> buffer, milliseconds timeout) override;

    // --- the log ---
    struct Send {
        Frame frame;
        Clock::time_point start; // the master began to write it
        Clock::time_point end;   // it was on the line whole
        bool heard = false;      // the device took it in
        std::vector<Frame> owed; // frames the device still owed an answer to as it began
    };
    struct Answer {
        Frame request;
        Clock::time_point start;
        Clock::time_point end;
        bool exception = false;
        bool intact = true; // reached the master whole and unspoilt (as far as it was sent)
        bool cut = false;   // a restart stopped it
    };
    struct Execution {
        Frame frame;
        Clock::time_point sentAt; // when the master began the send carried out
        std::size_t answer;       // index in Answers()
    };
    const std::vector<Send>& Sends() const { return sends_; }
    const std::vector<Answer>& Answers() const { return answers_; }
    const std::vector<Execution>& Executions() const { return executions_; }
    // What happened on the line lately, one line a thing, for a failure's
    // report, with the caller's own lines at their times.
    using TraceLine = std::pair<Clock::time_point, std::string>;
    std::vector<std::string> Trace(std::size_t sendsFrom, std::size_t answersFrom, std::vector<TraceLine> lines) const;
    // Milliseconds since the model's start.
    static double Ms(Clock::time_point t);
    static std::string Describe(const Frame& frame);

private:
    struct Pending {
        Frame frame;
        Clock::time_point sentAt;
        Clock::time_point arrivedAt;
        microseconds turnaround{};
        bool replyLost = false;
        int damageAt = -1; // byte of the answer spoilt, -1 none
        std::uint8_t refuseWith = 0;
        std::optional<microseconds> copyAfter;
        bool deaf = false; // nothing else is heard meanwhile
    };
    struct Silence {
        Clock::time_point start;
        Clock::time_point end;
        bool begun = false;
    };
    struct Copy {
        Frame frame;
        Clock::time_point due;
    };
    struct Byte {
        std::uint8_t byte;
        Clock::time_point at; // received whole by the master
    };

    // Runs the device up to `t`: answers begun, restarts.
    void AdvanceTo(Clock::time_point t);
    Clock::time_point NextEvent() const;
    void BeginAnswer(Clock::time_point at);
    // When the next copy goes out: at its time, once the line is free.
    Clock::time_point NextCopyAt() const;
    // The stray byte due now on the line, and when the next one is.
    void SendStray();
    // The babble's byte due at `at`.
    void SendBabbleByte(Clock::time_point at);
    // A byte of line noise at `at`: it spoils what it meets on the line.
    void PutNoise(Clock::time_point at, std::uint8_t byte);
    void SendCopy();
    void ScheduleCopy(const Frame& reply, Clock::time_point answerEnd, std::optional<microseconds> lag);
    // Puts bytes on the line from `at`, one byte time each.
    void Transmit(const Frame& bytes, Clock::time_point at);
    void Restart(Silence& silence);
    bool SilentAt(Clock::time_point t) const;
    void Receive(const Frame& frame, Clock::time_point sentAt, Clock::time_point arrivedAt);
    Frame AnswerTo(const Frame& request, std::uint8_t refuseWith, bool& exception, bool& executed);
    std::vector<Frame> OwedAt(Clock::time_point t) const;
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
    bool Chance(double p) { return p > 0 && Uniform(0, 1) < p; }

    Behaviour b_;
    std::mt19937_64 random_;
    std::function<microseconds(std::size_t)> waitFor_;
    Clock::time_point now_ = Clock::time_point{} + std::chrono::hours(1);
    std::deque<Pending> pending_;
    Clock::time_point freeAt_{}; // the last answer ended
    std::deque<Byte> line_;      // bytes on their way to the master
    std::vector<Silence> silences_;
    struct Babble {
        Clock::time_point next, end;
        microseconds every;
    };
    std::vector<Babble> babbles_;
    Clock::time_point NextBabbleAt() const;
    bool slowNext_ = false;
    std::set<std::pair<std::uint16_t, std::uint16_t>> blocks_;
    std::map<std::size_t, Fate> fates_;
    microseconds lookStall_{};
    microseconds waitStall_{};
    microseconds frameStall_{};
    bool frameStallDue_ = false;
    std::vector<std::uint16_t> regs_;
    int writes_ = 0;
    int collisions_ = 0;
    int restarts_ = 0;
    int copiesSent_ = 0;
    unsigned liveGeneration_ = 0; // of the measured registers' values (liveValues)
    std::mt19937_64 strayRandom_;
    Clock::time_point nextStrayAt_ = Clock::time_point::max();
    std::deque<Clock::time_point> straysAt_; // the latest few began then
    std::deque<Copy> copies_; // by due time
    std::vector<std::pair<Clock::time_point, Clock::time_point>> copiesOnLine_; // the latest few
    std::vector<Send> sends_;
    std::vector<Answer> answers_;
    std::vector<Execution> executions_;
};

} // namespace devicemodel
