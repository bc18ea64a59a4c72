#include "comm/ReplyScanner.h"

#include "comm/ModbusFrames.h"

std::vector<FoundFrame> ReplyScanner::Feed(std::span<const std::uint8_t> bytes)
{
    std::vector<FoundFrame> frames;
    for (const std::uint8_t b : bytes) {
        bytes_.push_back(b);
        // Every end is looked at as it comes: a frame may end at any byte.
        const std::optional<FrameMatch> match = owed_.Match(bytes_, from_);
        if (match) {
            const OwedSend* before = match->beforeLatest != 0 ? owed_.Find(match->beforeLatest) : nullptr;
            frames.push_back({Fed(), *match, *owed_.Find(match->oldest), *owed_.Find(match->latest),
                              before ? *before : OwedSend{}});
            owed_.CloseThrough(match->oldest);
            from_ = bytes_.size();
            found_ = true;
        } else if (bytes_.size() > 4 * kFrameBytes) {
            // Only the last frame's worth can still end a frame.
            const std::size_t drop = bytes_.size() - kFrameBytes;
            bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(drop));
            from_ = from_ > drop ? from_ - drop : 0;
            dropped_ += drop;
        }
    }
    return frames;
}
