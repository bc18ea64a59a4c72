/*
 * Adds up the time a plan run takes when every attempt at every request goes unanswered. Frame
 * sizes give the time of one request, and the sum becomes either timer ticks or milliseconds. The
 * two sums size DSP requests differently: the ticks use the request's own counts, the synchronous
 * wait a fixed size for each sub-command.
 */
#include "comm/PlanTimeBudget.h"

#include <algorithm>
#include <limits>

#include "comm/ParamComposers.h"
#include "comm/PlanStep.h"
#include "lib/Exception.h"

namespace {

constexpr unsigned kMinWaitTicks = 2;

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

unsigned RequestCount(const CommunicationPlan& plan)
{
    // Keeps the loops within the request slots even if the count is larger.
    return std::min<unsigned>(plan.requestCount, kPlanRequests);
}

} // namespace

FrameBytes RequestFrameBytes(const CommunicationPlan& plan, unsigned i)
{
    const unsigned n = plan.count[i];
    switch (plan.command[i]) {
    case CMD_READ_REGISTERS:
        return {8, 2 * n + 5};
    case CMD_WRITE_REGISTERS:
        return {2 * n + 9, 8};
    case CMD_READ_FILE_RECORD:
        return {12, 2 * n + 7};
    case CMD_WRITE_FILE_RECORD:
        return {2 * n + 12, 2 * n + 12}; // the reply echoes the request
    case CMD_DSP:
        // The low byte of aux is the request's data length: aux 2 and count 8 give 8 bytes out and
        // 14 back.
        return {(plan.aux[i] & 0xFFu) + 6, n + 6};
    case CMD_DSP_RESET:
        return {5, 4};
    default:
        return {10, 10};
    }
}

std::uint64_t UnansweredRequestMs(const ComSetup& link, FrameBytes frames)
{
    const std::uint64_t replyWait = static_cast<std::uint64_t>(TransferTimeout(link, frames.reply).count());
    // With 8 request bytes at 1 ms each and a reply wait of 100 ms, one attempt takes 208 ms,
    // three take 624, and the added quarter makes 780.
    const std::uint64_t attempt = std::uint64_t{frames.request} * MillisecondsPerByte(link.timeUnit) + 2 * replyWait;
    const std::uint64_t attempts = kAttemptsPerRequest * attempt;
    return attempts + attempts / 4;
}

std::uint16_t PlanWaitTicks(const CommunicationPlan& plan, unsigned intervalMs, const ComSetup& link)
{
    if (intervalMs == 0)
        throw Exception("Timer interval is 0! Function CalcPlanWaitTicks()");
    std::uint64_t total = 0;
    for (unsigned i = 0; i < RequestCount(plan); ++i)
        total += UnansweredRequestMs(link, RequestFrameBytes(plan, i));
    // Rounds up: 1100 ms at 500 ms a tick gives 3. The clamp comes before the cast, so a very long
    // plan stops at the field's maximum instead of wrapping, and an empty one still gets 2.
    const std::uint64_t ticks = (total + intervalMs - 1) / intervalMs;
    return static_cast<std::uint16_t>(
        std::clamp<std::uint64_t>(ticks, kMinWaitTicks, std::numeric_limits<std::uint16_t>::max()));
}

void CalcPlanWaitTicks(CommunicationPlan* plan, unsigned intervalMs, const ComSetup& link)
{
    plan->waitTicks = PlanWaitTicks(*plan, intervalMs, link);
}

std::chrono::milliseconds WaitForBudget(const CommunicationPlan* plan, const ComSetup& link)
{
    std::uint64_t total = 0;
    for (unsigned i = 0; i < RequestCount(*plan); ++i) {
        const bool dsp = plan->command[i] == CMD_DSP;
        total += UnansweredRequestMs(link, dsp ? DspFrameBytes(plan->address[i]) : RequestFrameBytes(*plan, i));
    }
    return std::chrono::milliseconds(total);
}
