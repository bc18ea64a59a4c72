#pragma once
// "Записать" on the signal pages: the measuring module records its signals
// while the main thread waits in place, polling the recording status. The
// waits go through the plan waiter, so the worker's queued calls keep running;
// the polling ends at the first good "recorded" status or after a time limit,
// never after a fixed number of polls that a silent device would make endless.
#include <chrono>
#include <functional>
#include <string>

#include "comm/CommunicationPlan.h"
#include "comm/WaitFor.h"

enum class CaptureOutcome {
    Recorded,    // journal text 135
    StartFailed, // journal text 133; the page shows text 118
    NotRecorded, // journal text 136
};

struct CaptureLimits {
    std::chrono::milliseconds total{25000};     // the device records in well under this
    std::chrono::milliseconds pollPause{50};    // between status polls
};

// Journal lines: (text, kind) as WriteToLog takes them.
using CaptureJournal = std::function<void(const std::string&, int)>;

// Waits for an operation in progress, resets the plan, starts the recording
// and polls its status. A failed poll journals text 134 once per capture and
// the polling goes on; only a good reply's status bit counts.
CaptureOutcome RunSignalCapture(CommunicationPlan* plan, const PlanWaiter& waiter, const CaptureJournal& journal,
                                CaptureLimits limits = {});
