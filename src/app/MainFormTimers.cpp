// The supervising timers: the operation timer watches a user operation to its
// end or time-out and shows what it read; the poll timer judges each poll
// cycle, hands its results on and starts the next one.
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/BindingTables.h"
#include "app/MainForm.h"
#include "window/MainState.h"
#include "window/OperationBudget.h"
#include "comm/PlanRequestMask.h"
#include "comm/PlanTimeBudget.h"
#include "comm/PollOptimiser.h"
#include "comm/ProgramObjects.h"
#include "comm/RequestComposers.h"
#include "comm/ParamComposers.h"
#include "comm/ThreadCom.h"
#include "lib/Journal.h"
#include "pages/RegisterPagesFeature.h"
#include "pages/TablePagesFeature.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"

void TForm1::StartOpTimer()
{
    CommunicationPlan& plan = Program().OperationPlan;
    plan.waitTicks = OperationWaitTicks(plan, Program().ActiveComSetup.Settings());
    ProgressBarCom->SetMax(plan.requestCount);
    ProgressBarCom->SetPosition(0);
    TimerOp->SetEnabled(true);
}

void TForm1::SuperviseWrite(PageWrite write)
{
    pendingWrite_ = std::move(write);
    StartOpTimer();
}

void TForm1::RunDeferredCall()
{
    if (!run_.deferredCall)
        return;
    TNotifyEvent call = std::move(run_.deferredCall);
    run_.deferredCall = nullptr;
    call(this);
}

void TForm1::OperationRunEnded()
{
    // Only a run the timer supervises, and only once it is over: the timer
    // stays the judge of time-outs, and a busy plan is left to its ticks.
    if (TimerOp->Enabled() && IsPlanIdle(&Program().OperationPlan))
        TimerOpTimer(TimerOp);
}

void TForm1::OwnPageWriteEnded(bool accepted)
{
    if (auto* tables = features_.Find<TablePagesFeature>())
        tables->OwnPageWriteEnded(accepted);
}

void TForm1::TimerOpTimer(TObject*)
{
    if (run_.InSyncWork() || run_.inOpTick)
        return;
    const QScopedValueRollback tick(run_.inOpTick, true);
    CommunicationPlan* plan = &Program().OperationPlan;
    if (!IsPlanIdle(plan)) {
        if (plan->waitTicks != 0 && CheckThreadCom()) {
            --plan->waitTicks;
            ProgressBarCom->SetPosition(plan->requestCount - GetPlanCursor(plan));
            return;
        }
        TimerOp->SetEnabled(false);
        WriteToLog(LoadStr(115), LogError);
        if (IsPlanIdle(plan))
            plan->busy.store(false);
        else
            plan->stopRequest.store(true);
        OwnPageWriteEnded(false);
        CloseAbandonedAccess();
        ProgressBarCom->SetPosition(0);
        if (Mode() == WorkMode::Online && !run_.pollStopped)
            TimerPoll->SetEnabled(true);
        return;
    }
    TimerOp->SetEnabled(false);
    ProgressBarCom->SetPosition(0);
    if (plan->requestCount > 0 && AllPlanRequestsFailed(plan)) {
        WriteToLog(LoadStr(116), LogError);
        // The key of a write may have reached the device with only its answer lost.
        OwnPageWriteEnded(false);
        ClearPlanFailures(plan);
        CloseAbandonedAccess();
        if (MenuSwitchOfflineWhenNoAnswer->Checked())
            MenuOfflineClick(this);
        if (CurrentNode)
            TreeView1->SetSelected(CurrentNode);
        ClearPlanFailures(plan);
        plan->busy.store(false);
        return;
    }
    ClearPlanFailures(plan);
    const std::uint8_t first = GetRequestCommand(plan, 0);
    if (first == CMD_READ_REGISTERS || first == CMD_DSP) {
        NotifyPlanCompleted(plan);
        plan->result.fill(0);
        if (run_.pageToShow != 0) {
            const int page = run_.pageToShow;
            UpdateControlsOnPage(Pages[page]);
            PageControl1->SetActivePageIndex(page);
            run_.pageToShow = 0;
            CurrentNode = TreeView1->Selected();
        } else if (first == CMD_DSP && plan->address[0] == DSP_WRITE_PARAM) {
            ButtonCancelClick(this);
        }
    } else if (first == CMD_WRITE_REGISTERS) {
        const bool accepted = std::all_of(plan->result.begin(), plan->result.begin() + plan->requestCount,
                                          [](std::uint8_t result) { return result == 0; });
        if (accepted && pendingWrite_.pmScratch) {
            ProgramObjects& program = Program();
            CommitPageWrite(pendingWrite_, program.PmParamsStorage, program.DspParamsStorage);
        }
        OwnPageWriteEnded(accepted);
        NotifyPlanCompleted(plan);
        plan->result.fill(0);
        // A failed closing write, or any failure behind the key, may leave the access open.
        if (accepted)
            pendingWrite_ = PageWrite{};
        else
            CloseAbandonedAccess();
        if (run_.reconnectPending)
            ReconnectAfterLinkWrite(); // the page is read once connected again
        else
            ButtonCancelClick(this);
    } else {
        plan->busy.store(false);
    }
    RunDeferredCall();
}

void TForm1::CloseAbandonedAccess()
{
    const bool opened = pendingWrite_.protectedOpened;
    pendingWrite_ = PageWrite{};
    if (!opened)
        return;
    ProgramObjects& program = Program();
    CommunicationPlan* plan = &program.OperationPlan;
    if (!Waiter().WaitFor(plan))
        return; // the worker is gone: nothing more reaches the device
    ResetPlan(plan);
    program.Composers.CloseAccessToProtectedParameters(plan);
    StartPlan(plan);
    if (!Waiter().WaitFor(plan) || HasPlanFailures(plan))
        WriteToLog(LoadStr(115), LogError);
    ClearPlanFailures(plan);
    plan->busy.store(false);
}

void TForm1::TimerPollTimer(TObject*)
{
    if (run_.InSyncWork())
        return;
    CommunicationPlan* plan = &Program().PollPlan;
    if (!IsPlanIdle(plan)) {
        if (plan->waitTicks != 0 && CheckThreadCom()) {
            --plan->waitTicks;
            WriteToLog(LoadStr(121), LogError);
            return;
        }
        WriteToLog(LoadStr(115), LogError);
        if (!IsPlanIdle(plan))
            plan->stopRequest.store(true);
        if (MenuSwitchOfflineWhenNoAnswer->Checked())
            MenuOfflineClick(this);
        return;
    }
    if (HasPlanFailures(plan)) {
        // A lost port is journalled once, and how much failed on it when it is
        // opened again or closed: not a line every cycle while it is gone.
        const bool portLost = std::any_of(plan->result.begin(), plan->result.begin() + plan->requestCount,
                                          [](std::uint8_t result) { return result == MODBUS_PORT_LOST; });
        if (AllPlanRequestsFailed(plan)) {
            if (!portLost)
                WriteToLog(LoadStr(116), LogError);
            if (MenuSwitchOfflineWhenNoAnswer->Checked()) {
                MenuOfflineClick(this);
            } else {
                // The last values stay on view: they must not pass for current ones.
                ShowPollAnswered(false);
                run_.unansweredCycle = true;
            }
            ClearPlanFailures(plan);
            return;
        }
        if (!portLost)
            WriteToLog(LoadStr(122), LogError);
    }
    ClearPlanFailures(plan);
    ShowPollStatistics();
    if (plan->requestCount != 0) {
        if (!std::exchange(run_.unansweredCycle, false))
            ShowPollAnswered(true);
        NotifyPlanCompleted(plan);
        AutoRefreshControlsOnPage(PageControl1->ActivePage());
    }
    plan->result.fill(0);
    if (Mode() == WorkMode::Online && !run_.pollStopped)
        BuildPollPlan(false);
    RunDeferredCall();
}

void TForm1::BuildPollPlan(bool force)
{
    ProgramObjects& program = Program();
    CommunicationPlan* plan = &program.PollPlan;
    const RequestComposers& composers = program.Composers;
    try {
        ResetPlan(plan);
        const int active = PageControl1->ActivePageIndex();
        const TPageAutoUpdateList* record = nullptr;
        for (const TPageAutoUpdateList& list : PageAutoUpdateLists)
            if (list.pageIndex == active)
                record = &list;
        if (record)
            for (TControl* control : record->controls)
                if (!PmDataControl->ComposeRequestToReadControl(plan, control))
                    MmDataControl->ComposeRequestToReadControl(plan, control);
        if (features_.PollChecked(PollSource::PollList)) {
            const std::vector<std::string> names = features_.ActivePollParams();
            composers.ComposeRequestForPollList(plan, &names);
            if (auto* registers = features_.Find<RegisterPagesFeature>())
                registers->MarkPollListDay(std::floor(NowAsDateTime()));
        }
        const bool live = features_.PollChecked(PollSource::LiveData);
        const bool charts = features_.PollChecked(PollSource::Charts);
        if (live || charts) {
            plan->requestMask |= (live ? LiveData : 0) | (charts ? Charts : 0);
            composers.ComposeRequestToReadSetOfParams(plan, "MassFlow", 13);
        }
        if (MenuInd->Checked() || force) {
            composers.ComposeRequestForIndicator(plan);
            composers.ComposeRequestForErrors(plan);
        }
        if (features_.PollChecked(PollSource::AdcCodes))
            ComposeRequestForAdcCodes(plan);
        if (TTreeViewDescription::IsErrorsPage(active)) {
            plan->requestMask |= Errors;
            composers.ComposeRequestForErrors(plan);
        }
        OptimizeReadPlan(plan, program.PmParamsDescription);
        CalcPlanWaitTicks(plan, static_cast<unsigned>(TimerPoll->Interval()), program.ActiveComSetup.Settings());
        StartPlan(plan);
    } catch (const std::exception& error) {
        // A cycle that cannot be built would fail the same way every interval:
        // poll no more until the next connect, and say so once, in the journal
        // and to the user, so that no one reads a stopped window as a live one.
        ResetPlan(plan);
        run_.pollStopped = true;
        TimerPoll->SetEnabled(false);
        WriteToLog(error.what(), LogError);
        MarkIndicatorsCurrent(false);
        Dialogs().MessageBox(error.what(), MessageCaption, MB_OK | MB_ICONERROR);
    }
}
