/*
 * Converts between wire bytes and value words through one position table, so that decoding and
 * encoding stay inverses of each other.
 */
#include "comm/FloatByteOrder.h"

namespace {

// For each mode, the wire position of the value's bytes B0, B1, B2 and B3
// (B3 the most significant).
constexpr std::uint8_t kWirePosition[4][4] = {
    {3, 2, 1, 0}, // "3-2-1-0"
    {1, 0, 3, 2}, // "1-0-3-2"
    {2, 3, 0, 1}, // "2-3-0-1"
    {0, 1, 2, 3}, // "0-1-2-3"
};

const std::uint8_t* PositionsOf(FloatByteOrderMode mode)
{
    // An invalid mode must not index the table, which has four rows only.
    return kWirePosition[IsValidFloatByteOrder(mode) ? mode : kDefaultFloatByteOrder];
}

} // namespace

WordPair DecodeFourBytes(const std::uint8_t* wire, FloatByteOrderMode mode)
{
    const std::uint8_t* at = PositionsOf(mode);
    WordPair words;
    // With mode 1, wire bytes 56 78 12 34 (hex) give low 0x5678 and high 0x1234.
    words.low = static_cast<std::uint16_t>(wire[at[1]] << 8 | wire[at[0]]);
    words.high = static_cast<std::uint16_t>(wire[at[3]] << 8 | wire[at[2]]);
    return words;
}

std::array<std::uint8_t, 4> EncodeFourBytes(WordPair words, FloatByteOrderMode mode)
{
    const std::uint8_t* at = PositionsOf(mode);
    std::array<std::uint8_t, 4> wire{};
    // The same positions now say where each byte goes: in mode 0, low 0x5678 and high 0x1234
    // become 12 34 56 78.
    wire[at[0]] = static_cast<std::uint8_t>(words.low & 0xFF);
    wire[at[1]] = static_cast<std::uint8_t>(words.low >> 8);
    wire[at[2]] = static_cast<std::uint8_t>(words.high & 0xFF);
    wire[at[3]] = static_cast<std::uint8_t>(words.high >> 8);
    return wire;
}
