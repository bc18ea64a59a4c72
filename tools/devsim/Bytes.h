#pragma once
// Big-endian 16-bit fields of Modbus frames.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace devsim {

inline std::uint16_t Be16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

inline void PutBe16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// A reply made of a few header bytes and a block of data.
inline std::vector<std::uint8_t> Joined(std::initializer_list<std::uint8_t> head, std::span<const std::uint8_t> tail)
{
    std::vector<std::uint8_t> out(head.size() + tail.size());
    std::copy(head.begin(), head.end(), out.begin());
    std::copy(tail.begin(), tail.end(), out.begin() + static_cast<std::ptrdiff_t>(head.size()));
    return out;
}

} // namespace devsim
