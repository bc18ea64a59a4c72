#pragma once
// Where the main window's run stands, in one place that its timers and
// handlers consult: the re-entry guards (a synchronous wait under way, the
// operation tick handling a run's end), what waits for the next completed
// operation (the deferred handler, the page to show, a retried tree click, a
// reconnection) and how the poll fares. GUI thread only.
#include "platform/vcl/Component.h"

class WindowRunState {
public:
    // --- re-entry guards ---
    // While set, a synchronous wait or the identification runs: timer ticks
    // and the connecting window's button do not enter the plans.
    bool InSyncWork() const { return syncDepth_ > 0; }
    // True when this is the outermost synchronous work.
    bool EnterSyncWork() { return syncDepth_++ == 0; }
    void LeaveSyncWork() { --syncDepth_; }
    bool inOpTick = false; // the end of a run is handled once, not from inside its own handling

    // --- what waits for the next completed operation ---
    // The one handler to run after it.
    TNotifyEvent deferredCall;
    // The page the operation timer shows once the read it supervises ended; 0 none.
    int pageToShow = 0;
    bool retryClick = false;       // the retry timer repeats the tree click (an output node)
    bool reconnectPending = false; // a link write moved the device's link: reconnect there
    bool offlineAsked = false;     // the connecting window's button during identification
    bool skipNextTreeClick = false;     // the click that comes with expanding a node
    bool pollListReportPending = false; // the poll list names what the device lacks

    // --- the poll ---
    bool pollStopped = false;     // the poll builder failed: no polling until the next connect
    bool pollSilent = false;      // the last judged poll cycle got no answer at all
    bool unansweredCycle = false; // the ended cycle awaiting completion got no answer

private:
    int syncDepth_ = 0;
};
