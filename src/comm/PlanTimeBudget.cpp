#include "comm/PlanTimeBudget.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "comm/ParamComposers.h"
#include "lib/Exception.h"

namespace {

constexpr std::uint64_t kSafetyFactor = 3;
constexpr unsigned kMinWaitTicks = 2;

struct FrameBytes {
    unsigned request;
    unsigned reply;
};

// An attempt that gets no answer of its own is followed by a wait until the
// line has been quiet for as long as the attempt waited for its reply (see
// ModbusMaster): each attempt may take that on top of its frames.
std::uint64_t QuietAfterFailure(const ComSetup& link, unsigned replyBytes)
{
    return static_cast<std::uint64_t>(TransferTimeout(link, replyBytes).count());
}

// The frames of a request as the timers count them; none for the requests they do not count.
std::optional<FrameBytes> TimerFrameBytes(const CommunicationPlan& plan, unsigned i)
{
    const unsigned n = plan.count[i];
    switch (plan.command[i]) {
    case CMD_READ_REGISTERS:
        return FrameBytes{8, 2 * n + 5};
    case CMD_WRITE_REGISTERS:
        return FrameBytes{2 * n + 9, 8};
    case CMD_DSP:
        return FrameBytes{plan.aux[i] + 6u, n + 6};
    default:
        return std::nullopt;
    }
}

FrameBytes DspFrameBytes(std::uint16_t subCommand)
{
    switch (subCommand) {
    case DSP_READ_PARAM:
        return {9, 15};
    case DSP_WRITE_PARAM:
        return {13, 15};
    case DSP_ADC_CODES:
        return {7, 33};
    case DSP_READ_SAMPLES:
        return {11, 213};
    case DSP_START_RECORDING:
        return {9, 11};
    case DSP_RECORDING_STATUS:
        return {7, 11};
    default:
        throw Exception("Unknown DSP command! Function WaitFor();");
    }
}

FrameBytes WaitFrameBytes(const CommunicationPlan& plan, unsigned i)
{
    const unsigned n = plan.count[i];
    switch (plan.command[i]) {
    case CMD_READ_REGISTERS:
        return {8, 2 * n + 5};
    case CMD_WRITE_REGISTERS:
        return {2 * n + 9, 8};
    case CMD_DSP:
        return DspFrameBytes(plan.address[i]);
    default:
        return {10, 10};
    }
}

unsigned RequestCount(const CommunicationPlan& plan)
{
    return std::min<unsigned>(plan.requestCount, kPlanRequests);
}

} // namespace

void CalcPlanWaitTicks(CommunicationPlan* plan, unsigned intervalMs, const ComSetup& link)
{
    if (intervalMs == 0)
        throw Exception("Timer interval is 0! Function CalcPlanWaitTicks()");
    std::uint64_t total = 0;
    for (unsigned i = 0; i < RequestCount(*plan); ++i)
        if (const std::optional<FrameBytes> bytes = TimerFrameBytes(*plan, i))
            total += static_cast<std::uint64_t>(link.timeUnit) * (bytes->request + bytes->reply) + link.answerTimeout +
                     QuietAfterFailure(link, bytes->reply);
    const std::uint64_t ticks = (kSafetyFactor * total + intervalMs - 1) / intervalMs;
    plan->waitTicks = static_cast<std::uint16_t>(
        std::clamp<std::uint64_t>(ticks, kMinWaitTicks, std::numeric_limits<std::uint16_t>::max()));
}

std::chrono::milliseconds WaitForBudget(const CommunicationPlan* plan, const ComSetup& link)
{
    const std::uint64_t perByte = MillisecondsPerByte(link.timeUnit);
    std::uint64_t total = 0;
    for (unsigned i = 0; i < RequestCount(*plan); ++i) {
        const FrameBytes bytes = WaitFrameBytes(*plan, i);
        total += bytes.request * perByte + link.answerTimeout + bytes.reply * perByte + QuietAfterFailure(link, bytes.reply);
    }
    return std::chrono::milliseconds(kSafetyFactor * total);
}
