// The completion of a write of the device's link parameters: the program's
// own link settings follow the device's new ones, and an on-line program
// reconnects with them.
#include <QTimer>

#include "app/MainForm.h"
#include "window/MainState.h"
#include "app/MainWindowLink.h"
#include "window/binding/ValueService.h"
#include "comm/ModbusMaster.h"
#include "comm/ProgramObjects.h"
#include "app/SetupComForm.h"
#include "comm/LinkSettings.h"
#include "comm/ThreadCom.h"
#include "lib/Journal.h"
#include "window/model/MicroSwitches.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"

namespace {
constexpr unsigned kLowestAddress = 1;
constexpr unsigned kHighestAddress = 247;

// The worker followed each link write the device took; the program's own link
// goes back to what the settings file holds, the open port included.
void KeepFileLinkSettings(WorkMode mode)
{
    ComLink& link = Program().ActiveComSetup;
    const ComSetup followed = link.Settings();
    if (FormSetupCom)
        FormSetupCom->LoadSettings();
    const ComSetup kept = link.Settings();
    if (mode != WorkMode::Online || (kept.baudRate == followed.baudRate && kept.parity == followed.parity))
        return;
    if (const SerialPortFailure failure = link.ReopenWith(kept.baudRate, kept.parity); failure.error != SerialPortError::None)
        WriteToLog(CannotReopenPortLine(kept.portName, failure), LogError);
}
} // namespace

bool LinkValuesUsable(const TParametersStorage& store)
{
    const TMenuTexts& menus = Program().MenuTexts;
    const unsigned address = store.GetValue("DevAddr").AsUShort();
    return address >= kLowestAddress && address <= kHighestAddress &&
           store.GetValue("BaudIndex").AsUShort() < MenuItems(&menus.GetBaudRateMenu(), SelectedLanguage).size() &&
           store.GetValue("Parity").AsUShort() < MenuItems(&menus.GetParityMenu(), SelectedLanguage).size();
}

bool LinkDiffersFromSettings(const TParametersStorage& store)
{
    const std::vector<std::string>& bauds = MenuItems(&Program().MenuTexts.GetBaudRateMenu(), SelectedLanguage);
    const unsigned baudIndex = store.GetValue("BaudIndex").AsUShort();
    return SettingsIni->ReadString("ComPort", "Address", "1") != std::to_string(store.GetValue("DevAddr").AsUShort()) ||
           (baudIndex < bauds.size() && SettingsIni->ReadString("ComPort", "BaudRate", "115200") != bauds[baudIndex]) ||
           SettingsIni->ReadInteger("ComPort", "Parity", 0) != static_cast<int>(store.GetValue("Parity").AsUShort());
}

bool TForm1::LinkSettingsWrittenStep(CommunicationPlan& plan)
{
    // The failure counter is cleared before completion: the results tell.
    unsigned failed = 0;
    for (unsigned i = 0; i < plan.requestCount; ++i)
        failed += plan.result[i] != 0;
    if (failed == plan.requestCount)
        return false; // the operation timer reports a run without any answer
    // The writes after a reopen that failed went nowhere: what the device
    // took is what the link followed.
    if (Program().ActiveComSetup.ReopenFailed()) {
        FollowUnopenedLink();
        return true;
    }
    return FollowDeviceLink(failed > 0);
}

bool TForm1::FollowDeviceLink(bool partFailed)
{
    ProgramObjects& program = Program();
    const TParametersStorage& store = program.PmParamsStorage;
    const std::uint16_t order = store.GetValue("FloatByteOrder").AsUShort();
    if (!partFailed && IsStandardLinkSwitchOn()) {
        // The device keeps its standard link; only the byte order may differ.
        master_->SetFloatByteOrder(order <= 3 ? order : 1);
        return true;
    }
    if (!partFailed && Mode() == WorkMode::File)
        return true;
    // A value no link can use never reaches [ComPort].
    if (partFailed || !LinkValuesUsable(store)) {
        Dialogs().MessageBox(LoadStr(148), MessageCaption, MB_OK);
        KeepFileLinkSettings(Mode());
        return false;
    }
    const std::vector<std::string>& bauds = MenuItems(&program.MenuTexts.GetBaudRateMenu(), SelectedLanguage);
    SettingsIni->WriteString("ComPort", "Address", std::to_string(store.GetValue("DevAddr").AsUShort()));
    SettingsIni->WriteString("ComPort", "BaudRate", bauds[store.GetValue("BaudIndex").AsUShort()]);
    SettingsIni->WriteInteger("ComPort", "Parity", static_cast<int>(store.GetValue("Parity").AsUShort()));
    if (order <= 3)
        master_->SetFloatByteOrder(order);
    if (Mode() == WorkMode::Online) {
        // Going off and on line waits for the device: not inside a timer's tick.
        run_.ReconnectWhenDone();
        return true;
    }
    if (FormSetupCom)
        FormSetupCom->LoadSettings();
    return true;
}

void TForm1::FollowUnopenedLink()
{
    const ComSetup moved = Program().ActiveComSetup.Settings();
    SettingsIni->WriteString("ComPort", "Address", std::to_string(moved.address));
    SettingsIni->WriteString("ComPort", "BaudRate", std::to_string(moved.baudRate));
    SettingsIni->WriteInteger("ComPort", "Parity", moved.parity);
    if (Mode() == WorkMode::Online)
        run_.ReconnectWhenDone();
    else if (FormSetupCom)
        FormSetupCom->LoadSettings();
}

void TForm1::ReconnectIfLinkMoved()
{
    if (Program().ActiveComSetup.ReopenFailed())
        FollowUnopenedLink();
    if (run_.ReconnectPending())
        ReconnectAfterLinkWrite();
}

void TForm1::ReconnectAfterLinkWrite()
{
    run_.TakeReconnect();
    QTimer::singleShot(0, this, [this] {
        if (run_.Closed() || Mode() != WorkMode::Online)
            return; // the user has left on-line work meanwhile
        if (run_.InSyncWork()) {
            ReconnectAfterLinkWrite();
            return;
        }
        MenuOfflineClick(this);
        if (FormSetupCom)
            FormSetupCom->LoadSettings();
        MenuOnlineClick(this);
    });
}
