#pragma once
// Finds, in what the line brought after a send, the frames that answer owed
// sends: bytes in, frames out, each with the sends it may answer, and closes
// them by the link's rule 2 (comm/OwedSends.h). No time and no port: the
// timed listen around it decides what a frame found means.
#include <cstdint>
#include <span>
#include <vector>

#include "comm/OwedSends.h"

struct FoundFrame {
    std::size_t end = 0; // the frame ends after this many bytes fed in all
    FrameMatch match;    // the owed sends it may answer, looked at before it closed them
    OwedSend closes;     // the oldest of them: the send it closes, with those before it
    OwedSend latest;       // the latest of them
    OwedSend beforeLatest; // the latest but one of them, where there are two
};

class ReplyScanner {
public:
    explicit ReplyScanner(OwedSends& owed) : owed_(owed) {}

    // Adds bytes; the frames that end in them, in the order they ended.
    std::vector<FoundFrame> Feed(std::span<const std::uint8_t> bytes);

    // What came lately: at least the last frame's worth.
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    // Bytes fed in all, those dropped as too old to end a frame among them.
    std::size_t Fed() const { return dropped_ + bytes_.size(); }
    // What came after the last frame found.
    std::span<const std::uint8_t> Rest() const { return std::span(bytes_).subspan(from_); }
    // Whether the last frame found ends all that came.
    bool EndsInFrame() const { return found_ && from_ == bytes_.size(); }
    // Whether `frame`, found earlier, still ends all that came.
    bool EndsIn(const FoundFrame& frame) const { return frame.end == Fed(); }

private:
    OwedSends& owed_;
    std::vector<std::uint8_t> bytes_;
    std::size_t from_ = 0; // bytes before it belong to a frame already found
    std::size_t dropped_ = 0;
    bool found_ = false;
};
