#include "comm/StrayFrames.h"

#include <algorithm>
#include <cstdint>

#include "comm/CommunicationPlan.h"
#include "comm/ModbusCrc.h"
#include "comm/ModbusFrames.h"

namespace {

// The shortest frame (the DSP reset's answer: address, function, CRC).
constexpr std::size_t kShortestFrame = kShortestFrameBytes;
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

// Stray bytes of any value that noise may hold besides zero and 0xFF bytes,
// whatever else they are.
constexpr std::size_t kStrayNoiseBytes = 2;
// The least of a frame heard lately that a copy's tail must end with: more
// than noise's stray bytes, and past the CRC, so that random bytes match by
// chance once in millions.
constexpr std::size_t kTailMatched = kStrayNoiseBytes + 1;
constexpr std::uint8_t kLastExceptionCode = 11;
constexpr std::uint8_t kMostReadBytes = 250; // 125 registers

bool IsNoiseByte(std::uint8_t b) { return b == 0x00 || b == 0xFF; }

// Whether more stray bytes than noise holds came behind the end of the frame
// whose head begins at `from`, by the length the head tells.
bool StraysBehind(std::span<const std::uint8_t> bytes, std::size_t from)
{
    const std::size_t length = FrameLength(bytes, from);
    if (length == SIZE_MAX || length >= bytes.size() - from)
        return false;
    const auto behind = bytes.subspan(from + length);
    return static_cast<std::size_t>(std::count_if(behind.begin(), behind.end(), [](std::uint8_t b) {
               return !IsNoiseByte(b);
           })) > kStrayNoiseBytes;
}

// Whether `bytes` end as one of `heard` ends, by kTailMatched bytes at least:
// the tail of a copy of a frame the link heard, which our send cut short.
bool EndsAsHeard(std::span<const std::uint8_t> bytes, std::span<const std::vector<std::uint8_t>> heard)
{
    if (bytes.size() < kTailMatched)
        return false;
    const auto tail = bytes.last(kTailMatched);
    return std::any_of(heard.begin(), heard.end(), [&](const std::vector<std::uint8_t>& frame) {
        return frame.size() >= kTailMatched && std::equal(tail.begin(), tail.end(), frame.end() - kTailMatched);
    });
}

// Whether a frame of `slave` begins among `bytes` whose head is the device's
// shape (a function the link uses, a byte count that reads can give, an
// exception code) and that runs at least to their end: the copy of an answer
// never heard whole, its CRC spoilt where it met the line's next frame.
bool HoldsHeadToTheEnd(std::uint8_t slave, std::span<const std::uint8_t> bytes)
{
    for (std::size_t from = 0; from + 3 <= bytes.size(); ++from) {
        if (bytes[from] != slave)
            continue;
        const std::uint8_t function = bytes[from + 1];
        const std::uint8_t third = bytes[from + 2];
        const std::size_t length = FrameLength(bytes, from);
        if (length == 0 || length < bytes.size() - from)
            continue;
        if (function == CMD_READ_REGISTERS && (third == 0 || third % 2 != 0 || third > kMostReadBytes))
            continue;
        const bool refusal = length == 5 && function != CMD_READ_REGISTERS && function != CMD_READ_FILE_RECORD &&
                             function != CMD_WRITE_FILE_RECORD;
        if (refusal && (third == 0 || third > kLastExceptionCode))
            continue;
        return true;
    }
    return false;
}

// Bytes with no echo among them.
StrayKind ClassifyStretch(std::uint8_t slave, std::span<const std::uint8_t> bytes,
                          std::span<const std::vector<std::uint8_t>> heard)
{
    if (bytes.empty())
        return StrayKind::Nothing;
    if (HoldsFrameOf(slave, bytes))
        return StrayKind::Frame;
    // Stray bytes of any value seen so far: beyond two, what follows is no
    // head behind noise.
    std::size_t strays = 0;
    for (std::size_t from = 0; from < bytes.size() && strays <= kStrayNoiseBytes; ++from) {
        // A head with more stray bytes behind its frame's end (by the length
        // it tells) than noise holds is no frame's: stray bytes gathered on
        // a quiet line begin so now and then.
        if (BeginsFrameOf(slave, bytes.subspan(from)) && !StraysBehind(bytes, from))
            return StrayKind::Head;
        strays += IsNoiseByte(bytes[from]) ? 0 : 1;
    }
    // More stray bytes than noise alone holds are a burst of line noise,
    // unless they are what a copy that our send cut short leaves.
    if (strays > kStrayNoiseBytes && (EndsAsHeard(bytes, heard) || HoldsHeadToTheEnd(slave, bytes)))
        return StrayKind::Fragment;
    return StrayKind::Noise;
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
                         std::span<const std::vector<std::uint8_t>> ours,
                         std::span<const std::vector<std::uint8_t>> heard)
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
        kind = std::max({kind, StrayKind::Echo, ClassifyStretch(slave, bytes.subspan(stretch, at - stretch), heard)});
        at += echo;
        stretch = at;
    }
    return std::max(kind, ClassifyStretch(slave, bytes.subspan(stretch), heard));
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

bool ShowsFrameCutBeforeAnyAnswer(std::span<const std::uint8_t> bytes, std::size_t early,
                                  std::span<const std::vector<std::uint8_t>> ours)
{
    // An echo that began among the early bytes may run past them: the read
    // that timed them took as many bytes as an answer has.
    std::size_t strays = 0;
    for (std::size_t at = 0; at < std::min(early, bytes.size());) {
        if (const std::size_t echo = EchoAt(bytes, at, ours); echo != 0) {
            at += echo;
            continue;
        }
        strays += IsNoiseByte(bytes[at]) ? 0 : 1;
        ++at;
    }
    return strays > kStrayNoiseBytes;
}

std::size_t FrameBytesToCome(std::uint8_t slave, std::span<const std::uint8_t> bytes,
                             std::span<const std::vector<std::uint8_t>> ours)
{
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t echo = EchoAt(bytes, at, ours); echo != 0) {
            at += echo;
            continue;
        }
        const std::span<const std::uint8_t> rest = bytes.subspan(at);
        // Too few bytes yet to tell a length: the quiet between bytes holds the listen.
        if (rest.size() < 3 || !BeginsFrameOf(slave, rest)) {
            ++at;
            continue;
        }
        const std::size_t length = FrameLength(bytes, at);
        if (length == SIZE_MAX || length > kFrameBytes) {
            ++at;
            continue;
        }
        if (length > rest.size())
            return length - rest.size();
        at += length;
    }
    return 0;
}
