// Recording the measuring module's signals and fetching the recorded pairs
// (the requests and the buffer layout are in SignalTransfer.h).
#include "comm/ModbusCommunicator.h"
#include "comm/SignalTransfer.h"

namespace {

// Failures in a row: one good poll sets the count back to zero.
constexpr unsigned kMaxFailedStatusPolls = 3;
// Compared only after a poll has finished, so CaptureSignals can return somewhat later than this
// limit.
constexpr std::uint64_t kRecordingLimitMs = 25000;
constexpr std::chrono::milliseconds kStatusPollPause{20};

} // namespace

bool ModbusCommunicator::CaptureSignals()
{
    Begin();
    ComposeCaptureStart(plan_);
    if (!Run()) {
        ForgetFailures();
        return false;
    }
    IWaitClock& clock = waiter_.Clock();
    const std::uint64_t start = clock.Milliseconds();
    unsigned failures = 0;
    for (;;) {
        ComposeCaptureStatusPoll(plan_);
        if (Run()) {
            failures = 0;
        } else {
            ++failures;
            ForgetFailures();
        }
        // Looked at after a failed poll too; an empty result counts as not yet recorded, so
        // polling goes on within the limits.
        if (CaptureRecorded(*plan_).value_or(false))
            return true;
        if (failures >= kMaxFailedStatusPolls || clock.Milliseconds() - start > kRecordingLimitMs)
            return false;
        clock.Sleep(kStatusPollPause);
    }
}

bool ModbusCommunicator::FetchSignals(std::uint8_t kind)
{
    Begin();
    // Begin has already emptied the plan here, so a refused kind still discards what the plan
    // held.
    if (kind > FilteredSignalPair)
        return false;
    ComposeSignalTransfer(plan_, kind);
    // A block given up leaves stale samples: that is a failed read, not a result.
    return Run();
}

bool ModbusCommunicator::ReadSignals(std::uint8_t kind, float* x, float* y)
{
    if (!FetchSignals(kind))
        return false;
    const SignalSamples samples = ExtractSignalSamples(plan_->sampleBuffer, kind);
    // Both arrays must have room for kSignalSamples values; a failed fetch leaves them untouched.
    for (std::size_t i = 0; i < kSignalSamples; ++i) {
        x[i] = static_cast<float>(samples.first[i]);
        y[i] = static_cast<float>(samples.second[i]);
    }
    return true;
}

bool ModbusCommunicator::ReadSignalsToVectors(std::uint8_t kind, std::vector<double>& x, std::vector<double>& y)
{
    if (!FetchSignals(kind))
        return false;
    const SignalSamples samples = ExtractSignalSamples(plan_->sampleBuffer, kind);
    // Appends behind what the vectors already hold, so a caller wanting just this recording passes
    // them empty.
    x.insert(x.end(), samples.first.begin(), samples.first.end());
    y.insert(y.end(), samples.second.begin(), samples.second.end());
    return true;
}
