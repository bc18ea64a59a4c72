// The supervising timers: the operation timer watches a user operation to its
// end or time-out and shows what it read; the poll timer judges each poll
// cycle, hands its results on and starts the next one.
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <utility>

#include "app/BindingTables.h"
#include "app/MainForm.h"
#include "app/PollFaultTexts.h"
#include "window/MainState.h"
#include "window/OperationBudget.h"
#include "comm/ModbusMaster.h"
#include "comm/PlanRequestMask.h"
#include "comm/PlanTimeBudget.h"
#include "comm/PollOptimiser.h"
#include "comm/ProgramObjects.h"
#include "comm/RequestComposers.h"
#include "comm/ParamComposers.h"
#include "comm/ThreadCom.h"
#include "comm/UndrawnAnswers.h"
#include "lib/Journal.h"
#include "pages/RegisterPagesFeature.h"
#include "pages/TablePagesFeature.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"

void TForm1::StartOpTimer(bool holdPoll)
{
    CommunicationPlan& plan = Program().OperationPlan;
    plan.waitTicks = OperationWaitTicks(plan, Program().ActiveComSetup.Settings());
    ProgressBarCom->SetMax(plan.requestCount);
    ProgressBarCom->SetPosition(0);
    run_.OperationStarted(holdPoll); // the operation timer follows
}

void TForm1::SuperviseWrite(PageWrite write)
{
    pendingWrite_ = std::move(write);
    StartOpTimer();
}

void TForm1::RunDeferredCall()
{
    if (TNotifyEvent call = run_.TakeDeferredCall())
        call(this);
}

void TForm1::OperationRunEnded()
{
    // Only a run the timer supervises, and only once it is over: the timer
    // stays the judge of time-outs, and a busy plan is left to its ticks.
    if (run_.OperationRuns() && IsPlanIdle(&Program().OperationPlan))
        TimerOpTimer(TimerOp);
}

void TForm1::OwnPageWriteEnded(bool accepted)
{
    features_.Tables().OwnPageWriteEnded(accepted);
}

void TForm1::TimerOpTimer(TObject*)
{
    if (run_.InSyncWork() || !run_.EnterOpTick())
        return;
    const auto tick = qScopeGuard([this] { run_.LeaveOpTick(); });
    const auto ended = qScopeGuard([this] { EndImageOperationWhenDone(); });
    CommunicationPlan* plan = &Program().OperationPlan;
    if (!IsPlanIdle(plan)) {
        if (plan->waitTicks != 0 && CheckThreadCom()) {
            if (!plan->onFile.load()) // no link time passes while the worker reads or writes the image
                --plan->waitTicks;
            ProgressBarCom->SetPosition(plan->requestCount - GetPlanCursor(plan));
            return;
        }
        run_.OperationEnded(); // and with it a poll hold it kept
        WriteToLog(LoadStr(115), LogError);
        if (IsPlanIdle(plan))
            plan->busy.store(false);
        else
            plan->stopRequest.store(true);
        RemarkUnwrittenEdits();
        OwnPageWriteEnded(false);
        CloseAbandonedAccess();
        ProgressBarCom->SetPosition(0);
        return;
    }
    run_.OperationEnded();
    ProgressBarCom->SetPosition(0);
    if (ImageWritesRefused()) {
        EndRefusedImageWrite();
        return;
    }
    if (plan->requestCount > 0 && AllPlanRequestsFailed(plan)) {
        // Answers came, but the line carried answers no request drew: that, not silence.
        WriteToLog(GreyedForUndrawnAnswers(*plan) ? GetModbusErrorText(MODBUS_UNDRAWN_ANSWERS) : LoadStr(116),
                   LogError);
        RemarkUnwrittenEdits();
        // The key of a write may have reached the device with only its answer lost.
        OwnPageWriteEnded(false);
        ClearPlanFailures(plan);
        CloseAbandonedAccess();
        if (run_.OfflineWhenNoAnswer())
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
        if (run_.ReconnectPending()) {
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
    if (!run_.PollRuns()) {
        TimerPoll->SetEnabled(false); // switched on from elsewhere: the run state holds the poll
        return;
    }
    CommunicationPlan* plan = &Program().PollPlan;
    // The worker serves an operation before the poll: the time it takes is
    // not the cycle's, which neither spends its budget nor runs late by it.
    const bool overtaken = !IsPlanIdle(&Program().OperationPlan);
    if (overtaken)
        run_.PollCycleOvertaken();
    // A cycle that keeps running late, or past its budget, is told, once it
    // ends, when that starts (unless what it met explains it) and, with a
    // count, when a cycle ends in time again.
    if (!IsPlanIdle(plan)) {
        // Judged already: the next cycle starts once the worker lets go.
        if (run_.OverdueCycleJudged())
            return;
        if (plan->waitTicks != 0 && CheckThreadCom()) {
            if (!overtaken)
                --plan->waitTicks;
            run_.PollTickLate();
            // Past the values' deadline (its timer may not have come round
            // yet), or told so already and knowing more now.
            TellOverdueCycle(*plan);
            return;
        }
        if (!IsPlanIdle(plan))
            plan->stopRequest.store(true);
        // The stopped cycle is judged now from the requests it has done, when
        // they tell why it took so long (a line that kept sending, say): the
        // worker may stay in a request's listens for several answer waits
        // more, while the values on view would pass for current. Otherwise
        // at the tick after it ends. Going off line now, or with the worker
        // gone, it never is: the budget is told at once.
        if (!run_.OfflineWhenNoAnswer() && CheckThreadCom()) {
            run_.PollTickOverBudget();
            JudgeOverdueCycle(*plan);
            return;
        }
        if (run_.OverBudgetBeforeJudged())
            WriteToLog(LoadStr(115), LogError);
        if (run_.OfflineWhenNoAnswer())
            MenuOfflineClick(this);
        return;
    }
    // The tick after a cycle without any answer: nothing of it is completed,
    // so no grid row, chart point or file line is made of the last values.
    if (run_.TakeUnansweredCycle()) {
        ClearPlanFailures(plan); // an overdue cycle was judged while the worker had it
        ShowPollStatistics();
        plan->result.fill(0);
        NextPollCycle();
        return;
    }
    // The run state judges the cycle by its results: the link state every view
    // follows, and the faults it shows, each told when it starts and, counted,
    // when it is over (and while it flaps, that it goes on).
    const LateReplyMeasure late =
        MeasureLateReplies(master_->TakeLateReplyTally(), Program().ActiveComSetup.Settings().answerTimeout);
    const PollVerdict verdict = run_.JudgePollCycle(
        std::span<const ModbusResult>(plan->result.data(), plan->requestCount), late.latenessMs > 0,
        late.spoiltProbeReply);
    const bool figureChanged = lateTold_.Follow(verdict, late);
    JournalPollVerdict(verdict);
    if (figureChanged)
        ShowRunStatus(); // the tip tells the device's latest figure
    if (verdict.unanswered) {
        if (GreyedForUndrawnAnswers(*plan))
            WriteUnreadCycleRows(*plan);
        if (run_.OfflineWhenNoAnswer())
            MenuOfflineClick(this);
        ClearPlanFailures(plan);
        return;
    }
    // A failing request is news again once partly answered cycles are told
    // over, or told as started again; while they flap it is not retold at
    // every return.
    if (verdict.ended.partialCycles || verdict.partialStarted)
        pollFailures_.Forget();
    ClearPlanFailures(plan);
    ShowPollStatistics();
    if (plan->requestCount != 0) {
        NotifyPlanCompleted(plan);
        AutoRefreshControlsOnPage(PageControl1->ActivePage());
        PaintStatusLamp(); // by what the values on view now show
    }
    plan->result.fill(0);
    NextPollCycle();
}

void TForm1::JudgeOverdueCycle(CommunicationPlan& plan)
{
    // The requests after the cursor are done, their results published with
    // it; the worker writes only the one at the cursor.
    const std::int16_t cursor = GetPlanCursor(&plan);
    if (cursor < 0)
        return; // it ended meanwhile: judged whole at the next tick
    std::vector<ModbusResult> results(plan.requestCount, MODBUS_NOT_PERFORMED);
    bool failure = false;
    for (unsigned i = static_cast<unsigned>(cursor) + 1; i < plan.requestCount; ++i) {
        results[i] = plan.result[i];
        failure = failure || results[i] != MODBUS_OK;
    }
    if (!failure)
        return; // the tally stays for the judgement of the whole cycle
    const LateReplyMeasure late =
        MeasureLateReplies(master_->TakeLateReplyTally(), Program().ActiveComSetup.Settings().answerTimeout);
    const std::optional<PollVerdict> verdict = run_.JudgeOverdueCycle(
        results, static_cast<std::size_t>(cursor) + 1, late.latenessMs > 0, late.spoiltProbeReply);
    const bool figureChanged = verdict && lateTold_.Follow(*verdict, late);
    if (verdict)
        JournalPollVerdict(*verdict);
    if (figureChanged)
        ShowRunStatus();
}

void TForm1::ArmStaleDeadline()
{
    if (!staleTimer_)
        return; // the frame is still being built
    const std::optional<WindowRunState::Time> due = run_.StaleDeadline();
    if (!due) {
        staleTimer_->stop();
        return;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - run_.Now()).count();
    staleTimer_->start(static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX)));
}

void TForm1::StaleDeadlineReached()
{
    const std::optional<WindowRunState::Time> due = run_.StaleDeadline();
    if (!due)
        return;
    if (run_.Now() < *due) {
        ArmStaleDeadline();
        return;
    }
    // Whoever holds the poll, its values age all the same.
    if (run_.PollHeld()) {
        run_.HeldPastBound();
        return;
    }
    // A synchronous transaction has the link: looked at again once it is
    // through (its time is the values' age too).
    if (run_.InSyncWork()) {
        staleTimer_->start(static_cast<int>(kOperationTickMs));
        return;
    }
    // A cycle that has ended is judged at the tick, within an interval.
    CommunicationPlan* plan = &Program().PollPlan;
    if (!IsPlanIdle(plan))
        TellOverdueCycle(*plan);
}

void TForm1::TellOverdueCycle(CommunicationPlan& plan)
{
    const std::int16_t cursor = GetPlanCursor(&plan);
    if (cursor < 0)
        return; // it ended meanwhile: judged whole at the next tick
    // What the requests done so far met; their results are published with
    // the cursor, the one at it is still the worker's.
    bool sent = false, outOfStep = false;
    for (unsigned i = static_cast<unsigned>(cursor) + 1; i < plan.requestCount; ++i) {
        const ModbusResult result = plan.result[i];
        sent = sent || !IsUnsent(result);
        outOfStep = outOfStep || result == MODBUS_OUT_OF_STEP;
    }
    const LateReplyMeasure late =
        MeasureLateReplies(master_->LateReplyTallySoFar(), Program().ActiveComSetup.Settings().answerTimeout);
    const bool heardLate = late.latenessMs > 0 || outOfStep;
    // A line that keeps sending holds the requests back, whatever the noise
    // made of the answers heard; late answers the device sent to requests
    // that went out keep a line busy too, and are told as late.
    OverdueCause cause = OverdueCause::CycleRuns;
    if (master_->LineKeptSending() && !(heardLate && sent))
        cause = OverdueCause::LineNotQuiet;
    else if (heardLate)
        cause = OverdueCause::AnswersLate;
    const std::optional<PollVerdict> verdict = run_.CycleOverdue(cause);
    if (!verdict)
        return;
    const bool figureChanged = lateTold_.Follow(*verdict, late);
    JournalPollVerdict(*verdict);
    if (figureChanged)
        ShowRunStatus();
}

void TForm1::NextPollCycle()
{
    if (Mode() == WorkMode::Online && run_.Polling())
        BuildPollPlan(false);
    RunDeferredCall();
}

void TForm1::JournalEndedFaults(const EndedPollFaults& ended)
{
    for (const JournalLine& line : FaultCountLines(ended, true))
        WriteToLog(line.text, line.kind);
    if (ended.lateReplyCycles)
        lateTold_.Forget();
}

void TForm1::JournalPollVerdict(const PollVerdict& verdict)
{
    for (const JournalLine& line : PollVerdictLines(verdict, lateTold_))
        WriteToLog(line.text, line.kind);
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
        run_.SetPollInterval(std::chrono::milliseconds(TimerPoll->Interval()));
        run_.PollCycleStarted(NowAsDateTime());
        StartPlan(plan);
        ArmStaleDeadline();
    } catch (const std::exception& error) {
        // A cycle that cannot be built would fail the same way every interval:
        // poll no more until the next connect, and say so once, in the journal
        // and to the user, so that no one reads a stopped window as a live one.
        ResetPlan(plan);
        JournalEndedFaults(run_.PollStopped());
        WriteToLog(error.what(), LogError);
        Dialogs().MessageBox(error.what(), MessageCaption, MB_OK | MB_ICONERROR);
    }
}
