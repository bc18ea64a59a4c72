#pragma once
// How long a plan run may take, from the link's per-byte time unit and answer
// time-out and the frame sizes each request assumes.
#include <chrono>
#include <cstdint>

#include "comm/ComSetup.h"
#include "comm/CommunicationPlan.h"

// Both budgets allow each request three attempts, each of its frames' time
// and the quiet the link waits for after an attempt that got no answer of its
// own (the reply's read time-out).

// The ticks of a supervising timer of `intervalMs` that the run may take:
// three times the frames' time and quiet, rounded up to whole ticks, at least
// 2 and at most what the 16-bit field holds. Throws Exception for an interval of 0.
void CalcPlanWaitTicks(CommunicationPlan* plan, unsigned intervalMs, const ComSetup& link);

// What a synchronous wait allows the run: three times the frames' time and quiet.
// Throws Exception for a DSP request whose sub-command has no known frame size.
std::chrono::milliseconds WaitForBudget(const CommunicationPlan* plan, const ComSetup& link);
