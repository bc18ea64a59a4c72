#include "wizard-ui/MmWizardLauncher.h"

#include <algorithm>
#include <memory>

#include "comm/ModbusResult.h"
#include "comm/ProgramObjects.h"
#include "lib/Journal.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "platform/ProgramDir.h"
#include "platform/StringTable.h"
#include "wizard-ui/PaintingWaitClock.h"
#include "wizard-ui/MmConfigWizardFrm.h"

namespace {
constexpr int kLauncherCaption = 10185;
constexpr int kSerialNotRead = 10186;
constexpr int kAccessNotOpened = 10187;
constexpr int kAccessNotClosed = 10188;

// The timers as they were, stopped now and put back on destruction.
class StoppedTimers {
public:
    explicit StoppedTimers(const MmWizardHost& host) : host_(host)
    {
        for (TTimer* timer : host.timers) {
            states_.push_back(timer->Enabled());
            timer->SetEnabled(false);
        }
    }
    ~StoppedTimers()
    {
        if (host_.stillOnline && !host_.stillOnline())
            return;
        for (std::size_t i = 0; i < host_.timers.size(); ++i)
            host_.timers[i]->SetEnabled(states_[i]);
    }

private:
    const MmWizardHost& host_;
    std::vector<bool> states_;
};

// One run of the operation plan with what `compose` puts into it; true when
// every request was answered without an exception.
template <typename Compose>
bool RunOperation(const PlanWaiter& waiter, Compose compose)
{
    CommunicationPlan* plan = &Program().OperationPlan;
    waiter.WaitFor(plan);
    ResetPlan(plan);
    compose(plan);
    StartPlan(plan);
    const bool finished = waiter.WaitFor(plan);
    const bool answered = finished && !HasPlanFailures(plan) &&
                          std::all_of(plan->result.begin(), plan->result.begin() + plan->requestCount,
                                      [](std::uint8_t result) { return result == MODBUS_OK; });
    if (!finished)
        StopPlan(plan);
    if (answered)
        NotifyPlanCompleted(plan);
    ResetPlan(plan);
    return answered;
}

// The protected sensor parameters are open from construction (once Open has
// been tried, since a failed opening may still have reached the device) until
// destruction, whatever way the wizard is left.
class ProtectedAccess {
public:
    explicit ProtectedAccess(const PlanWaiter& waiter) : waiter_(waiter) {}
    ProtectedAccess(const ProtectedAccess&) = delete;
    ProtectedAccess& operator=(const ProtectedAccess&) = delete;
    bool Open()
    {
        tried_ = true;
        return RunOperation(waiter_, [](CommunicationPlan* plan) {
            Program().Composers.GetAccessToProtectedParameters(plan);
        });
    }
    ~ProtectedAccess()
    {
        if (!tried_)
            return;
        bool closed = false;
        try {
            closed = RunOperation(waiter_, [](CommunicationPlan* plan) {
                Program().Composers.CloseAccessToProtectedParameters(plan);
            });
        } catch (const std::exception&) {
            closed = false;
        }
        if (!closed)
            WriteToLog(LoadStdString(kAccessNotClosed), LogError);
    }

private:
    const PlanWaiter& waiter_;
    bool tried_ = false;
};

void Refuse(int text)
{
    const std::string message = LoadStdString(text);
    WriteToLog(message, LogError);
    Dialogs().MessageBox(message, LoadStdString(kLauncherCaption), MB_OK | MB_ICONERROR);
}

std::string ProgramFolderText()
{
    std::string folder = ProgramFolder().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Set-up, device access around the modal run, and the window gone again.
bool RunWizard(IDeviceCommunicator* communicator, const MmWizardHost& host, const PlanWaiter& waiter)
{
    ProgramObjects& program = Program();
    auto form = std::make_unique<TMmConfigWizardFrm>(host.owner, host.clock ? *host.clock : SystemWaitClock());
    if (!form->Init(&program.PmParamsDescription, &program.DspParamsDescription, &program.FunctionsVersions,
                    communicator, ProgramFolderText()))
        return false;
    if (!communicator->ReadParam(ProcessorModule, "CUR_SN", &program.PmParamsStorage)) {
        Refuse(kSerialNotRead);
        return false;
    }
    ProtectedAccess access(waiter);
    if (!access.Open()) {
        Refuse(kAccessNotOpened);
        return false;
    }
    form->ShowModal();
    return true;
}

} // namespace

bool OpenMmConfigWizard(IDeviceCommunicator* communicator, const MmWizardHost& host)
{
    if (ActiveLanguage() != Language::Russian) {
        Dialogs().MessageBox("Current language is not supported in MM configurator! Please change language.", "Error",
                             MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!host.online) {
        if (host.offerToGoOnline)
            host.offerToGoOnline();
        return false;
    }
    ProgramObjects& program = Program();
    const PlanWaiter waiter(program.ActiveComSetup, program.WorkerCheck, PaintingWaitClock());
    bool shown = false;
    {
        // The window owns the operation plan from here on: nothing else may start it.
        StoppedTimers timers(host);
        waiter.WaitFor(&program.OperationPlan);
        waiter.WaitFor(&program.PollPlan);
        waiter.WaitFor(&program.OperationPlan);
        ResetPlan(&program.OperationPlan);
        shown = RunWizard(communicator, host, waiter);
    }
    if (host.afterClose)
        host.afterClose();
    return shown;
}
