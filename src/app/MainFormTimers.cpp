// The supervising timers: the operation timer watches a user operation to its
// end or time-out and shows what it read; the poll timer judges each poll
// cycle, hands its results on and starts the next one.
#include <QScopeGuard>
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

namespace {
// "Прекратилось (повторов: " before the count, then the text of the fault.
constexpr int kFaultEndedText = 3320;
} // namespace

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
    features_.Tables().OwnPageWriteEnded(accepted);
}

void TForm1::TimerOpTimer(TObject*)
{
    if (run_.InSyncWork() || run_.inOpTick)
        return;
    const QScopedValueRollback tick(run_.inOpTick, true);
    const auto ended = qScopeGuard([this] { EndImageOperationWhenDone(); });
    CommunicationPlan* plan = &Program().OperationPlan;
    if (!IsPlanIdle(plan)) {
        if (plan->waitTicks != 0 && CheckThreadCom()) {
            if (!plan->onFile.load()) // no link time passes while the worker reads or writes the image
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
        RemarkUnwrittenEdits();
        OwnPageWriteEnded(false);
        CloseAbandonedAccess();
        ProgressBarCom->SetPosition(0);
        if (Mode() == WorkMode::Online && !run_.PollingStopped())
            TimerPoll->SetEnabled(true);
        return;
    }
    TimerOp->SetEnabled(false);
    ProgressBarCom->SetPosition(0);
    if (ImageWritesRefused()) {
        EndRefusedImageWrite();
        return;
    }
    if (plan->requestCount > 0 && AllPlanRequestsFailed(plan)) {
        WriteToLog(LoadStr(116), LogError);
        RemarkUnwrittenEdits();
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
        if (const int page = run_.TakePageToShow(); page != 0) {
            UpdateControlsOnPage(Pages[page]);
            PageControl1->SetActivePageIndex(page);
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
        if (run_.reconnectPending) {
            ReconnectAfterLinkWrite(); // the page is read once connected again
        } else {
            // The page read back shows what the save left, not a later read.
            if (accepted)
                ContinueImageOperation();
            ButtonCancelClick(this);
        }
    } else {
        plan->busy.store(false);
    }
    RunDeferredCall();
}

void TForm1::RemarkUnwrittenEdits()
{
    // Only controls still bound: a rebuilt binding drops them, and nothing
    // here reaches through a pointer it no longer holds.
    bool any = false;
    for (TControl* control : pendingWrite_.unmarked) {
        if (PmDataControl->GetBoundParamName(control).empty() && MmDataControl->GetBoundParamName(control).empty())
            continue;
        control->Tag = 1;
        any = true;
    }
    pendingWrite_.unmarked.clear();
    if (any)
        SetSaveButtonsEnabled(true, false);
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
    // A cycle that keeps running late, or past its budget, is told when that
    // starts and, with a count, when a cycle ends in time again.
    if (!IsPlanIdle(plan)) {
        if (plan->waitTicks != 0 && CheckThreadCom()) {
            --plan->waitTicks;
            if (run_.PollTickLate())
                WriteToLog(LoadStr(121), LogError);
            return;
        }
        if (run_.PollTickOverBudget())
            WriteToLog(LoadStr(115), LogError);
        if (!IsPlanIdle(plan))
            plan->stopRequest.store(true);
        if (MenuSwitchOfflineWhenNoAnswer->Checked())
            MenuOfflineClick(this);
        return;
    }
    // The tick after a cycle without any answer: nothing of it is completed,
    // so no grid row, chart point or file line is made of the last values.
    if (run_.TakeUnansweredCycle()) {
        ShowPollStatistics();
        plan->result.fill(0);
        NextPollCycle();
        return;
    }
    JournalEndedFaults(run_.PollCycleEnded(HasPlanFailures(plan)));
    if (HasPlanFailures(plan)) {
        // A lost port is journalled once by the link, and how much failed on
        // it when it is opened again or closed.
        const bool portLost = std::any_of(plan->result.begin(), plan->result.begin() + plan->requestCount,
                                          [](std::uint8_t result) { return result == MODBUS_PORT_LOST; });
        if (AllPlanRequestsFailed(plan)) {
            // A silent device is told once; its count comes when it answers again.
            if (run_.CycleUnanswered(portLost))
                WriteToLog(LoadStr(116), LogError);
            if (MenuSwitchOfflineWhenNoAnswer->Checked())
                MenuOfflineClick(this);
            else
                ShowLinkState(); // the last values stay on view: they must not pass for current ones
            ClearPlanFailures(plan);
            return;
        }
        if (!portLost && run_.PollCyclePartlyAnswered())
            WriteToLog(LoadStr(122), LogError);
    } else {
        pollFailures_.Forget(); // a clean cycle: a failing request is news again
    }
    ClearPlanFailures(plan);
    ShowPollStatistics();
    if (plan->requestCount != 0) {
        JournalEndedFaults(run_.CycleAnswered());
        ShowLinkState();
        NotifyPlanCompleted(plan);
        AutoRefreshControlsOnPage(PageControl1->ActivePage());
    }
    plan->result.fill(0);
    NextPollCycle();
}

void TForm1::NextPollCycle()
{
    if (Mode() == WorkMode::Online && !run_.PollingStopped())
        BuildPollPlan(false);
    RunDeferredCall();
}

void TForm1::JournalEndedFaults(const EndedPollFaults& ended)
{
    const auto tell = [](const std::optional<unsigned>& count, int text) {
        if (count)
            WriteToLog(LoadStr(kFaultEndedText) + std::to_string(*count) + "): " + LoadStr(text), LogInfo);
    };
    tell(ended.silentCycles, 116);
    tell(ended.lateTicks, 121);
    tell(ended.overBudgetTicks, 115);
    tell(ended.partialCycles, 122);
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
            features_.Registers().MarkPollCycleStart(NowAsDateTime());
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
        run_.PollCycleStarted(NowAsDateTime());
        StartPlan(plan);
    } catch (const std::exception& error) {
        // A cycle that cannot be built would fail the same way every interval:
        // poll no more until the next connect, and say so once, in the journal
        // and to the user, so that no one reads a stopped window as a live one.
        ResetPlan(plan);
        TimerPoll->SetEnabled(false);
        JournalEndedFaults(run_.PollStopped());
        WriteToLog(error.what(), LogError);
        ShowLinkState();
        Dialogs().MessageBox(error.what(), MessageCaption, MB_OK | MB_ICONERROR);
    }
}
