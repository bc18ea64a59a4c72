#pragma once
// The built-in event sets: for every description-set key, the device's event
// and notice texts in four lists by event type. Static data, never changed.
#include <cstddef>
#include <cstdint>

// One event as the tables hold it. The texts are UTF-8 and exactly twelve
// characters long, padded with spaces on the right, as the device display
// shows them.
struct tEventStaticRecord {
    std::uint32_t number;
    const char* ruText;
    const char* enText;
};

struct tEventStaticList {
    const tEventStaticRecord* records;
    std::uint32_t count;
};

inline constexpr std::size_t kEventTypeCount = 4;

// Lists in the order of the type codes 0x80, 0x40, 0x20, 0x10.
struct tEventTableSet {
    tEventStaticList lists[kEventTypeCount];
};

inline constexpr std::size_t kEventSetCount = 10;

// Index k - 1 holds the set of description-set key k.
extern const tEventTableSet BuiltInEventSets[kEventSetCount];
