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

// Whether `bytes` begin as a frame of `slave` does.
bool BeginsFrameOf(std::uint8_t slave, std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == slave && FrameLength(bytes, 0) != 0;
}

// Whether a whole frame of `slave` lies anywhere in `bytes`.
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

// Stray bytes of any value that noise may hold besides zero and 0xFF bytes.
constexpr std::size_t kStrayNoiseBytes = 2;

bool IsNoiseByte(std::uint8_t b) { return b == 0x00 || b == 0xFF; }

// Bytes with no echo among them.
StrayKind ClassifyStretch(std::uint8_t slave, std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return StrayKind::Nothing;
    if (HoldsFrameOf(slave, bytes))
        return StrayKind::Frame;
    // Stray bytes of any value seen so far: beyond two, what follows is no
    // head behind noise, and the whole is no noise.
    std::size_t strays = 0;
    for (std::size_t from = 0; from < bytes.size() && strays <= kStrayNoiseBytes; ++from) {
        if (BeginsFrameOf(slave, bytes.subspan(from)))
            return StrayKind::Head;
        strays += IsNoiseByte(bytes[from]) ? 0 : 1;
    }
    return strays <= kStrayNoiseBytes ? StrayKind::Noise : StrayKind::Fragment;
}

// The length of a frame of ours that begins at `at`, 0 when none does.
std::size_t EchoAt(std::span<const std::uint8_t> bytes, std::size_t at, std::span<const std::vector<std::uint8_t>> ours)
{
    for (const std::vector<std::uint8_t>& frame : ours)
        if (!frame.empty() && at + frame.size() <= bytes.size() &&
            std::equal(frame.begin(), frame.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at)))
            return frame.size();
    return 0;
}

} // namespace

StrayKind ClassifyStrays(std::uint8_t slave, std::span<const std::uint8_t> bytes,
                         std::span<const std::vector<std::uint8_t>> ours)
{
    // Echoes first: the stretches between them are looked at each alone.
    StrayKind kind = StrayKind::Nothing;
    std::size_t stretch = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t echo = EchoAt(bytes, at, ours);
        if (echo == 0) {
            ++at;
            continue;
        }
        kind = std::max({kind, StrayKind::Echo, ClassifyStretch(slave, bytes.subspan(stretch, at - stretch))});
        at += echo;
        stretch = at;
    }
    return std::max(kind, ClassifyStretch(slave, bytes.subspan(stretch)));
}

bool ShowsUndrawnAnswers(StrayKind kind, StrayPlace place)
{
    switch (kind) {
    case StrayKind::Frame: return true;
    case StrayKind::Head: return place != StrayPlace::AmongAnswers;
    case StrayKind::Fragment: return place == StrayPlace::AfterInStepSend;
    default: return false;
    }
}
