/*
 * Gives a modal tool window sole use of the program's operation plan and opens the protected
 * parameters around it. RunForHost quiets the host, lets the plans finish and calls the tool's
 * run, which goes through OpenAccessForTool. A ProtectedAccess local to that run closes the access
 * in its destructor, before StoppedTimers puts the timers back, so the closing exchange still has
 * the plan to itself.
 */
#include "wizard-ui/ToolSession.h"

#include <algorithm>
#include <vector>

#include "comm/ModbusResult.h"
#include "comm/ProgramObjects.h"
#include "lib/Journal.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "platform/vcl/PaintingWaitClock.h"

namespace {
constexpr int kAccessNotClosed = 10188;

// The host's timers as they were, stopped now and put back on destruction,
// unless the host's mode changed meanwhile.
class StoppedTimers {
public:
    explicit StoppedTimers(const MmWizardHost& host) : host_(host)
    {
        if (host.holdPoll)
            host.holdPoll();
        for (TTimer* timer : host.timers) {
            // The state is saved at the timer's own index, so a timer that was already off stays
            // off afterwards.
            states_.push_back(timer->Enabled());
            timer->SetEnabled(false);
        }
    }
    ~StoppedTimers()
    {
        // When the mode no longer holds, the timers stay stopped and releasePoll is not called.
        // Without a stillOnline function both are always put back.
        if (host_.stillOnline && !host_.stillOnline())
            return;
        for (std::size_t i = 0; i < host_.timers.size(); ++i)
            host_.timers[i]->SetEnabled(states_[i]);
        if (host_.releasePoll)
            host_.releasePoll();
    }
    StoppedTimers(const StoppedTimers&) = delete;
    StoppedTimers& operator=(const StoppedTimers&) = delete;

private:
    // Kept by reference: the host must outlive this object, and its timer list must not change
    // meanwhile, since states_ is matched to it by index.
    const MmWizardHost& host_;
    std::vector<bool> states_;
};

// One run of the program's operation plan with what `compose` puts into it;
// true when every request was answered without an exception. The answers go
// into the program's value stores then.
bool RunOperation(const PlanWaiter& waiter, const std::function<void(CommunicationPlan*)>& compose)
{
    CommunicationPlan* plan = &Program().OperationPlan;
    // Whatever still runs on the plan has to end before the reset takes its requests away.
    waiter.WaitFor(plan);
    ResetPlan(plan);
    compose(plan);
    StartPlan(plan);
    const bool finished = waiter.WaitFor(plan);
    const bool answered = finished && AllPlanRequestsAnswered(plan);
    // An unfinished plan is stopped before the reset below, so that it is not emptied while still
    // running.
    if (!finished)
        StopPlan(plan);
    // Has to come before the reset, while the plan still holds its answered requests.
    if (answered)
        NotifyPlanCompleted(plan);
    ResetPlan(plan);
    return answered;
}

} // namespace

bool ProtectedAccess::Open()
{
    // Set before the attempt, so a failure or an exception in the run still makes the destructor
    // close the access.
    tried_ = true;
    return RunOperation(waiter_,
                        [](CommunicationPlan* plan) { Program().Composers.GetAccessToProtectedParameters(plan); });
}

ProtectedAccess::~ProtectedAccess()
{
    if (!tried_)
        return;
    bool closed = false;
    // A destructor is noexcept by default, so an exception leaving it would end the program; it is
    // turned into a failed closing and logged.
    try {
        closed = RunOperation(
            waiter_, [](CommunicationPlan* plan) { Program().Composers.CloseAccessToProtectedParameters(plan); });
    } catch (const std::exception&) {
        closed = false;
    }
    if (!closed)
        WriteToLog(LoadStdString(kAccessNotClosed), LogError);
}

bool RunForHost(const MmWizardHost& host, const std::function<bool(const PlanWaiter&)>& run)
{
    if (!host.online) {
        if (host.offerToGoOnline)
            host.offerToGoOnline();
        return false;
    }
    ProgramObjects& program = Program();
    const PlanWaiter waiter(program.ActiveComSetup, program.WorkerCheck, PaintingWaitClock());
    bool shown = false;
    {
        // This scope ends before afterClose, so the timers are back before the host shows its
        // page. They are put back on an exception from run too, but afterClose is then skipped.
        StoppedTimers timers(host);
        waiter.WaitFor(&program.OperationPlan);
        waiter.WaitFor(&program.PollPlan);
        // The operation plan is waited for again, since it may have been started while the poll
        // was finishing.
        waiter.WaitFor(&program.OperationPlan);
        ResetPlan(&program.OperationPlan);
        shown = run(waiter);
    }
    if (host.afterClose)
        host.afterClose();
    return shown;
}

void RefuseToOpen(int caption, int text)
{
    const std::string message = LoadStdString(text);
    // Logged before the message box, which blocks until the user answers it.
    WriteToLog(message, LogError);
    Dialogs().MessageBox(message, LoadStdString(caption), MB_OK | MB_ICONERROR);
}

bool OpenAccessForTool(IDeviceCommunicator* communicator, ProtectedAccess& access, const AccessRefusals& texts)
{
    // When this read fails, Open is never tried, so the destructor of the access sends nothing to
    // the device.
    if (!communicator->ReadParam(ProcessorModule, "CUR_SN", &Program().PmParamsStorage)) {
        RefuseToOpen(texts.caption, texts.serialNotRead);
        return false;
    }
    if (!access.Open()) {
        RefuseToOpen(texts.caption, texts.accessNotOpened);
        return false;
    }
    return true;
}
