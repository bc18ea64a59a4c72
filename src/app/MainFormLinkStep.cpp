// The completion of a write of the device's link parameters: the program's
// own link settings follow the device's new ones, and an on-line program
// reconnects with them on the port it is using.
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
#include "lib/Exception.h"
#include "lib/Journal.h"
#include "window/model/MicroSwitches.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"

namespace {
constexpr unsigned kLowestAddress = 1;
constexpr unsigned kHighestAddress = 247;
constexpr int kReconnectingText = 3335; // the port and the link values follow

// The link the program connected with: the link form's fields are its working
// copy (going on line applies them), over the link in use.
ComSetup ConnectedLink()
{
    ComSetup connected = Program().ActiveComSetup.Settings();
    if (FormSetupCom) {
        try {
            ApplySettings(FormSetupCom->Fields(), connected);
        } catch (const Exception&) {
            // They were applied when the program connected: what they give stands.
        }
    }
    return connected;
}

// The link form's fields take the link in use, the port included: a port
// chosen for this run only stays the one the program connects to.
void ShowLinkInUse(const ComSetup& link)
{
    if (!FormSetupCom)
        return;
    FormSetupCom->ShowSettings(&link);
    FormSetupCom->SelectComboText(FormSetupCom->ComboBoxManual, link.portName);
}

// [ComPort] keeps the link of the port it names. A port chosen in the link
// form for this run only (its OK, not its save) keeps the device's new link
// for the run too, and the file the link of its own port.
void RememberLink(const std::string& address, const std::string& baudRate, int parity)
{
    if (SavedPortName(*SettingsIni) != Program().ActiveComSetup.Settings().portName)
        return;
    SettingsIni->WriteString("ComPort", "Address", address);
    SettingsIni->WriteString("ComPort", "BaudRate", baudRate);
    SettingsIni->WriteInteger("ComPort", "Parity", parity);
}

// "... порт P; Адрес расходомера: A; Скорость: R; Контроль четности: Нет", in
// the link form's own words.
std::string ReconnectingLine(const ComSetup& link)
{
    std::string line = LoadStr(kReconnectingText) + link.portName;
    if (!FormSetupCom)
        return line;
    const std::vector<std::string> parities = FormSetupCom->RadioGroupParity->Items();
    const bool named = link.parity >= 0 && link.parity < static_cast<int>(parities.size());
    return line + "; " + FormSetupCom->LabelFind->Caption() + ": " + std::to_string(link.address) + "; " +
           FormSetupCom->Label1->Caption() + ": " + std::to_string(link.baudRate) + "; " +
           FormSetupCom->RadioGroupParity->Caption() + ": " +
           (named ? parities[static_cast<std::size_t>(link.parity)] : std::to_string(link.parity));
}

// The worker followed each link write the device took; the program's own link
// goes back to the one it connected with, on the port in use, the open port
// included.
void KeepConnectedLink(WorkMode mode)
{
    ComLink& link = Program().ActiveComSetup;
    const ComSetup followed = link.Settings();
    ComSetup kept = ConnectedLink();
    kept.portName = followed.portName;
    kept.mapMode = followed.mapMode; // as the identification found it
    link.SetSettings(kept);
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

bool LinkDiffersFromConnection(const TParametersStorage& store)
{
    const std::vector<std::string>& bauds = MenuItems(&Program().MenuTexts.GetBaudRateMenu(), SelectedLanguage);
    const unsigned baudIndex = store.GetValue("BaudIndex").AsUShort();
    const ComSetup connected = ConnectedLink();
    return connected.address != store.GetValue("DevAddr").AsUShort() ||
           (baudIndex < bauds.size() && std::to_string(connected.baudRate) != bauds[baudIndex]) ||
           connected.parity != static_cast<int>(store.GetValue("Parity").AsUShort());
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
        KeepConnectedLink(Mode());
        return false;
    }
    const std::vector<std::string>& bauds = MenuItems(&program.MenuTexts.GetBaudRateMenu(), SelectedLanguage);
    RememberLink(std::to_string(store.GetValue("DevAddr").AsUShort()), bauds[store.GetValue("BaudIndex").AsUShort()],
                 static_cast<int>(store.GetValue("Parity").AsUShort()));
    if (order <= 3)
        master_->SetFloatByteOrder(order);
    if (Mode() == WorkMode::Online) {
        // Going off and on line waits for the device: not inside a timer's tick.
        run_.ReconnectWhenDone();
        return true;
    }
    ShowLinkInUse(program.ActiveComSetup.Settings());
    return true;
}

void TForm1::FollowUnopenedLink()
{
    const ComSetup moved = Program().ActiveComSetup.Settings();
    RememberLink(std::to_string(moved.address), std::to_string(moved.baudRate), moved.parity);
    if (Mode() == WorkMode::Online)
        run_.ReconnectWhenDone();
    else
        ShowLinkInUse(moved);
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
        // Where the worker followed the device: the port in use, the new values.
        const ComSetup followed = Program().ActiveComSetup.Settings();
        MenuOfflineClick(this);
        ShowLinkInUse(followed);
        WriteToLog(ReconnectingLine(followed), LogInfo);
        MenuOnlineClick(this);
    });
}
