/*
 * Opens the modal measuring-module wizard for a host window. OpenMmConfigWizard checks the
 * language and hands over to RunForHost, which prepares the plans and calls RunWizard back.
 * RunWizard initialises the form, then opens the protected access, and shows the window only when
 * both worked.
 */
#include "wizard-ui/MmWizardLauncher.h"

#include <memory>

#include "comm/ProgramObjects.h"
#include "platform/DialogService.h"
#include "platform/ProgramDir.h"
#include "platform/StringTable.h"
#include "wizard-ui/MmConfigWizardFrm.h"
#include "wizard-ui/ToolSession.h"

namespace {
constexpr int kLauncherCaption = 10185;
constexpr int kSerialNotRead = 10186;
constexpr int kAccessNotOpened = 10187;

std::string ProgramFolderText()
{
    std::string folder = ProgramFolder().string();
    // "/opt/app" becomes "/opt/app/", while a path that already ends in a slash is kept. Testing
    // for empty first matters, since back() on an empty string is undefined.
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
    // Declared after the form and so destroyed before it: the access is closed on the refusal
    // below as well as after ShowModal.
    ProtectedAccess access(waiter);
    if (!OpenAccessForTool(communicator, access, {kLauncherCaption, kSerialNotRead, kAccessNotOpened}))
        return false;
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
    return RunForHost(host, [&](const PlanWaiter& waiter) { return RunWizard(communicator, host, waiter); });
}
