/*
 * Turns register read and write PDUs into accesses to the model's 16-bit words. Both handlers
 * check the PDU's shape first, then the register range, and then walk the range with PairModeAt
 * deciding at each step whether one word or a two-register value comes next. Reads and writes
 * share that decision, so the same range has the same byte layout in both directions. A refusal
 * leaves as a ModbusException before a write has touched the model.
 */
#include "HoldingRegisterService.h"

#include <optional>

#include "Bytes.h"
#include "FlowmeterModel.h"
#include "ModbusException.h"
#include "WireOrder.h"

namespace devsim {
namespace {

constexpr std::uint16_t kMaxRead = 125;
constexpr std::uint16_t kMaxWrite = 123;

// The wire order of the two-register value that starts at `reg`, when the
// request covers both of its registers; nullopt for a one-word register.
std::optional<std::uint8_t> PairModeAt(const FlowmeterModel& model, std::uint32_t reg, std::uint32_t end)
{
    const PmParamInfo* p = model.Pm().Owner(reg);
    // A pair counts only when the request starts at or before its first register and also covers
    // its second. For a float at 10 and 11, a read of 11 alone, or one that ends at 10, gets a
    // plain high-byte-first word.
    if (!p || p->address != reg || PmRegisterMap::Width(*p) != 2 || reg + 2 > end)
        return std::nullopt;
    return p->type == 3 ? model.FloatByteOrder() : kInt32WireMode;
}

void CheckRange(const FlowmeterModel& model, std::uint32_t start, std::uint32_t count, std::uint16_t max)
{
    // The count is tested before the address, so a request wrong in both ways answers
    // kIllegalValue. The sum below is 32 bits wide and cannot wrap: 65535 + 125 is 65660.
    if (count == 0 || count > max)
        throw ModbusException{kIllegalValue};
    if (start + count > model.Pm().RegisterCount())
        throw ModbusException{kIllegalAddress};
}

} // namespace

std::vector<std::uint8_t> ReadHoldingRegisters(FlowmeterModel& model, std::span<const std::uint8_t> pdu)
{
    if (pdu.size() != 5)
        throw ModbusException{kIllegalValue};
    const std::uint32_t start = Be16(pdu, 1);
    const std::uint32_t count = Be16(pdu, 3);
    CheckRange(model, start, count, kMaxRead);
    const std::uint32_t end = start + count;
    // The byte count fits its single byte because kMaxRead limits it to 250.
    std::vector<std::uint8_t> reply{pdu[0], static_cast<std::uint8_t>(2 * count)};
    for (std::uint32_t reg = start; reg < end;) {
        if (const auto mode = PairModeAt(model, reg, end)) {
            // The model holds the low word at the lower register; EncodeWire32 puts the four bytes
            // in wire order.
            const std::uint32_t raw = model.ReadableWord(reg) | (std::uint32_t{model.ReadableWord(reg + 1)} << 16);
            const auto wire = EncodeWire32(raw, *mode);
            reply.insert(reply.end(), wire.begin(), wire.end());
            reg += 2;
        } else {
            PutBe16(reply, model.ReadableWord(reg));
            reg += 1;
        }
    }
    return reply;
}

std::vector<std::uint8_t> WriteMultipleRegisters(FlowmeterModel& model, std::span<const std::uint8_t> pdu)
{
    if (pdu.size() < 6)
        throw ModbusException{kIllegalValue};
    const std::uint32_t start = Be16(pdu, 1);
    const std::uint32_t count = Be16(pdu, 3);
    // This must come before the decoding loop, which reads through a bare pointer: it proves that
    // exactly two data bytes per register are there. For 2 registers, pdu[5] is 4 and the PDU is
    // 10 bytes long.
    if (pdu[5] != 2 * count || pdu.size() != 6 + 2 * count)
        throw ModbusException{kIllegalValue};
    CheckRange(model, start, count, kMaxWrite);
    const std::uint32_t end = start + count;
    std::vector<std::uint16_t> words;
    const std::uint8_t* data = pdu.data() + 6;
    for (std::uint32_t reg = start; reg < end;) {
        if (const auto mode = PairModeAt(model, reg, end)) {
            const std::uint32_t raw = DecodeWire32(data, *mode);
            words.push_back(static_cast<std::uint16_t>(raw));
            words.push_back(static_cast<std::uint16_t>(raw >> 16));
            data += 4;
            reg += 2;
        } else {
            words.push_back(static_cast<std::uint16_t>((data[0] << 8) | data[1]));
            data += 2;
            reg += 1;
        }
    }
    // The whole block is decoded first and handed over in one call, in register order from
    // `start`.
    model.WriteFromMaster(start, words);
    // The reply repeats the function, start and count of the request, without the data.
    return {pdu.begin(), pdu.begin() + 5};
}

} // namespace devsim
