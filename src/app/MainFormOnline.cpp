// Going on line: the port opens, the device is identified synchronously, the
// window is reconfigured for its firmware, and polling starts. Every failure
// the device reports ends off line; an exception does too, and is shown after.
#include <QApplication>

#include "app/ConnectingForm.h"
#include "window/DeviceRoutines.h"
#include "window/MainState.h"
#include "app/MainForm.h"
#include "app/SyncWorkScope.h"
#include "comm/ModbusMaster.h"
#include "comm/ProgramObjects.h"
#include "app/SetupComForm.h"
#include "comm/ThreadCom.h"
#include "comm/WaitFor.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"

namespace {
// The fixed lines of the version messages, Russian and English.
std::string Line(const char* russian, const char* english) { return SelectedLanguage == 1 ? english : russian; }

void PaintPending() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
} // namespace

void TForm1::MenuOnlineClick(TObject* sender)
{
    // A nested loop (a message box of the identification) cannot start another.
    if (run_.InSyncWork() || !FormSetupCom)
        return;
    FinishStartUp();
    // Never reopen the port or reset a plan under the worker: leave the
    // present connection first, keeping the action the user asked for.
    if (Mode() != WorkMode::Offline) {
        TNotifyEvent kept = run_.TakeDeferredCall();
        MenuOfflineClick(sender);
        run_.DeferCall(std::move(kept));
    }
    if (!FormSetupCom->OpenPort())
        return;
    // The port opened is the one the window names, whoever chose it.
    StatusBar1->SetPanelText(0, Program().ActiveComSetup.Settings().portName);
    comThread_->SetWorkMode(WorkMode::Online);
    run_.GoneOnline();
    run_.ForgetOfflineAsked();
    bool identified = false;
    try {
        SyncWorkScope scope(*this);
        if (FormConnecting)
            FormConnecting->Show();
        PaintPending();
        ProgramObjects& program = Program();
        ResetPlan(&program.OperationPlan);
        ResetPlan(&program.PollPlan);
        program.PmParamsStorage.Clear();
        program.DspParamsStorage.Clear();
        identified = Identify(sender);
    } catch (...) {
        FailureRoad(sender, "", 0);
        throw;
    }
    if (!identified)
        return;
    // The connecting window's button, pressed while identifying, wins.
    if (run_.OfflineAsked()) {
        run_.ForgetOfflineAsked();
        MenuOfflineClick(sender);
        return;
    }
    TreeView1Click(sender);
}

// The identification, then the first poll cycle; false when the failure road
// was taken.
bool TForm1::Identify(TObject* sender)
{
    if (!IdentifyOwnMap(sender))
        return false;
    if (!UnavailablePollParams.empty())
        run_.ReportPollListLater();
    // The poll tells what it meets itself: a late reply measured before it
    // (an earlier connection's, or against another wait) is none of its cycles'.
    master_->TakeLateReplyTally();
    BuildPollPlan(true);
    if (run_.PollingStopped()) {
        // No cycle will complete to end the connecting display: the device
        // is identified, so the window shows the on-line state now.
        if (FormConnecting && FormConnecting->isVisible())
            FormConnecting->Close();
        ShowOnlineMode(); // the run state keeps the values shown as not current: nothing refreshes them
        return true;
    }
    run_.FirstCycleBuilt();
    waiter_->WaitFor(&Program().PollPlan);
    return true;
}

bool TForm1::IdentifyOwnMap(TObject* sender)
{
    ProgramObjects& program = Program();
    DeviceRoutines routines(Program(), *waiter_, *master_, Mode());
    for (;;) {
        if (!routines.ReadModbusMapMode())
            program.ActiveComSetup.SetMapMode(0);
        if (program.ActiveComSetup.Settings().mapMode == 0)
            break;
        WriteToLog(LoadStr(160), LogInfo);
        if (Dialogs().MessageBox(LoadStr(164), MessageCaption, MB_OKCANCEL) != IDOK) {
            FailureRoad(sender, LoadStr(160), MB_OK | MB_ICONWARNING);
            return false;
        }
        WriteToLog(LoadStr(165), LogInfo);
        routines.WriteModbusMapMode(0);
        if (run_.OfflineAsked())
            break;
    }
    if (run_.OfflineAsked() || CheckDeviceVersions() != 0) {
        FailureRoad(sender, "", 0);
        return false;
    }
    WriteToLog(LoadStr(163), LogInfo);
    if (!routines.UpdateFloatByteOrder()) {
        if (run_.OfflineAsked()) {
            FailureRoad(sender, "", 0);
            return false;
        }
        master_->SetFloatByteOrder(1);
        WriteToLog(LoadStr(158), LogError);
    }
    ConfigureForDevice(&program.FunctionsVersions);
    run_.SkipNextTreeClick(false);
    return true;
}

void TForm1::FailureRoad(TObject* sender, const std::string& message, unsigned style)
{
    if (FormConnecting && FormConnecting->isVisible())
        FormConnecting->Close();
    CurrentNode = TreeView1->GetFirstNode();
    ShowPage(0);
    if (!message.empty()) {
        PaintPending();
        Dialogs().MessageBox(message, MessageCaption, style);
    }
    SetSaveButtonsEnabled(false, true);
    MenuOfflineClick(sender);
}

int TForm1::CheckDeviceVersions()
{
    ProgramObjects& program = Program();
    tFunctionsVersions& versions = program.FunctionsVersions;
    DeviceRoutines routines(Program(), *waiter_, *master_, Mode());
    std::uint16_t ids[3] = {0, 0, 0};
    // A connect given up meanwhile is no failure of the device.
    if (!routines.ReadBoardsId(ids)) {
        if (!run_.OfflineAsked())
            WriteToLog(LoadStr(173), LogError);
        return 2;
    }
    versions.SetBoardIds(ids[0], ids[1], ids[2]);
    tSoftwareVersion pm;
    if (!routines.ReadPmSoftwareVersion(&pm)) {
        if (!run_.OfflineAsked())
            WriteToLog(LoadStr(171), LogError);
        return 1;
    }
    versions.SetPmVersion(pm);
    const std::string pmText = VersionToText(pm);
    for (;;) {
        tSoftwareVersion mm;
        if (routines.ReadMmBoardId(ids) && routines.ReadMmSoftwareVersion(&mm)) {
            versions.SetBoardIds(ids[0], ids[1], ids[2]);
            versions.SetMmVersion(mm);
        }
        if (run_.OfflineAsked())
            return 5;
        const std::string mmText = VersionToShortText(versions.mm);
        if (GetPmDescriptionKey(versions) == 0) {
            Dialogs().MessageBox(LoadStr(168) + "\n" +
                                     Line("Версия ПО МП подключенного устройства:", "Processor module firmware of the connected device:") + "\n" + std::to_string(versions.pmBoardId) +
                                     " " + pmText + LoadStr(54),
                                 MessageCaption, MB_OK | MB_ICONERROR);
            return 3;
        }
        if (GetDspBoardKey(versions) == 0) {
            Dialogs().MessageBox(LoadStr(174) + "\n" +
                                     Line("Версия интерфейсной платы подключенного устройства:  ", "Interface board of the connected device:  ") + std::to_string(versions.dspBoardId) +
                                     LoadStr(54),
                                 MessageCaption, MB_OK | MB_ICONERROR);
            return 4;
        }
        if (GetMmDescriptionKey(versions) != 0)
            break;
        const int answer = Dialogs().MessageBox(LoadStr(175) + "\n" +
                                                    Line("Версия ПО ИМ подключенного устройства:  ", "Measuring module firmware of the connected device:  ") +
                                                    std::to_string(versions.mmBoardId) + " " + mmText + LoadStr(176),
                                                MessageCaption, MB_YESNO | MB_ICONWARNING);
        if (answer != IDYES)
            break;
    }
    WriteToLog(LoadStr(167) + pmText, LogInfo);
    WriteToLog(LoadStr(172) + VersionToShortText(versions.mm), LogInfo);
    return 0;
}

void TForm1::ShowOnlineMode(bool journalConnected)
{
    MenuOnline->SetChecked(true);
    // The start page also stands for an output that is not used: no hint to connect.
    LabelBlank->SetVisible(false);
    ResetPollStatistics();
    StatusBar1->SetPanelText(1, LoadStr(6));
    ShowRunStatus(); // a switch of language while the poll fails says so again
    StatusBar1->SetPanelText(2, "");
    if (journalConnected)
        WriteToLog(LoadStr(6), LogInfo);
}

void TForm1::OfferToGoOnline(TNotifyEvent handler)
{
    run_.DropDeferredCall();
    if (Dialogs().MessageBox(LoadStr(140), MessageCaption, MB_YESNO) != IDNO) {
        run_.DeferCall(std::move(handler));
        MenuOnlineClick(this);
        return;
    }
    if (CurrentNode)
        TreeView1->SetSelected(CurrentNode);
}
