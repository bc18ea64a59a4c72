/*
 * Collects bytes in a buffer and cuts frames off its front as soon as their length is known and
 * reached. Feed handles frames of known functions, OnSilence those of unknown ones, and the
 * discarding state set by Discard lasts until OnSilence clears it. The CRC is not checked here, so
 * the caller must do that.
 */
#include "RtuFramer.h"

namespace devsim {

std::optional<std::size_t> ExpectedRequestLength(std::span<const std::uint8_t> head)
{
    if (head.size() < 2)
        return 0;
    auto needs = [&](std::size_t index, std::size_t fixed) -> std::optional<std::size_t> {
        if (head.size() <= index)
            return 0;
        return fixed + head[index];
    };
    switch (head[1]) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        return 8; // address, function, two 16-bit fields, CRC
    case 15: case 16:
        // With 4 data bytes the frame is 7 bytes up to the byte count, 4 of data and 2 of CRC: 9 +
        // 4 = 13.
        return needs(6, 9); // ... byte count, data, CRC
    case 20: case 21:
        return needs(2, 5); // address, function, byte count, data, CRC
    case 0xAC:
        return needs(3, 6); // address, function, sub-command, data length, data, CRC
    case 0xAF:
        return 5; // address, function, one argument byte, CRC
    default:
        return std::nullopt;
    }
}

std::vector<std::vector<std::uint8_t>> RtuFramer::Feed(std::span<const std::uint8_t> bytes)
{
    if (discarding_) {
        dropped_ += bytes.size();
        return {};
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    std::vector<std::vector<std::uint8_t>> frames;
    // One chunk can complete several frames, so the loop runs until the rest is too short or has
    // no known length.
    for (;;) {
        const auto expected = ExpectedRequestLength(buffer_);
        // A byte count of 250 for function 16 would need 259 bytes, so waiting for the rest is
        // pointless.
        if (expected && *expected > kMaxFrameBytes) {
            Discard(); // a count that no frame can carry
            break;
        }
        if (!expected || *expected == 0 || buffer_.size() < *expected)
            break;
        frames.emplace_back(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(*expected));
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(*expected));
    }
    // Only a function of unknown length gets here with so many bytes; a known one waits for at
    // most kMaxFrameBytes.
    if (buffer_.size() > kMaxFrameBytes)
        Discard();
    return frames;
}

void RtuFramer::Discard()
{
    dropped_ += buffer_.size();
    buffer_.clear();
    discarding_ = true;
}

std::optional<std::vector<std::uint8_t>> RtuFramer::OnSilence()
{
    discarding_ = false;
    if (buffer_.empty())
        return std::nullopt;
    std::vector<std::uint8_t> frame;
    frame.swap(buffer_);
    // The length 0 also counts as a value, so a lone stray byte is dropped here too.
    if (ExpectedRequestLength(frame).has_value()) {
        dropped_ += frame.size();
        return std::nullopt;
    }
    return frame;
}

} // namespace devsim
