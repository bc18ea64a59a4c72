/*
 * Decides after each attempt whether the cursor stays for a retry or moves on. Requests run from
 * the highest index down, so leaving request 0 gives -1, the same value a stop returns. The
 * outcome is counted before the stop flag is read, so a stopped run still counts its last attempt.
 */
#include "comm/PlanStep.h"

namespace {

// Gives the request up once it has failed often enough in a row.
std::int16_t GiveUpAfterRepeatedFailures(CommunicationPlan& plan, std::int16_t cursor)
{
    // The caller has already counted this failure: at 1 and 2 the cursor stays, at 3 the request
    // is given up and the count starts afresh for the next one.
    if (plan.consecutiveErrors < kAttemptsPerRequest)
        return cursor;
    plan.consecutiveErrors = 0;
    ++plan.failedCount;
    return static_cast<std::int16_t>(cursor - 1);
}

std::int16_t Answered(CommunicationPlan& plan, std::int16_t cursor, AnswerCounters& counters)
{
    plan.consecutiveErrors = 0;
    counters.goodAnswers.fetch_add(1, std::memory_order_relaxed);
    return static_cast<std::int16_t>(cursor - 1);
}

std::int16_t NotAnswered(CommunicationPlan& plan, std::int16_t cursor, AnswerCounters& counters)
{
    counters.failedRequests.fetch_add(1, std::memory_order_relaxed);
    return GiveUpAfterRepeatedFailures(plan, cursor);
}

} // namespace

std::int16_t AdvanceOperationPlan(CommunicationPlan& plan, std::int16_t cursor, ModbusResult result,
                                  AnswerCounters& counters)
{
    std::int16_t next = cursor;
    if (result > MODBUS_LAST_DEVICE_EXCEPTION) {
        ++plan.consecutiveErrors;
        next = NotAnswered(plan, cursor, counters);
    } else {
        next = Answered(plan, cursor, counters);
    }
    if (plan.stopRequest.load()) {
        plan.busy.store(false);
        plan.stopRequest.store(false);
        return -1;
    }
    // Set even when request 0 has just been finished; this function clears it only on a stop.
    plan.busy.store(true);
    return next;
}

std::int16_t AdvancePollPlan(CommunicationPlan& plan, std::int16_t cursor, ModbusResult result,
                             AnswerCounters& counters)
{
    std::int16_t next = cursor;
    if (result == MODBUS_OK) {
        next = Answered(plan, cursor, counters);
    } else {
        // A device exception jumps straight to the limit, so NotAnswered gives the request up on
        // the first one.
        plan.consecutiveErrors = IsDeviceException(result) ? kAttemptsPerRequest
                                                           : static_cast<std::uint8_t>(plan.consecutiveErrors + 1);
        next = NotAnswered(plan, cursor, counters);
    }
    if (plan.stopRequest.load()) {
        plan.stopRequest.store(false);
        return -1;
    }
    return next;
}
