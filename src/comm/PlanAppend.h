#pragma once
// Appending a request at the end of a plan. Requests lie in the value words
// one after another: the valueIndex entry after the last request always holds
// the next free word, so a plan takes at most kPlanRequests - 1 requests this
// way. A request that would not fit (no request slot left, or its words past
// the plan's value words) is refused with Exception before anything changes.
#include <cstdint>
#include <string>

#include "comm/CommunicationPlan.h"

// The most registers one read or write may carry in a frame.
constexpr std::uint16_t kMaxRegistersPerRequest = 125;

struct NewRequest {
    std::uint8_t command = 0;
    std::uint16_t address = 0;
    std::uint16_t count = 0;
    std::uint16_t aux = 0;
    std::uint16_t words = 0; // value words the request reserves from its valueIndex
};

// Whether a request of `words` value words still fits.
bool PlanHasRoomFor(const CommunicationPlan* plan, unsigned requests, unsigned words);

// Appends the request, chains valueIndex and raises requestCount; returns the
// request's index. `function` names the composer in the error text.
unsigned AppendPlanRequest(CommunicationPlan* plan, const NewRequest& request, const std::string& function);
