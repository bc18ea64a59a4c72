/*
 * Shows a modal tool on the connected device and puts the measuring module's amplitude set point
 * back afterwards. The public entry hands the work to RunForHost as a callback, which gets a
 * waiter for the protected access. The callback opens that access, reads the set point, runs the
 * form and then restores the value; a failure before the form ends the run with false.
 */
#include "wizard-ui/DelayToolLauncher.h"

#include "comm/ProgramObjects.h"
#include "lib/Journal.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "wizard-ui/DelayOnAmpDependenceGetterFrm.h"
#include "wizard-ui/ToolSession.h"

namespace {
constexpr int kCaption = 10281;
constexpr int kSerialNotRead = 10286;
constexpr int kAccessNotOpened = 10287;
constexpr int kSetPointNotRead = 10288;
constexpr int kSetPointNotRestored = 10289;
constexpr char kSetPoint[] = "AmplitudeSetPoint";

// Whatever the stages wrote, the module gets back the set point it had; the
// write counts only once a read gives the same value back.
bool RestoreSetPoint(IDeviceCommunicator* communicator, tRawValue setPoint)
{
    ProgramObjects& program = Program();
    // The read goes into a second storage, so the comparison sees what the module answered and not
    // the value just written.
    TParametersStorage written(&program.DspParamsDescription), check(&program.DspParamsDescription);
    written.SetValue(kSetPoint, setPoint);
    if (!communicator->WriteParam(MeasuringModule, kSetPoint, &written) ||
        !communicator->ReadParam(MeasuringModule, kSetPoint, &check) || check.GetValue(kSetPoint) != setPoint)
        return false;
    // The program-wide storage takes the value only after the check, so a failed restore leaves it
    // as it was.
    program.DspParamsStorage.SetValue(kSetPoint, setPoint);
    return true;
}

bool RunTool(IDeviceCommunicator* communicator, const MmWizardHost& host, const PlanWaiter& waiter)
{
    ProgramObjects& program = Program();
    // Declared outside the form's block, so it outlives both the form and the restore.
    ProtectedAccess access(waiter);
    if (!OpenAccessForTool(communicator, access, {kCaption, kSerialNotRead, kAccessNotOpened}))
        return false;
    TParametersStorage before(&program.DspParamsDescription);
    if (!communicator->ReadParam(MeasuringModule, kSetPoint, &before)) {
        RefuseToOpen(kCaption, kSetPointNotRead);
        return false;
    }
    const tRawValue setPoint = before.GetValue(kSetPoint);
    {
        TDelayOnAmpDependenceGetterFrm form(host.owner, host.clock ? *host.clock : SystemWaitClock());
        form.Init(&program.PmParamsDescription, &program.DspParamsDescription, &program.FunctionsVersions,
                  communicator);
        form.SetUserLevel(host.accessLevel);
        form.ShowModal();
    }
    if (!RestoreSetPoint(communicator, setPoint)) {
        WriteToLog(LoadStdString(kSetPointNotRestored), LogError);
        Dialogs().MessageBox(LoadStdString(kSetPointNotRestored), LoadStdString(kCaption), MB_OK | MB_ICONERROR);
    }
    // Still true after a failed restore: the result tells that the tool was shown.
    return true;
}
} // namespace

bool OpenDelayOnAmpDepGetter(IDeviceCommunicator* communicator, const MmWizardHost& host)
{
    return RunForHost(host, [&](const PlanWaiter& waiter) { return RunTool(communicator, host, waiter); });
}
