#pragma once
// The budget of a user operation on the operation plan, in 50 ms ticks of the
// operation timer: what the plan's requests may take on the link when the
// device answers none of them (PlanWaitTicks), so that a silent device ends
// the run with every attempt made, not cut off as late.
#include <cstdint>

class CommunicationPlan;
struct ComSetup;

inline constexpr unsigned kOperationTickMs = 50;

std::uint16_t OperationWaitTicks(const CommunicationPlan& plan, const ComSetup& link);
