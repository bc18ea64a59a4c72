#pragma once
// What the main window's wizard and delay-tool entries share around their
// modal windows: the main window's timers stopped and put back, and the
// protected sensor parameters opened for the window and closed again on every
// way out.
#include <functional>

#include "wizard-ui/MmWizardLauncher.h"

class PlanWaiter;

// The protected sensor parameters are open from Open (once it has been tried,
// since a failed opening may still have reached the device) until
// destruction, whatever way the window is left. A failed closing is journalled.
class ProtectedAccess {
public:
    explicit ProtectedAccess(const PlanWaiter& waiter) : waiter_(waiter) {}
    ProtectedAccess(const ProtectedAccess&) = delete;
    ProtectedAccess& operator=(const ProtectedAccess&) = delete;
    bool Open();
    ~ProtectedAccess();

private:
    const PlanWaiter& waiter_;
    bool tried_ = false;
};

// The frame of both entries: off line the host's offer to connect instead;
// on line the timers stopped, both plans let finish and the operation plan
// emptied, so that `run` is its only user, then the timers put back and the
// host's page shown again. `run`'s result: whether the window was shown.
bool RunForHost(const MmWizardHost& host, const std::function<bool(const PlanWaiter&)>& run);

// A refusal to open, told and journalled, under the caption's text id.
void RefuseToOpen(int caption, int text);

// Texts of the refusals of one entry.
struct AccessRefusals {
    int caption, serialNotRead, accessNotOpened;
};
// Reads the device's serial number ("CUR_SN"), which the key derives from,
// and opens the access; false, with the refusal told, when either fails.
bool OpenAccessForTool(IDeviceCommunicator* communicator, ProtectedAccess& access, const AccessRefusals& texts);
