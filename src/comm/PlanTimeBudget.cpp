#include "comm/PlanTimeBudget.h"

#include <algorithm>
#include <limits>

#include "comm/ParamComposers.h"
#include "lib/Exception.h"

namespace {

constexpr std::uint64_t kSafetyFactor = 3;
constexpr unsigned kMinWaitTicks = 2;

// Request and reply bytes together, as the timers count them; 0 for requests they do not count.
unsigned TimerFrameBytes(const CommunicationPlan& plan, unsigned i)
{
    const unsigned n = plan.count[i];
    switch (plan.command[i]) {
    case CMD_READ_REGISTERS:
        return 2 * n + 13;
    case CMD_WRITE_REGISTERS:
        return 2 * n + 17;
    case CMD_DSP:
        return plan.aux[i] + n + 12;
    default:
        return 0;
    }
}

struct FrameBytes {
    unsigned request;
    unsigned reply;
};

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
        if (const unsigned bytes = TimerFrameBytes(*plan, i); bytes != 0)
            total += static_cast<std::uint64_t>(link.timeUnit) * bytes + link.answerTimeout;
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
        total += bytes.request * perByte + link.answerTimeout + bytes.reply * perByte;
    }
    return std::chrono::milliseconds(kSafetyFactor * total);
}
