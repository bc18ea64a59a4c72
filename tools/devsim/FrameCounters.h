#pragma once
// What the simulator saw and did, for tests to check.
#include <cstdint>
#include <map>

namespace devsim {

struct FrameCounters {
    std::uint64_t frames = 0;          // whole frames with a good CRC, any address
    std::uint64_t badCrcFrames = 0;    // whole frames whose CRC was wrong (ignored)
    std::uint64_t droppedBytes = 0;    // bytes of frames cut short by a silence, and of floods with no frame
    std::uint64_t forOtherSlaves = 0;  // good frames for another address (ignored)
    std::uint64_t broadcasts = 0;      // good frames to address 0 (served, never answered)
    std::uint64_t served = 0;          // requests for this slave that were served
    std::uint64_t exceptions = 0;      // exception replies, injected ones included
    std::uint64_t replies = 0;         // replies put on the line (faulty ones included)
    std::uint64_t faults = 0;          // requests that got an injected fault
    std::uint64_t linkChanges = 0;     // written link parameters applied after a reply
    std::uint64_t handled = 0;         // requests for this slave handled to the end (reply sent, link applied)
    std::map<std::uint8_t, std::uint64_t> byFunction; // requests for this slave by function code
};

} // namespace devsim
