/*
 * Reads or writes one record of a recorded signal. Both functions check the PDU's framing, then
 * Locate validates the sub-request and returns a span over the signal's own storage, so a write
 * changes the signal in place.
 */
#include "FileRecordService.h"

#include <algorithm>

#include "Bytes.h"
#include "FlowmeterModel.h"
#include "ModbusException.h"

namespace devsim {
namespace {

constexpr std::uint8_t kReferenceType = 6;
// 124 words are 248 bytes, 252 with the four bytes before them; one more word would pass the
// 253-byte PDU limit.
constexpr std::uint16_t kMaxReadWords = 124;
// 122 words are 244 bytes, which with the nine bytes before them make exactly 253.
constexpr std::uint16_t kMaxWriteWords = 122;

struct RecordRef {
    std::span<std::uint8_t> bytes; // the record's bytes inside the signal
};

// One sub-request: reference type, file, record, length at `at` in the PDU.
RecordRef Locate(FlowmeterModel& model, std::span<const std::uint8_t> pdu, std::size_t at, std::uint16_t maxWords)
{
    // Reads seven bytes from `at` on, so callers must first check that the PDU has them.
    if (pdu[at] != kReferenceType)
        throw ModbusException{kIllegalAddress};
    const std::uint16_t file = Be16(pdu, at + 1);
    const std::uint32_t record = Be16(pdu, at + 3);
    const std::uint32_t words = Be16(pdu, at + 5);
    if (words == 0 || words > maxWords)
        throw ModbusException{kIllegalValue};
    // Both terms come from 16-bit fields, so the 32-bit sum cannot overflow.
    if (file < 1 || file > 4 || 2 * (record + words) > SignalBank::kBytes)
        throw ModbusException{kIllegalAddress};
    auto signal = model.Signals().Buffer(file - 1u);
    // Record 100 with 10 words is the 20 bytes from offset 200.
    return {std::span<std::uint8_t>(signal.data() + 2 * record, 2 * words)};
}

} // namespace

std::vector<std::uint8_t> ReadFileRecord(FlowmeterModel& model, std::span<const std::uint8_t> pdu)
{
    // One sub-request only: byte count 7.
    if (pdu.size() != 9 || pdu[1] != 7)
        throw ModbusException{kIllegalValue};
    const RecordRef ref = Locate(model, pdu, 2, kMaxReadWords);
    const auto dataLength = static_cast<std::uint8_t>(ref.bytes.size());
    // The lengths nest: for 8 data bytes the inner one is 9 (type and data) and the outer one 10
    // (inner length as well).
    return Joined({pdu[0], static_cast<std::uint8_t>(dataLength + 2), static_cast<std::uint8_t>(dataLength + 1),
                   kReferenceType},
                  ref.bytes);
}

std::vector<std::uint8_t> WriteFileRecord(FlowmeterModel& model, std::span<const std::uint8_t> pdu)
{
    if (pdu.size() < 9 || pdu.size() != 2u + pdu[1])
        throw ModbusException{kIllegalValue};
    const RecordRef ref = Locate(model, pdu, 2, kMaxWriteWords);
    // Without this match between word count and data sent, the copy could run past the record.
    if (pdu.size() != 9 + ref.bytes.size())
        throw ModbusException{kIllegalValue};
    std::copy(pdu.begin() + 9, pdu.end(), ref.bytes.begin());
    return {pdu.begin(), pdu.end()};
}

} // namespace devsim
