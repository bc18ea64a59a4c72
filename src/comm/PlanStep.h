#pragma once
// The retry rules of the worker: what one attempt at the request under the
// cursor does to the plan and the answer counters. Called by the worker while
// it holds the plan's step lock; returns the new cursor, which the caller
// publishes last.
//  - OperationPlan: a device exception (1..10) counts as an answer; codes above
//    10 are retried, and after the third failure in a row the request is given
//    up. A stop request ends the run at once; otherwise the run is marked busy.
//  - PollPlan: only 0 is an answer; a device exception gives the request up at
//    once, other failures after the third in a row. A stop request ends the run
//    too (the GUI sets it on a poll time-out and when it leaves on-line work).
#include <atomic>
#include <cstdint>

#include "comm/CommunicationPlan.h"
#include "comm/ModbusResult.h"

struct AnswerCounters {
    std::atomic<std::uint32_t> goodAnswers{0};    // attempts that were answered
    std::atomic<std::uint32_t> failedRequests{0}; // attempts that were not
};

constexpr std::uint8_t kAttemptsPerRequest = 3;

std::int16_t AdvanceOperationPlan(CommunicationPlan& plan, std::int16_t cursor, ModbusResult result,
                                  AnswerCounters& counters);
std::int16_t AdvancePollPlan(CommunicationPlan& plan, std::int16_t cursor, ModbusResult result,
                             AnswerCounters& counters);
