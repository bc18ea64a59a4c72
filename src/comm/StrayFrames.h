#pragma once
// Bytes that no owed send's answer takes in, and whether they show answers
// that no request drew. The one place that decides it: every listen, and the
// bytes found waiting at a send, ask here.
//
// What the line carries besides the answers is told apart first:
//  - our own frames heard back: a two-wire adapter without echo suppression
//    hears every request it sends, at once, before the reply. The echo of a
//    read of registers 768-1023 is itself a sound frame of the device's (its
//    start's high byte reads as a byte count of 3), so echoes are taken out
//    before frames are looked for;
//  - noise: zero and 0xFF bytes (a driver that switches on an unbiased or
//    badly terminated line), one or two stray bytes of any value, and a
//    short burst of random bytes that is no part of a frame of the device's.
// What is left is the device's kind of frame (its address, a function the
// link uses, a sound CRC), whole or its head, or a fragment of one. A second
// device at the address, or a repeater that repeats what it hears, sends
// whole frames; a copy that our next send cut short leaves its head waiting,
// or its tail ahead of that send's answer. That tail is the tail of a frame
// the link has heard already (a repeater repeats the answers the link heard,
// a second device the same values each time), or it holds the head of a
// frame of the device's that runs to its end; random bytes are neither.
#include <cstdint>
#include <span>
#include <vector>

// Ordered by what they tell: the bytes are of the latest kind any of them is.
enum class StrayKind {
    Nothing,
    Noise,
    Echo,     // our own frames, with noise at most besides
    Fragment, // a frame's fragment: ends as a frame heard lately, or holds a head that runs to its end
    Head,     // begins as a frame of the device does, after noise at most
    Frame,    // a whole frame of the device lies among them
};

// Where the bytes were found.
enum class StrayPlace {
    // Waiting at a send while nothing is owed: the last answer was taken
    // whole with silence behind it, so what came since begins a frame.
    Waiting,
    // After a send made while nothing was owed, before the frame that
    // answers it: nothing else was due. A copy cut short by this send
    // collides with it, and the device, not having heard it, leaves its
    // place to the next copy: what came first is all that tells.
    AfterInStepSend,
    // Anywhere else: before or after frames of owed sends, or in a listen
    // that awaits nothing. An answer spoilt on the way begins as a frame
    // does: only a whole frame tells here.
    AmongAnswers,
};

// `ours`: the frames we sent that may be heard back (the latest request, and
// every owed send's). `heard`: frames of the device's heard lately, or their
// tails (the latest few bytes of each are enough), which a copy repeats.
StrayKind ClassifyStrays(std::uint8_t slave, std::span<const std::uint8_t> bytes,
                         std::span<const std::vector<std::uint8_t>> ours,
                         std::span<const std::vector<std::uint8_t>> heard = {});

// Of each frame heard, the last bytes a caller keeps for `heard`: more than
// ClassifyStrays looks at.
inline constexpr std::size_t kHeardTailBytes = 16;
// A burst of fewer bytes than this, with quiet around it, is too short to be
// a frame or a frame's part that holds the line: the line is free around it.
inline constexpr std::size_t kShortestFrameBytes = 4;

// Whether bytes of `kind` found at `place` show that the line carries
// answers no request drew.
bool ShowsUndrawnAnswers(StrayKind kind, StrayPlace place);

// Whether the first `early` of `bytes`, on the line before any answer to a
// send made in step could begin, with no frame of that send's answer behind
// them, show answers no request drew: the device did not hear the send
// (it met them), so more of them than noise holds (besides our own frames
// heard back, zero and 0xFF bytes) were a frame that no request drew,
// whatever its tail: its head was lost, and a live device's answer carries
// values and a CRC the link never heard.
bool ShowsFrameCutBeforeAnyAnswer(std::span<const std::uint8_t> bytes, std::size_t early,
                                  std::span<const std::vector<std::uint8_t>> ours);

// How many bytes are still to come of a frame of the device that began among
// `bytes` (behind noise, our own frames or whole frames at most) and has not
// ended by their end, by the length its head tells; 0 when none is under way.
std::size_t FrameBytesToCome(std::uint8_t slave, std::span<const std::uint8_t> bytes,
                             std::span<const std::vector<std::uint8_t>> ours);
