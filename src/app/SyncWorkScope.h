#pragma once
// While the main window waits synchronously for the device (identification,
// the output-mode read of the page tree), its timers must not enter the plans
// and nothing may go off line under the wait: the retry and refresh timers
// stop, and every timer tick and the connecting window's button look at the
// window's run state and skip or defer.
#include "app/MainForm.h"

class SyncWorkScope {
public:
    explicit SyncWorkScope(TForm1& form) : form_(form)
    {
        // The outermost work drops a retry that waited for the plan.
        if (form_.RunState().EnterSyncWork())
            form_.TimerCorio->SetEnabled(false);
    }
    ~SyncWorkScope() { form_.RunState().LeaveSyncWork(); }
    SyncWorkScope(const SyncWorkScope&) = delete;
    SyncWorkScope& operator=(const SyncWorkScope&) = delete;

private:
    TForm1& form_;
};
