#pragma once
// What the two dump runs share: the plan they hand one step at a time to the
// worker, and the supervision of a step from the form's timer. The form ticks
// a run from its timer and shows what the run reports; the run never blocks
// but for the closing write of the protected access, which it waits for.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "comm/ComLink.h"
#include "comm/CommunicationPlan.h"
#include "comm/ModbusResult.h"
#include "comm/RequestComposers.h"
#include "comm/WaitFor.h"

struct DumpLinks {
    CommunicationPlan* plan = nullptr;
    const RequestComposers* composers = nullptr;
    const PlanWaiter* waiter = nullptr; // the closing write of the protected access
    const ComLink* link = nullptr;      // a step's time budget
    // Applies a written "FloatByteOrder" to the link; unset: not applied.
    std::function<void(unsigned)> setFloatByteOrder;
};

enum class DumpTick {
    Running,  // a step is in flight or the next one started
    Done,
    Failed,   // FailedCode() tells why
    Aborted,  // after the step in flight, whose values were stored
    TimedOut, // text 115; the plan was stopped
};

// Where a run stands, for the form's labels and progress bar.
struct DumpPosition {
    std::uint32_t reg = 0;
    std::string name;
    unsigned position = 0;
    unsigned maximum = 0;
};


// Starts the plan as composed, with the ticks of a timer of `intervalMs`.
void StartDumpStep(const DumpLinks& links, unsigned intervalMs);
// One tick of supervision: Running while the step is in flight (a tick spent),
// TimedOut when its ticks ran out (the plan is stopped), nullopt once it finished.
std::optional<DumpTick> SuperviseDumpStep(const DumpLinks& links);
// The first failed request's result from request 0 up, 0 when all succeeded;
// the run is consumed (busy cleared).
ModbusResult TakeStepResult(CommunicationPlan* plan);
// Writes 0 to the access key in a plan of its own and waits for it.
bool CloseProtectedAccess(const DumpLinks& links);
