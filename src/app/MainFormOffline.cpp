// Going off line, in any mode and also after the worker has failed, and the
// close of the main window; the exchange counters of the "Обмен" box.

#include "app/ConnectingForm.h"
#include "app/DataControl.h"
#include "app/MainForm.h"
#include "app/PollFaultTexts.h"
#include "window/ImageOperation.h"
#include "window/MainState.h"
#include "app/SyncWorkScope.h"
#include "comm/ProgramObjects.h"
#include "app/SetupComForm.h"
#include "comm/ThreadCom.h"
#include "comm/WaitFor.h"
#include "lib/Journal.h"
#include "pages/LiveDataPage.h"
#include "pages/RegisterPagesFeature.h"
#include "pages/TablePagesFeature.h"
#include "pages/PageWidgets.h"
#include "platform/StringTable.h"

void TForm1::MenuOfflineClick(TObject*)
{
    run_.DropDeferredCall();
    // No poll cycle starts while the plans run out; off line none runs anyway.
    const PollHold hold = run_.HoldPoll();
    run_.CancelRetry();
    run_.OperationEnded();
    GoOfflineSteps(true);
}

// Let both plans run out within their budgets, then close what the mode
// opened. A failed worker never finishes a plan: the waits are skipped, and a
// failure met while waiting ends only the wait, so going off line completes.
void TForm1::GoOfflineSteps(bool waitForPlans, bool announceFirst)
{
    ProgramObjects& program = Program();
    const WorkMode leaving = Mode();
    if (waitForPlans && !program.WorkerCheck.WorkerHasFailed()) {
        SyncWorkScope scope(*this);
        for (CommunicationPlan* plan : {&program.OperationPlan, &program.PollPlan}) {
            bool finished = false;
            try {
                finished = waiter_->WaitFor(plan);
            } catch (const std::exception&) {
                // Journalled by the worker check; the close goes on.
            }
            // Nothing of an unfinished run may reach the port or image after this.
            if (!finished)
                StopPlan(plan);
        }
    }
    // What the poll kept meeting ends here, counted, before the port closes.
    JournalEndedFaults(run_.WentOffline());
    pollFailures_.Forget();
    if (announceFirst && leaving != WorkMode::Offline)
        WriteToLog(LoadStr(5), LogInfo);
    if (leaving == WorkMode::Online) {
        if (FormSetupCom)
            FormSetupCom->ClosePort();
        else
            program.ActiveComSetup.CloseComPort();
    } else if (leaving == WorkMode::File) {
        imageOperation_.reset();
        comThread_->SetDeviceImage(nullptr);
    }
    ShowOfflineMode(!announceFirst);
    comThread_->SetWorkMode(WorkMode::Offline);
    features_.Live().UncheckPollLive();
    ShowConnectFailed();
    features_.ForgetDevice();
    features_.Registers().ClearParamLabels();
}

void TForm1::FormClose(TObject* sender)
{
    if (run_.Closed())
        return;
    try {
        MenuOfflineClick(sender);
    } catch (const std::exception&) {
        // Whatever stopped going off line, the port and image still close.
        GoOfflineSteps(false);
    }
    ShutdownCleanup();
}

void TForm1::ShowPollStatistics()
{
    const std::uint32_t good = comThread_->Counters().goodAnswers.load();
    const std::uint32_t lost = comThread_->Counters().failedRequests.load();
    LabelGot->SetCaption(std::to_string(good));
    LabelLost->SetCaption(std::to_string(lost));
    // Red exactly when more were lost since the display before.
    if (lost != previousLost_)
        LabelLost->SetFontColor(clRed);
    else
        LabelLost->ResetFontColor();

    previousLost_ = lost;
}

void TForm1::ResetPollStatistics()
{
    comThread_->Counters().goodAnswers.store(0);
    comThread_->Counters().failedRequests.store(0);
    previousLost_ = 0;
    LabelGot->SetCaption("0");
    LabelLost->SetCaption("0");
    LabelLost->ResetFontColor();
}

void TForm1::FollowRunState(const RunView& was, const RunView& now)
{
    if (was.pollRuns != now.pollRuns) {
        TimerPoll->SetEnabled(now.pollRuns);
        ArmStaleDeadline(); // held or not, the values age from their last read
    }
    if (was.retryWaits != now.retryWaits)
        TimerRetry->SetEnabled(now.retryWaits);
    // Going on line or off line the mode displays set the panel themselves.
    if (IsLinkPolling(was.link) && IsLinkPolling(now.link) &&
        (was.link != now.link || was.refusal != now.refusal || was.unsent != now.unsent ||
         was.failedRequests != now.failedRequests))
        ShowRunStatus();
    const bool stale = IsLinkStale(now.link);
    if (stale != IsLinkStale(was.link)) {
        for (IndicatorField& field : Indicators) {
            field.value->SetEnabled(!stale);
            field.unit->SetEnabled(!stale);
        }
        // The pages' values keep their place but take the greyed text colour; an
        // edit the user makes meanwhile still shows.
        if (stale) {
            QPalette palette = PageControl1->palette();
            for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
                const QColor grey = palette.color(QPalette::Disabled, role);
                palette.setColor(QPalette::Active, role, grey);
                palette.setColor(QPalette::Inactive, role, grey);
            }
            PageControl1->setPalette(palette);
        } else {
            PageControl1->setPalette(QPalette()); // the application's again
        }
    }
    // Without a poll nothing is told apart as read or not: all look as usual.
    if (!IsLinkPolling(now.link) && !stale && was.link != now.link) {
        for (IndicatorField& field : Indicators) {
            field.value->SetEnabled(true);
            field.unit->SetEnabled(true);
        }
        UnmarkPolledControls(nullptr);
    }
    PaintStatusLamp();
}

void TForm1::ShowRunStatus()
{
    const std::string lateTip = LateRepliesText(lateTold_.LatenessMs(), lateTold_.WaitMs());
    if (const std::optional<PanelText> status = RunStatusText(run_.View(), lateTip))
        StatusBar1->SetPanelText(1, status->text, status->tip);
}

void TForm1::PaintStatusLamp()
{
    // Without current values the lamp shows no device state: white, as off
    // line; a partly failing poll turns it yellow even before a notice came.
    const std::optional<std::uint32_t> derived = LampColour(lastLamp_.value_or(ErrorIndicator{}));
    const std::optional<std::uint32_t> colour = lastLamp_ || derived == kColourYellow ? derived : std::nullopt;
    const bool shown = colour && lastLamp_;
    const ErrorIndicator lamp = shown ? *lastLamp_ : ErrorIndicator{};
    SetStyleSheetIfChanged(ShapeErrorI, colour ? BackgroundStyle(*colour) : QStringLiteral("background-color: white;"));
    LabelErrCntI->SetCaption(std::to_string(lamp.count));
    LabelSE->SetEnabled(shown && lamp.systemError);
    LabelSW->SetEnabled(shown && lamp.systemWarning);
    LabelPE->SetEnabled(shown && lamp.processError);
    LabelPW->SetEnabled(shown && lamp.processWarning);
}

void TForm1::ButtonSaveClick(TObject*)
{
    if (!OperationPlanFree())
        return;
    if (Mode() == WorkMode::Offline) {
        OfferToGoOnline([this](TObject* sender) { ButtonSaveClick(sender); });
        return;
    }
    // The table pages write themselves; every other page writes its marked
    // bound controls.
    PageWrite write;
    const int page = PageControl1->ActivePageIndex();
    int result = features_.Tables().SaveOwnPage(page, write.protectedOpened);
    if (result < 0)
        result = SavePage(*Pages.at(static_cast<std::size_t>(page)), run_.Ready(), ComThread(), write);
    if (result != 0)
        return;
    if (Program().OperationPlan.requestCount == 0) {
        SetSaveButtonsEnabled(false, true); // nothing to write
        return;
    }
    pendingWrite_ = std::move(write);
    StartOpTimer();
    SetSaveButtonsEnabled(false, true);
}

void TForm1::ButtonCancelClick(TObject*)
{
    if (!OperationPlanFree())
        return;
    if (Mode() == WorkMode::Offline)
        OfferToGoOnline([this](TObject* sender) { ButtonCancelClick(sender); });
    else
        TreeView1Click(this);
}
