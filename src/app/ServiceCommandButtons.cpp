/*
 * Turns clicks on the service buttons into device commands and keeps them from colliding on the
 * one operation plan. A click passes Ready (work mode, then a free plan), for the commands listed
 * in kCommandButtons also Refused (access level), and then a question where one is asked. Commands
 * sent through RunAndJournal finish inside the click, while the totals reset starts the plan and
 * leaves the outcome to the form's supervision. When Ready turns a click away, the same handler
 * may be called again later, so a handler has to be able to start over from its first line.
 */
#include "app/ServiceCommandButtons.h"

#include <utility>

#include "app/AccessGate.h"
#include "app/CurCalibrForm.h"
#include "app/MainForm.h"
#include "window/MainState.h"
#include "app/ModalTimersPause.h"
#include "app/SyncWorkScope.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"
#include "services/CurrentCalibration.h"
#include "services/WriteRights.h"

namespace {
constexpr int kTextAskRestore = 128;
constexpr int kTextAskResetTotals = 153;
constexpr int kTextOutputUnused = 194;
constexpr int kTextWritten = 119;
constexpr int kTextResultUnknown = 506;

// The buttons whose command writes parameters.
constexpr std::pair<const char*, ServiceCommand> kCommandButtons[] = {
    {"ButtonCurRestore", ServiceCommand::RestoreCurrentCalibration},
    {"ButtonCurCopyToHid", ServiceCommand::CopyCurrentToHidden},
    {"ResetAllTotalsBtn", ServiceCommand::ResetAllTotals},
    {"SaveFactoryZeroPointBtn", ServiceCommand::SaveFactoryZeroPoint},
};
} // namespace

ServiceCommandButtons::ServiceCommandButtons(TForm1& form) : form_(&form)
{
    // A row ties a button name to its handler. A new button that writes parameters also needs a
    // row in kCommandButtons, or ShowRights will not disable it.
    const struct {
        const char* button;
        Handler handler;
    } wiring[] = {
        {"ButtonCurCalWiz", &ServiceCommandButtons::ButtonCurCalWizClick},
        {"ButtonCurRestore", &ServiceCommandButtons::ButtonCurRestoreClick},
        {"ButtonCurCopyToHid", &ServiceCommandButtons::ButtonCurCopyToHidClick},
        {"ButtonResetDsp", &ServiceCommandButtons::ButtonResetDspClick},
        {"ResetAllTotalsBtn", &ServiceCommandButtons::ResetAllTotalsBtnClick},
        {"SaveFactoryZeroPointBtn", &ServiceCommandButtons::SaveFactoryZeroPointBtnClick},
    };
    // The table is captured by value because the callback may run after this constructor has
    // returned. The cast to a reference throws std::bad_cast if a name belongs to a control that
    // is not a button.
    form_->Sheets.WhenBuilt([this, wiring] {
        for (const auto& [button, handler] : wiring)
            dynamic_cast<TButton&>(*form_->Sheets.Require(button)).OnClick = [this, handler](TObject* sender) {
                (this->*handler)(sender);
            };
    });
}

bool ServiceCommandButtons::ModeAllows(bool fileToo, Handler again)
{
    const WorkMode mode = form_->Mode();
    if (mode == WorkMode::Online || (fileToo && mode == WorkMode::File))
        return true;
    // The handler is run again from its top once connected, so plan, rights and question are all
    // checked afresh at that time.
    form_->OfferToGoOnline([this, again](TObject* sender) { (this->*again)(sender); });
    return false;
}

bool ServiceCommandButtons::Ready(bool fileToo, Handler again)
{
    // The mode comes first: a command that the mode does not allow must not be queued behind a
    // running operation.
    if (!ModeAllows(fileToo, again))
        return false;
    if (OperationPlanFree())
        return true;
    // The operation in progress is handled first; the command follows it,
    // unless another handler already waits for that moment.
    form_->RunState().DeferCallUnlessWaiting([this, again](TObject* sender) { (this->*again)(sender); });
    // False means only "not now": the deferred call may still run the command, so the caller has
    // to return without doing anything more.
    return false;
}

bool ServiceCommandButtons::Refused(ServiceCommand command)
{
    // The access level is read at the click, so a level changed since the buttons were last shown
    // still counts.
    const auto refused = ServiceCommandRefusals(command, Program().PmParamsDescription, AccessLevel);
    if (refused.empty())
        return false;
    // The journal gets the whole list, the box only its first entry; front() is valid because the
    // empty list has returned above.
    JournalRefusedWrites(refused);
    Dialogs().MessageBox(WriteRefusedLine(refused.front()), MessageCaption, MB_OK | MB_ICONERROR);
    return true;
}

void ServiceCommandButtons::ShowRights()
{
    const TParametersDescription& pm = Program().PmParamsDescription;
    // Uses the same ServiceCommandRefusals test as Refused, so a button's state and the check made
    // on its click follow one rule.
    for (const auto& [button, command] : kCommandButtons)
        ShowWriteRight(form_->Sheets.Require(button), ServiceCommandRefusals(command, pm, AccessLevel).empty());
}

bool ServiceCommandButtons::OperationPlanFree() const
{
    // One plan serves all operations, so all three signs must agree before it is reused: no
    // operation running for the form, an idle plan and a cleared busy flag.
    const CommunicationPlan& plan = Program().OperationPlan;
    return !form_->RunState().OperationRuns() && IsPlanIdle(&plan) && !plan.busy.load();
}

InPlaceLinks ServiceCommandButtons::Links() const
{
    // These point at the program's live plan and composers, not at copies, which is why a run
    // through them needs Ready to have found the plan free.
    ProgramObjects& program = Program();
    return {&program.OperationPlan, &program.Composers, &form_->Waiter()};
}

void ServiceCommandButtons::ShowActivePage() { form_->ShowPage(form_->PageControl1->ActivePageIndex()); }

bool ServiceCommandButtons::RunAndJournal(ServiceCommand command)
{
    // Both results are declared outside the block so that they outlive the scope object, which is
    // released before the journal is written.
    bool ok = false;
    std::optional<std::string> refusal;
    {
        SyncWorkScope scope(*form_); // no timer tick takes the run's results meanwhile
        ok = RunServiceCommand(command, Links(), Program().PmParamsStorage,
                               [&] { refusal = form_->ImageWriteRefusal(); });
    }
    const ServiceCommandTexts texts = TextsOf(command);
    // ResetDsp does not use the texts of the table: its success line is put together here from the
    // command name and a general string.
    if (command == ServiceCommand::ResetDsp) {
        if (ok)
            WriteToLog("ResetDsp - " + LoadStr(kTextWritten), LogInfo);
    } else if (ok) {
        WriteToLog(LoadStr(texts.success), LogInfo);
    } else if (refusal) {
        // The file changed since it was read: nothing failed and nothing of
        // the command went into it, as the worker's box said.
        WriteToLog(*refusal, LogError);
    } else {
        WriteToLog(LoadStr(texts.failure), LogError);
    }
    return ok;
}

void ServiceCommandButtons::ButtonCurCalWizClick(TObject*)
{
    if (!Ready(false, &ServiceCommandButtons::ButtonCurCalWizClick))
        return;
    TParametersStorage& store = Program().PmParamsStorage;
    const bool unused = CurrentOutputUnused(store); // throws before anything stops
    {
        // The pause lasts to the end of this block, over the message box and the wizard alike, and
        // is over before the page is read again below.
        ModalTimersPause pause(*form_);
        if (unused) {
            Dialogs().MessageBox(LoadStr(kTextOutputUnused), MessageCaption, MB_OK | MB_ICONWARNING);
            return;
        }
        // Taken before the wizard opens, since the wizard may change the simulation and this is
        // what RestoreSimulation puts back.
        const SimulationSettings before = RememberSimulation(store);
        if (FormCurCalibr) {
            FormCurCalibr->SetLinks(Links(), &store);
            FormCurCalibr->ShowModal();
        }
        // The simulation goes back to what it was, even when the wizard's own
        // end of it failed; a failure of either is journalled.
        const bool ended = !FormCurCalibr || FormCurCalibr->SimulationEnded();
        // RestoreSimulation has to stay the left operand: with !ended first, a wizard that failed
        // to end its simulation would skip the restore through short-circuit evaluation.
        if (!RestoreSimulation(before, Links(), store) || !ended)
            WriteToLog("CUR_Simulation_Mode - " + LoadStr(kTextResultUnknown), LogError);
    }
    ShowActivePage();
}

void ServiceCommandButtons::ButtonCurRestoreClick(TObject*)
{
    // Rights are checked before the question, so the user is not asked to confirm a command that
    // would then be refused.
    if (!Ready(true, &ServiceCommandButtons::ButtonCurRestoreClick) || Refused(ServiceCommand::RestoreCurrentCalibration))
        return;
    if (Dialogs().MessageBox(LoadStr(kTextAskRestore), MessageCaption, MB_OKCANCEL) != IDOK)
        return;
    RunAndJournal(ServiceCommand::RestoreCurrentCalibration);
    // The page is read again whatever the result, because a failed run may still have changed some
    // values.
    ShowActivePage();
}

void ServiceCommandButtons::ButtonCurCopyToHidClick(TObject*)
{
    if (!Ready(true, &ServiceCommandButtons::ButtonCurCopyToHidClick) || Refused(ServiceCommand::CopyCurrentToHidden))
        return;
    RunAndJournal(ServiceCommand::CopyCurrentToHidden);
    ShowActivePage();
}

void ServiceCommandButtons::ButtonResetDspClick(TObject*)
{
    // The reset is not in kCommandButtons and has no Refused check; no page is read again after it
    // either.
    if (!Ready(true, &ServiceCommandButtons::ButtonResetDspClick))
        return;
    RunAndJournal(ServiceCommand::ResetDsp);
}

void ServiceCommandButtons::ResetAllTotalsBtnClick(TObject*)
{
    if (!Ready(true, &ServiceCommandButtons::ResetAllTotalsBtnClick) || Refused(ServiceCommand::ResetAllTotals))
        return;
    if (Dialogs().MessageBox(LoadStr(kTextAskResetTotals), MessageCaption, MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    ProgramObjects& program = Program();
    // Checked before ResetPlan, so the operation plan is still untouched if this check ends the
    // command.
    CheckServiceCommandParams(ServiceCommand::ResetAllTotals, program.PmParamsDescription);
    // The ones go into a scratch store: the value store takes them only once
    // the device took all four writes (the operation timer commits them).
    PageWrite write;
    write.pmScratch = std::make_unique<TParametersStorage>(&program.PmParamsDescription);
    CommunicationPlan* plan = &program.OperationPlan;
    ResetPlan(plan);
    // Refers to the scratch store itself; moving `write` below hands over the pointer but leaves
    // the store where it is.
    StagedStoreValues staged(*write.pmScratch);
    ComposeServiceCommand(ServiceCommand::ResetAllTotals, program.Composers, plan, staged);
    write.pmNames = {"SumReset1", "SumReset2", "SumReset3", "SumReset4"};
    // The plan must be fully composed by now. The click returns without waiting for the device, so
    // no result is journalled and no page read here.
    StartPlan(plan);
    form_->SuperviseWrite(std::move(write));
}

void ServiceCommandButtons::SaveFactoryZeroPointBtnClick(TObject*)
{
    if (!Ready(true, &ServiceCommandButtons::SaveFactoryZeroPointBtnClick) || Refused(ServiceCommand::SaveFactoryZeroPoint))
        return;
    RunAndJournal(ServiceCommand::SaveFactoryZeroPoint);
    ShowActivePage();
}
