#pragma once
// The budget of a user operation on the operation plan, in 50 ms ticks of the
// operation timer: three times the estimate of 17 characters per request, 2
// per register at the link's character-time unit and one answer time-out per
// request; at least 2 ticks, and at most what the 16-bit count holds.
#include <cstdint>

class CommunicationPlan;
struct ComSetup;

std::uint16_t OperationWaitTicks(const CommunicationPlan& plan, const ComSetup& link);
