#include "comm/StrayFrames.h"

#include <algorithm>
#include <cstdint>

#include "comm/CommunicationPlan.h"
#include "comm/ModbusCrc.h"
#include "comm/ModbusFrames.h"

namespace {

// The shortest frame (the DSP reset's answer: address, function, CRC).
constexpr std::size_t kShortestFrame = 4;
constexpr std::uint8_t kExceptionBit = 0x80;

// The length a frame of the device starting at `at` has by its own bytes: 0
// when it is not one of the link's functions, SIZE_MAX when its length is
// not told by its head (a DSP exchange's).
std::size_t FrameLength(std::span<const std::uint8_t> bytes, std::size_t at)
{
    const std::uint8_t function = bytes[at + 1];
    switch (function) {
    case CMD_READ_REGISTERS:
    case CMD_READ_FILE_RECORD:
    case CMD_WRITE_FILE_RECORD: return 5 + std::size_t{bytes[at + 2]};
    case CMD_WRITE_REGISTERS: return 8;
    case CMD_DSP_RESET: return kShortestFrame;
    case CMD_DSP: return SIZE_MAX; // its refusal too carries this code
    case CMD_READ_REGISTERS | kExceptionBit:
    case CMD_WRITE_REGISTERS | kExceptionBit:
    case CMD_READ_FILE_RECORD | kExceptionBit:
    case CMD_WRITE_FILE_RECORD | kExceptionBit: return 5;
    default: return 0;
    }
}

// The CRC carried one byte at a time: every end of a frame from one start is
// looked at in one pass.
std::uint16_t Carry(std::uint16_t crc, std::uint8_t byte)
{
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc & 1u) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u) : static_cast<std::uint16_t>(crc >> 1);
    return crc;
}

} // namespace

bool BeginsFrameOf(std::uint8_t slave, std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == slave && FrameLength(bytes, 0) != 0;
}

bool HoldsFrameOf(std::uint8_t slave, std::span<const std::uint8_t> bytes)
{
    for (std::size_t start = 0; start + kShortestFrame <= bytes.size(); ++start) {
        if (bytes[start] != slave)
            continue;
        const std::size_t length = FrameLength(bytes, start);
        if (length == 0)
            continue;
        if (length != SIZE_MAX) {
            if (start + length <= bytes.size() && HasValidModbusCrc(bytes.subspan(start, length)))
                return true;
            continue;
        }
        const std::size_t last = std::min(bytes.size(), start + kFrameBytes);
        std::uint16_t crc = 0xFFFF;
        for (std::size_t end = start; end + 2 <= last; ++end) {
            // crc covers bytes [start, end): do the next two carry it?
            if (end - start + 2 >= kShortestFrame && bytes[end] == (crc & 0xFF) && bytes[end + 1] == (crc >> 8))
                return true;
            crc = Carry(crc, bytes[end]);
        }
    }
    return false;
}
