#pragma once
// How the four bytes of a two-register value travel. A float follows the
// device's "FloatByteOrder" mode; a 32-bit integer always travels as mode 1
// (low register first, each register high byte first). Whatever the mode, the
// plan keeps the low word in the first value word and the high word in the second.
#include <array>
#include <cstdint>

using FloatByteOrderMode = std::uint8_t;

enum : FloatByteOrderMode {
    FLOAT_ORDER_3210 = 0,
    FLOAT_ORDER_1032 = 1, // the default
    FLOAT_ORDER_2301 = 2,
    FLOAT_ORDER_0123 = 3,
};
constexpr FloatByteOrderMode kDefaultFloatByteOrder = FLOAT_ORDER_1032;

constexpr bool IsValidFloatByteOrder(unsigned mode) { return mode <= FLOAT_ORDER_0123; }

struct WordPair {
    std::uint16_t low = 0;  // B1 B0
    std::uint16_t high = 0; // B3 B2
};

// Four data bytes as they came off the wire into the two value words. A mode
// above 3 is taken as the default.
WordPair DecodeFourBytes(const std::uint8_t* wire, FloatByteOrderMode mode);
// The inverse: the two value words as four bytes in wire order.
std::array<std::uint8_t, 4> EncodeFourBytes(WordPair words, FloatByteOrderMode mode);
