#pragma once
// CRC-16 of the Modbus RTU frames: reflected polynomial 0xA001, start 0xFFFF,
// no final exclusive-or; the value of "123456789" is 0x4B37. On the wire it
// travels low byte first.
#include <cstdint>
#include <span>

std::uint16_t CalcModbusCrc(std::span<const std::uint8_t> bytes);
std::uint16_t CalcModbusCrc(const std::uint8_t* bytes, std::size_t count);

// Appends the CRC of bytes[0, count) at bytes[count] and bytes[count + 1].
void AppendModbusCrc(std::uint8_t* bytes, std::size_t count);

// True when the last two of `frame` are the CRC of the bytes before them.
bool HasValidModbusCrc(std::span<const std::uint8_t> frame);
