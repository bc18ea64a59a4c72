/*
 * Computes the frame CRC byte by byte from two compile-time tables; AppendModbusCrc and
 * HasValidModbusCrc both build on it and must agree on the byte order.
 */
#include "comm/ModbusCrc.h"

#include <array>

namespace {

// The pair of byte tables of the classic table-driven Modbus CRC, built once
// from the polynomial rather than typed in.
struct CrcTables {
    std::array<std::uint8_t, 256> high{};
    std::array<std::uint8_t, 256> low{};

    constexpr CrcTables()
    {
        // Entry i is the CRC register after shifting i out bit by bit: i = 1 ends as 0xC0C1, so
        // low[1] is 0xC1 and high[1] is 0xC0.
        for (unsigned i = 0; i < 256; ++i) {
            unsigned crc = i;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1u) ? (crc >> 1) ^ 0xA001u : crc >> 1;
            low[i] = static_cast<std::uint8_t>(crc & 0xFF);
            high[i] = static_cast<std::uint8_t>(crc >> 8);
        }
    }
};

constexpr CrcTables kTables;

} // namespace

std::uint16_t CalcModbusCrc(const std::uint8_t* bytes, std::size_t count)
{
    std::uint8_t crcLow = 0xFF;
    std::uint8_t crcHigh = 0xFF;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t index = crcLow ^ bytes[i];
        // Uses the old crcHigh, so it must come before the next line: a single 0x00 byte has index
        // 0xFF and gives 0x40BF.
        crcLow = crcHigh ^ kTables.low[index];
        crcHigh = kTables.high[index];
    }
    return static_cast<std::uint16_t>(crcHigh << 8 | crcLow);
}

std::uint16_t CalcModbusCrc(std::span<const std::uint8_t> bytes)
{
    return CalcModbusCrc(bytes.data(), bytes.size());
}

void AppendModbusCrc(std::uint8_t* bytes, std::size_t count)
{
    const std::uint16_t crc = CalcModbusCrc(bytes, count);
    bytes[count] = static_cast<std::uint8_t>(crc & 0xFF);
    bytes[count + 1] = static_cast<std::uint8_t>(crc >> 8);
}

bool HasValidModbusCrc(std::span<const std::uint8_t> frame)
{
    // Keeps the subtraction below from wrapping around.
    if (frame.size() < 2)
        return false;
    const std::size_t n = frame.size() - 2;
    const std::uint16_t crc = CalcModbusCrc(frame.data(), n);
    return frame[n] == (crc & 0xFF) && frame[n + 1] == (crc >> 8);
}
