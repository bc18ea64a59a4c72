/*
 * Builds the plan requests that start a recording, poll for its end and fetch the samples, then
 * decodes the fetched bytes into doubles. Nothing here touches the line: the worker performs the
 * composed requests. Transfer and extraction derive their offsets from the same pair base, so a
 * change to the buffer layout must reach both.
 */
#include "comm/SignalTransfer.h"

#include <bit>

#include "comm/ParamComposers.h"
#include "comm/PlanAppend.h"
#include "comm/PlanRequestMask.h"

namespace {

constexpr std::uint16_t kRecordingArgument = 9;
constexpr std::uint16_t kStatusReplyBytes = 4;
constexpr std::uint16_t kRecordedBit = 0x02; // low byte of value word 1
constexpr std::uint16_t kBlockDataBytes = 200;
constexpr std::uint16_t kBlockReplyBytes = 206;
constexpr std::uint16_t kBlockRequestBytes = 4;
constexpr std::size_t kSignalBytes = 4 * kSignalSamples;
constexpr std::size_t kFilteredOffset = 2 * kSignalBytes;

// Every value other than SourceSignalPair counts as the filtered pair.
std::size_t PairOffset(std::uint8_t pair) { return pair == SourceSignalPair ? 0 : kFilteredOffset; }

double Sample(std::span<const std::uint8_t, kSampleBufferBytes> buffer, std::size_t offset, bool isFloat)
{
    std::uint32_t raw = 0;
    for (unsigned b = 0; b < 4; ++b)
        raw |= static_cast<std::uint32_t>(buffer[offset + b]) << (8 * b);
    // The bits are reinterpreted, not converted: bytes 00 00 80 3F give 1.0. On the integer path
    // FF FF FF FF gives -1.
    if (isFloat)
        return static_cast<double>(std::bit_cast<float>(raw));
    return static_cast<double>(static_cast<std::int32_t>(raw));
}

} // namespace

unsigned ComposeCaptureStart(CommunicationPlan* plan)
{
    const unsigned i =
        AppendPlanRequest(plan, {CMD_DSP, DSP_START_RECORDING, kStatusReplyBytes, 2, 2}, "ComposeCaptureStart");
    plan->values[plan->valueIndex[i]] = kRecordingArgument;
    return i;
}

void ComposeCaptureStatusPoll(CommunicationPlan* plan)
{
    StopPlan(plan); // a poll whose wait ran out must not be rewritten under the worker
    plan->command[0] = CMD_DSP;
    plan->address[0] = DSP_RECORDING_STATUS;
    plan->aux[0] = 0;
    plan->count[0] = kStatusReplyBytes;
    plan->valueIndex[0] = 0;
    plan->valueIndex[1] = 2;
    plan->result[0] = 0;
    plan->values[0] = plan->values[1] = 0;
    plan->stamps[0] = plan->stamps[1] = 0.0;
    plan->requestCount = 1;
}

// False covers a poll not yet performed too, since composing it sets result 0 and clears the
// words.
std::optional<bool> CaptureRecorded(const CommunicationPlan& plan)
{
    if (plan.requestCount < 1 || plan.result[0] != 0)
        return std::nullopt;
    return (plan.values[plan.valueIndex[0] + 1] & kRecordedBit) != 0;
}

void ComposeSignalTransfer(CommunicationPlan* plan, std::uint8_t pair)
{
    // Or-ed in, so a plan that already carries the other pair keeps its bit.
    plan->requestMask |= pair == SourceSignalPair ? SourceSignals : FilteredSignals;
    const std::size_t base = PairOffset(pair);
    const unsigned firstSelectorBit = pair == SourceSignalPair ? 0 : 2;
    for (unsigned pass = 0; pass < 2; ++pass) {
        for (unsigned block = 0; block < kSignalBlocks; ++block) {
            const unsigned r = pass * kSignalBlocks + block;
            const unsigned first = kSamplesPerSignalBlock * block;
            const unsigned i = AppendPlanRequest(
                plan, {CMD_DSP, DSP_READ_SAMPLES, kBlockReplyBytes, kBlockRequestBytes, 3}, "ComposeSignalTransfer");
            const unsigned w = plan->valueIndex[i];
            // Request bytes: signal selector, first sample (low, high), bytes wanted.
            plan->values[w] = static_cast<std::uint16_t>((1u << (firstSelectorBit + pass)) | (first & 0xFF) << 8);
            plan->values[w + 1] = static_cast<std::uint16_t>((first >> 8) | kBlockDataBytes << 8);
            // Not part of the request data: kBlockRequestBytes covers the first two words alone.
            plan->values[w + 2] = static_cast<std::uint16_t>(base + kBlockDataBytes * r); // where the samples go
        }
    }
}

SignalSamples ExtractSignalSamples(std::span<const std::uint8_t, kSampleBufferBytes> buffer, std::uint8_t pair)
{
    const std::size_t base = PairOffset(pair);
    const bool isFloat = pair != SourceSignalPair;
    SignalSamples samples;
    samples.first.reserve(kSignalSamples);
    samples.second.reserve(kSignalSamples);
    for (std::size_t i = 0; i < kSignalSamples; ++i) {
        samples.first.push_back(Sample(buffer, base + 4 * i, isFloat));
        samples.second.push_back(Sample(buffer, base + kSignalBytes + 4 * i, isFloat));
    }
    return samples;
}
