#pragma once
// The way into the measuring-module wizard from the main window's wizard
// button. The window owns nothing of the main window: it gets the device
// through the communicator and the program's objects (Program()), and the
// main window hands over what only it knows in a MmWizardHost.
#include <functional>
#include <vector>

#include "comm/IDeviceCommunicator.h"
#include "platform/WaitClock.h"
#include "platform/vcl/Timer.h"

class QWidget;

struct MmWizardHost {
    QWidget* owner = nullptr;
    bool online = false;
    // Called instead of opening while off line: the main window offers to
    // connect and opens the wizard again once connected.
    std::function<void()> offerToGoOnline;
    // Stopped while the wizard is open and put back as they were afterwards,
    // as long as `stillOnline` (when given) says the mode holds.
    std::vector<TTimer*> timers;
    std::function<bool()> stillOnline;
    // The poll, a running operation and a waiting retry are the host's run
    // state's, not timers to switch here: held and set aside while the wizard
    // is open, and put back afterwards on the same terms as the timers (the
    // host lets its poll hold go in any case).
    std::function<void()> holdPoll;
    std::function<void()> releasePoll;
    // Runs after the window is gone: the main window shows its page again.
    std::function<void()> afterClose;
    // The wizard's own pauses (trial settling, restart); the system clock when null.
    IWaitClock* clock = nullptr;
    // The user's access level: the delay tool's plan may only write what it allows.
    int accessLevel = KANTRELO_ACCESS_LEVEL;
};

// Opens the wizard modally over `communicator`, which must work on the
// program's OperationPlan and should wait through PaintingWaitClock(). Refuses
// with its message for a language other than Russian. Reads the device's
// serial number and opens the protected sensor parameters first (a failure is
// told and journalled, and the window does not open), and closes them again on
// every way out. True when the window was shown.
bool OpenMmConfigWizard(IDeviceCommunicator* communicator, const MmWizardHost& host);
