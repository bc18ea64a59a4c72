#pragma once
// Cuts the received byte stream into request frames. On a wire a frame ends at
// a silence of 3.5 character times; a pseudo-terminal has no wire time, so a
// frame of a known function also ends as soon as its expected length is in.
// No frame is longer than 256 bytes: bytes that grow past that without making
// a frame are dropped, and so is everything after them until the line falls
// silent, as a device with a fixed receive buffer does. A flood of bytes
// therefore never grows the buffer, and serving goes on after it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace devsim {

// Length of a whole request frame (CRC included) from its first bytes:
// 0 while more bytes are needed to tell, nullopt for a function whose length
// is unknown (such a frame ends only at a silence).
std::optional<std::size_t> ExpectedRequestLength(std::span<const std::uint8_t> head);

class RtuFramer {
public:
    // Adds received bytes; returns every frame they complete, in order.
    std::vector<std::vector<std::uint8_t>> Feed(std::span<const std::uint8_t> bytes);
    // The line fell silent: a frame of unknown length ends here; an incomplete
    // frame of known length is broken and dropped (counted in DroppedBytes).
    std::optional<std::vector<std::uint8_t>> OnSilence();

    // Also while dropping: the silence that ends it is still to come.
    bool HasPartialFrame() const { return !buffer_.empty() || discarding_; }
    std::size_t BufferedBytes() const { return buffer_.size(); }
    std::size_t DroppedBytes() const { return dropped_; }

    static constexpr std::size_t kMaxFrameBytes = 256;

private:
    // Drops what is buffered and what comes until the next silence.
    void Discard();

    std::vector<std::uint8_t> buffer_;
    std::size_t dropped_ = 0;
    bool discarding_ = false; // until the next silence
};

} // namespace devsim
