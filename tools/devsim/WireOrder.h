#pragma once
// How a two-register value travels. Write its bytes B3 (most significant) to B0:
// a float goes in the order that "FloatByteOrder" selects, a 32-bit integer
// always low register first, each register high byte first.
//   mode 0: B3 B2 B1 B0    mode 1: B1 B0 B3 B2 (default)
//   mode 2: B2 B3 B0 B1    mode 3: B0 B1 B2 B3
#include <array>
#include <cstdint>

namespace devsim {

constexpr std::uint8_t kInt32WireMode = 1;

std::array<std::uint8_t, 4> EncodeWire32(std::uint32_t value, std::uint8_t mode);
std::uint32_t DecodeWire32(const std::uint8_t* bytes, std::uint8_t mode);

} // namespace devsim
