#include "comm/ReplyDecoding.h"

#include <algorithm>
#include <cstring>

#include "comm/RegisterWalk.h"

namespace {

constexpr std::size_t kRegisterDataOffset = 3;   // slave, function, byte count
constexpr std::size_t kFileRecordDataOffset = 5; // slave, function, two lengths, reference type
constexpr std::size_t kDspDataOffset = 4;        // slave, function, two bytes not looked at
constexpr std::uint16_t kShortRecordFile = 10;   // its records carry two words less
constexpr std::uint8_t kDspBlockSubCommand = 22;

void DecodeRegisters(CommunicationPlan& plan, unsigned i, std::span<const std::uint8_t> reply, const FrameContext& ctx)
{
    const unsigned w = plan.valueIndex[i];
    const std::uint8_t* data = reply.data() + kRegisterDataOffset;
    WalkRegisters(plan.address[i], plan.count[i], ctx.map, [&](unsigned k, RegisterValueKind kind) {
        const std::uint8_t* at = data + 2 * k;
        if (kind == RegisterValueKind::Word) {
            plan.values[w + k] = static_cast<std::uint16_t>(at[0] << 8 | at[1]);
            plan.stamps[w + k] = ctx.now;
            return;
        }
        const auto order = kind == RegisterValueKind::Float ? ctx.floatOrder : kDefaultFloatByteOrder;
        const WordPair words = DecodeFourBytes(at, order);
        plan.values[w + k] = words.low;
        plan.values[w + k + 1] = words.high;
        plan.stamps[w + k] = ctx.now;
        plan.stamps[w + k + 1] = ctx.now;
    });
}

void DecodeFileRecord(CommunicationPlan& plan, unsigned i, std::span<const std::uint8_t> reply)
{
    const unsigned n = plan.count[i];
    const unsigned words = plan.aux[i] == kShortRecordFile ? (n >= 2 ? n - 2 : 0) : n;
    // The buffer holds the words low byte first, as they travel.
    std::memcpy(plan.sampleBuffer.data() + 2 * plan.valueIndex[i], reply.data() + kFileRecordDataOffset, 2 * words);
}

// Data byte b of a DSP exchange is byte b of the value words from w, low byte first.
void PutDspByte(CommunicationPlan& plan, unsigned w, unsigned b, std::uint8_t value, double now)
{
    std::uint16_t& word = plan.values[w + b / 2];
    word = b % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | value)
                      : static_cast<std::uint16_t>((word & 0x00FF) | value << 8);
    plan.stamps[w + b / 2] = now;
}

void DecodeDsp(CommunicationPlan& plan, unsigned i, std::span<const std::uint8_t> reply, const FrameContext& ctx)
{
    const unsigned w = plan.valueIndex[i];
    const unsigned k = plan.count[i];
    const std::uint8_t* data = reply.data() + kDspDataOffset;
    if ((plan.address[i] & 0xFF) != kDspBlockSubCommand) {
        for (unsigned b = 0; b < k; ++b)
            PutDspByte(plan, w, b, data[b], ctx.now);
        return;
    }
    // A block of signal samples: two bytes skipped, four kept in the request's
    // words, the rest to the byte offset the request carries in its third word.
    for (unsigned b = 0; b < 4; ++b)
        PutDspByte(plan, w, b, data[2 + b], ctx.now);
    const unsigned offset = plan.values[w + 2];
    std::memcpy(plan.sampleBuffer.data() + offset, data + 6, k - 6);
}

// The reply lengths the frames promise (see ModbusFrames.cpp).
std::size_t ExpectedReplyLength(const CommunicationPlan& plan, unsigned i)
{
    switch (plan.command[i]) {
    case CMD_READ_REGISTERS:
        return 5 + 2 * std::size_t{plan.count[i]};
    case CMD_READ_FILE_RECORD:
        return 7 + 2 * std::size_t{plan.count[i]};
    case CMD_DSP:
        return 6 + std::size_t{plan.count[i]};
    default:
        return 0;
    }
}

} // namespace

void DecodeReply(CommunicationPlan& plan, unsigned index, std::span<const std::uint8_t> reply, const FrameContext& ctx)
{
    if (reply.size() != ExpectedReplyLength(plan, index))
        return; // not a checked reply of this request
    switch (plan.command[index]) {
    case CMD_READ_REGISTERS:
        DecodeRegisters(plan, index, reply, ctx);
        break;
    case CMD_READ_FILE_RECORD:
        DecodeFileRecord(plan, index, reply);
        break;
    case CMD_DSP:
        DecodeDsp(plan, index, reply, ctx);
        break;
    default: // writes and the reset carry nothing back
        break;
    }
}
