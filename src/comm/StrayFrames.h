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
//    badly terminated line), and one or two stray bytes of any value.
// What is left is the device's kind of frame (its address, a function the
// link uses, a sound CRC), whole or its head, or a fragment: bytes that are
// neither. A second device at the address, or a repeater that repeats what
// it hears, sends whole frames; a copy that our next send cut short leaves
// its head waiting, or its tail ahead of that send's answer.
#include <cstdint>
#include <span>
#include <vector>

// Ordered by what they tell: the bytes are of the latest kind any of them is.
enum class StrayKind {
    Nothing,
    Noise,
    Echo,     // our own frames, with noise at most besides
    Fragment, // three or more bytes, neither noise nor echo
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
// every owed send's).
StrayKind ClassifyStrays(std::uint8_t slave, std::span<const std::uint8_t> bytes,
                         std::span<const std::vector<std::uint8_t>> ours);

// Whether bytes of `kind` found at `place` show that the line carries
// answers no request drew.
bool ShowsUndrawnAnswers(StrayKind kind, StrayPlace place);
