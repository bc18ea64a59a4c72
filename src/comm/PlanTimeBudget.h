#pragma once
// How long a plan run may take, from the link's per-byte time unit and answer
// time-out and the frame sizes each request assumes.
#include <chrono>
#include <cstdint>

#include "comm/ComSetup.h"
#include "comm/CommunicationPlan.h"

struct FrameBytes {
    unsigned request;
    unsigned reply;
};

// The frames the link sends and awaits for request `i`, by its command and
// counts (a file record or DSP reset too); {10, 10} for an unknown command.
FrameBytes RequestFrameBytes(const CommunicationPlan& plan, unsigned i);

// What a request of these frames may take when the device does not answer it:
// each of its attempts sends the request, waits for the reply's read time-out
// and then for the line to be quiet as long again (see ModbusMaster), and a
// quarter on top, so that a loaded machine's late wake-ups do not make a
// silent device look like a late one. Every budget below is a sum of these.
std::uint64_t UnansweredRequestMs(const ComSetup& link, FrameBytes frames);

// The ticks of a supervising timer of `intervalMs` that the run may take: its
// requests' time, rounded up to whole ticks, at least 2 and at most what the
// 16-bit field holds. Throws Exception for an interval of 0.
std::uint16_t PlanWaitTicks(const CommunicationPlan& plan, unsigned intervalMs, const ComSetup& link);
// Sets the plan's `waitTicks` to PlanWaitTicks.
void CalcPlanWaitTicks(CommunicationPlan* plan, unsigned intervalMs, const ComSetup& link);

// What a synchronous wait allows the run; a DSP request is sized by its
// sub-command. Throws Exception for a DSP sub-command of no known frame size.
std::chrono::milliseconds WaitForBudget(const CommunicationPlan* plan, const ComSetup& link);
