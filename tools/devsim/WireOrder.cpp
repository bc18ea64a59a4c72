/*
 * Converts 32-bit values to and from their four wire bytes. Both directions use the same table
 * row, and each row holds every byte number once, so decoding in the mode of the encoding gives
 * the value back.
 */
#include "WireOrder.h"

namespace devsim {
namespace {

// For each mode, which byte (3 = most significant) goes at each wire position.
constexpr std::uint8_t kOrder[4][4] = {
    {3, 2, 1, 0},
    {1, 0, 3, 2},
    {2, 3, 0, 1},
    {0, 1, 2, 3},
};

const std::uint8_t* OrderOf(std::uint8_t mode)
{
    return kOrder[mode < 4 ? mode : kInt32WireMode];
}

} // namespace

std::array<std::uint8_t, 4> EncodeWire32(std::uint32_t value, std::uint8_t mode)
{
    const std::uint8_t* order = OrderOf(mode);
    std::array<std::uint8_t, 4> wire{};
    // In mode 1, 0x12345678 goes out as 56 78 12 34.
    for (int i = 0; i < 4; ++i)
        wire[i] = static_cast<std::uint8_t>(value >> (8 * order[i]));
    return wire;
}

std::uint32_t DecodeWire32(const std::uint8_t* bytes, std::uint8_t mode)
{
    const std::uint8_t* order = OrderOf(mode);
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[i]) << (8 * order[i]);
    return value;
}

} // namespace devsim
