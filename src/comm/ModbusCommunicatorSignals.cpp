// Recording the measuring module's signals and fetching the recorded pairs.
// The samples travel in blocks of 50 into the program's sample buffer:
//   bytes     0..3999  source signal 1 (x), signed 32-bit
//   bytes  4000..7999  source signal 2 (y), signed 32-bit
//   bytes  8000..11999 filtered signal 1 (x), float
//   bytes 12000..15999 filtered signal 2 (y), float
// every sample least significant byte first.
#include <bit>

#include "comm/ModbusCommunicator.h"
#include "comm/ParamComposers.h"
#include "comm/PlanAppend.h"
#include "comm/PlanRequestMask.h"

namespace {

constexpr std::uint16_t kRecordingArgument = 9;
constexpr std::uint16_t kStatusReplyBytes = 4;
constexpr std::uint8_t kRecordedBit = 0x02; // in reply data byte 2
constexpr unsigned kMaxFailedStatusPolls = 3;
constexpr std::uint64_t kRecordingLimitMs = 25000;
constexpr std::chrono::milliseconds kStatusPollPause{20};

constexpr unsigned kBlocksPerSignal = 20;
constexpr unsigned kSamplesPerBlock = 50;
constexpr std::uint16_t kBlockDataBytes = 200; // 50 samples of 4 bytes
constexpr std::uint16_t kBlockReplyBytes = 206;
constexpr std::uint16_t kBlockRequestBytes = 4;
constexpr std::size_t kSignalBytes = 4000;
constexpr std::size_t kFilteredOffset = 8000;

} // namespace

bool ModbusCommunicator::CaptureSignals()
{
    Begin();
    const unsigned i = AppendPlanRequest(plan_, {CMD_DSP, DSP_START_RECORDING, kStatusReplyBytes, 2, 2}, "CaptureSignals");
    plan_->values[plan_->valueIndex[i]] = kRecordingArgument;
    if (!Run()) {
        ForgetFailures();
        return false;
    }
    IWaitClock& clock = waiter_.Clock();
    const std::uint64_t start = clock.Milliseconds();
    unsigned failures = 0;
    for (;;) {
        // The status poll replaces request 0 without a reset, so the words keep
        // the last reply. A poll whose wait ran out may still be worked on:
        // stop it first, so that the request is never rewritten under the worker.
        StopPlan(plan_);
        plan_->command[0] = CMD_DSP;
        plan_->address[0] = DSP_RECORDING_STATUS;
        plan_->aux[0] = 0;
        plan_->count[0] = kStatusReplyBytes;
        plan_->valueIndex[0] = 0;
        plan_->requestCount = 1;
        if (Run()) {
            failures = 0;
        } else {
            ++failures;
            ForgetFailures();
        }
        if ((plan_->values[1] & kRecordedBit) != 0)
            return true;
        if (failures >= kMaxFailedStatusPolls || clock.Milliseconds() - start > kRecordingLimitMs)
            return false;
        clock.Sleep(kStatusPollPause);
    }
}

bool ModbusCommunicator::FetchSignals(std::uint8_t kind)
{
    Begin();
    if (kind > FilteredSignalPair)
        return false;
    plan_->requestMask = kind == SourceSignalPair ? SourceSignals : FilteredSignals;
    const std::size_t base = kind == SourceSignalPair ? 0 : kFilteredOffset;
    const unsigned firstSelectorBit = kind == SourceSignalPair ? 0 : 2;
    for (unsigned pass = 0; pass < 2; ++pass) {
        for (unsigned block = 0; block < kBlocksPerSignal; ++block) {
            const unsigned r = pass * kBlocksPerSignal + block;
            const unsigned first = kSamplesPerBlock * block;
            const unsigned i = AppendPlanRequest(
                plan_, {CMD_DSP, DSP_READ_SAMPLES, kBlockReplyBytes, kBlockRequestBytes, 3}, "ReadSignals");
            const unsigned w = plan_->valueIndex[i];
            // Request bytes: signal selector, first sample (low, high), bytes wanted.
            plan_->values[w] = static_cast<std::uint16_t>((1u << (firstSelectorBit + pass)) | (first & 0xFF) << 8);
            plan_->values[w + 1] = static_cast<std::uint16_t>((first >> 8) | kBlockDataBytes << 8);
            plan_->values[w + 2] = static_cast<std::uint16_t>(base + kBlockDataBytes * r); // where the samples go
        }
    }
    // A block given up leaves stale samples: that is a failed read, not a result.
    return Run();
}

double ModbusCommunicator::Sample(std::uint8_t kind, std::size_t offset, std::size_t i) const
{
    const std::uint8_t* bytes = plan_->sampleBuffer.data() + offset + 4 * i;
    std::uint32_t raw = 0;
    for (unsigned b = 0; b < 4; ++b)
        raw |= static_cast<std::uint32_t>(bytes[b]) << (8 * b);
    if (kind == SourceSignalPair)
        return static_cast<double>(static_cast<std::int32_t>(raw));
    return static_cast<double>(std::bit_cast<float>(raw));
}

bool ModbusCommunicator::ReadSignals(std::uint8_t kind, float* x, float* y)
{
    if (!FetchSignals(kind))
        return false;
    const std::size_t base = kind == SourceSignalPair ? 0 : kFilteredOffset;
    for (std::size_t i = 0; i < kSignalSamples; ++i) {
        x[i] = static_cast<float>(Sample(kind, base, i));
        y[i] = static_cast<float>(Sample(kind, base + kSignalBytes, i));
    }
    return true;
}

bool ModbusCommunicator::ReadSignalsToVectors(std::uint8_t kind, std::vector<double>& x, std::vector<double>& y)
{
    if (!FetchSignals(kind))
        return false;
    const std::size_t base = kind == SourceSignalPair ? 0 : kFilteredOffset;
    for (std::size_t i = 0; i < kSignalSamples; ++i) {
        x.push_back(Sample(kind, base, i));
        y.push_back(Sample(kind, base + kSignalBytes, i));
    }
    return true;
}
