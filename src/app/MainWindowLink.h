#pragma once
// What the program's dialogs use of the main window while they talk to the
// device: the waits that keep the window painted, the worker's master and
// mode, and what the window does after a run of theirs. ProgramForms hands
// each dialog the one over its main window, so no dialog reaches the window
// through a global.
#include <cstdint>

class CommunicationPlan;
class ModbusMaster;
class PlanWaiter;
class TParametersStorage;
enum class WorkMode : std::uint8_t;

class IMainWindowLink {
public:
    virtual ~IMainWindowLink() = default;

    virtual const PlanWaiter& Waiter() const = 0;
    // The worker's master; null before the window starts the worker.
    virtual ModbusMaster* Master() const = 0;
    virtual WorkMode Mode() const = 0;
    // The window's handling of a completed run of the operation plan: the
    // answers go into the value stores and the journal.
    virtual void PlanCompleted(CommunicationPlan* plan) = 0;
    // The device now answers on other link settings: the window follows it
    // as after a save of its link page.
    virtual void FollowDeviceLink() = 0;
};

// The link values a store holds ("DevAddr", "BaudIndex", "Parity"), as the
// window's link follow-up (MainFormLinkStep.cpp) and the register dump judge
// them: whether a link can use them (an address of 1 to 247, a speed and a
// parity of the device's menus), and whether they differ from the link the
// program connected with (the worker follows the device at once; the link
// form's fields keep the link applied when going on line, which may be a port
// chosen for this run only, not the one of [ComPort]).
bool LinkValuesUsable(const TParametersStorage& store);
bool LinkDiffersFromConnection(const TParametersStorage& store);
