/*
 * Turns one parameter access into one request at the end of a plan. Each composer works out the
 * sizes and lets AppendPlanRequest reserve the value words; those with data to send then write it
 * at the valueIndex of the index they got back, so a full plan throws before any value is stored.
 * In a register request the count is in registers; in a DSP command the address carries the
 * sub-command, the count the reply bytes and aux the request's data bytes.
 */
#include "comm/ParamComposers.h"

#include <algorithm>

#include "comm/PlanAppend.h"
#include "device/Param.h"

namespace {

constexpr std::uint16_t kDspHeaderBytes = 4;    // every DSP reply opens with four header bytes
constexpr std::uint16_t kAdcCodesReplyBytes = 26;
constexpr std::uint32_t kDspLengthMask = 31;    // the byte length sits in bits 0 to 4

std::uint16_t RegistersOf(std::uint32_t type) { return IsTwoRegisterType(type) ? 2 : 1; }

std::uint16_t WordsFor(unsigned bytes) { return static_cast<std::uint16_t>((bytes + 1) / 2); }

// The number goes into the high byte, and type and length share the low one: number 5, type 0x20
// and length 4 give 0x0524. The length must come masked and the type's bits 0 to 4 must be clear,
// or the two would mix.
std::uint16_t DspHeaderWord(std::uint16_t number, std::uint32_t type, std::uint32_t length)
{
    return static_cast<std::uint16_t>((number << 8) | (type & 0xFF) | length);
}

} // namespace

void ComposeRequestToReadPmParam(CommunicationPlan* plan, std::uint16_t address, std::uint32_t type)
{
    if (IsRegisterInPlan(plan, address))
        return;
    const std::uint16_t n = RegistersOf(type);
    AppendPlanRequest(plan, {CMD_READ_REGISTERS, address, n, 0, n}, "ComposeRequestToReadPmParam");
}

void ComposeRequestToWritePmParam(CommunicationPlan* plan, std::uint16_t address, std::uint32_t value,
                                  std::uint32_t type)
{
    // A register already in the plan keeps its first request, so a second value for it is dropped
    // without telling the caller.
    if (IsRegisterInPlan(plan, address))
        return;
    const std::uint16_t n = RegistersOf(type);
    const unsigned i = AppendPlanRequest(plan, {CMD_WRITE_REGISTERS, address, n, 0, n}, "ComposeRequestToWritePmParam");
    const unsigned w = plan->valueIndex[i];
    // Low word first: 0x12345678 is stored as 0x5678, then 0x1234.
    plan->values[w] = static_cast<std::uint16_t>(value);
    if (n == 2)
        plan->values[w + 1] = static_cast<std::uint16_t>(value >> 16);
}

void ComposeRequestToReadDspParam(CommunicationPlan* plan, std::uint16_t number, std::uint32_t type,
                                  std::uint32_t length)
{
    const std::uint32_t bytes = length & kDspLengthMask;
    const auto replyBytes = static_cast<std::uint16_t>(bytes + kDspHeaderBytes);
    const unsigned i = AppendPlanRequest(plan, {CMD_DSP, DSP_READ_PARAM, replyBytes, 2, replyBytes},
                                         "ComposeRequestToReadDspParam");
    plan->values[plan->valueIndex[i]] = DspHeaderWord(number, type, bytes);
}

void ComposeRequestToWriteDspParam(CommunicationPlan* plan, std::uint16_t number, std::uint32_t value,
                                   std::uint32_t type, std::uint32_t length)
{
    const std::uint32_t bytes = length & kDspLengthMask;
    const auto requestBytes = static_cast<std::uint16_t>(bytes + 2);
    const auto replyBytes = static_cast<std::uint16_t>(bytes + kDspHeaderBytes);
    // The reply echoes the request behind two more bytes: the request's words
    // must hold it, or it would overwrite the next request's first word.
    const std::uint16_t words = std::max(WordsFor(requestBytes), WordsFor(replyBytes));
    // For a length of 4 the request has 6 bytes and the reply 8, so 4 words are reserved. Even a
    // length of 0 reserves 2, which keeps the first value word inside the request.
    const unsigned i = AppendPlanRequest(plan, {CMD_DSP, DSP_WRITE_PARAM, replyBytes, requestBytes, words},
                                         "ComposeRequestToWriteDspParam");
    const unsigned w = plan->valueIndex[i];
    plan->values[w] = DspHeaderWord(number, type, bytes);
    plan->values[w + 1] = static_cast<std::uint16_t>(value);
    if (bytes > 2)
        plan->values[w + 2] = static_cast<std::uint16_t>(value >> 16);
}

void ComposeRequestForAdcCodes(CommunicationPlan* plan)
{
    AppendPlanRequest(plan, {CMD_DSP, DSP_ADC_CODES, kAdcCodesReplyBytes, 0, kAdcCodesReplyBytes},
                      "ComposeRequestForAdcCodes");
}
