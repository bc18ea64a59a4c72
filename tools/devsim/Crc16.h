#pragma once
// CRC-16 of Modbus RTU frames (reflected polynomial 0xA001, start 0xFFFF),
// the simulator's own, so that it never checks the master with the master's code.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace devsim {

std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

// Appends the CRC, low byte first, as the wire carries it.
void AppendCrc(std::vector<std::uint8_t>& frame);

// True when the frame's last two bytes are the CRC of the bytes before them.
bool HasValidCrc(std::span<const std::uint8_t> frame);

} // namespace devsim
