/*
 * Drives the calibration wizard from page to page and sends its commands to the device. Page
 * handlers pass a command to RunCommand, which checks write rights, stages values in the store,
 * runs the exchange in place and records the result in pending_, pendingOk_ and failureText_.
 * Timer1Timer later picks these up, reports the outcome and switches the buttons that depend on
 * it. SetLinks has to come before the first command, since without links nothing is sent. Hiding
 * the form stops the timer and sends a last command of its own, whose result stays readable
 * through SimulationEnded.
 */
#include "app/CurCalibrForm.h"

#include <algorithm>

#include "window/MainState.h"
#include "comm/ModbusResult.h"
#include "lib/ValueConversion.h"
#include "platform/DateTime.h"
#include "platform/DialogService.h"
#include "platform/FormatFloat.h"
#include "platform/StringTable.h"
#include "resources/PageTextIds.h"
#include "services/WriteRights.h"

TFormCurCalibr* FormCurCalibr = nullptr;

namespace {
constexpr int kTextCancel = 23;
constexpr int kTextDone = 24;
constexpr int kTextMilliamps = 201;
constexpr int kTextReadyToCount = 501;
constexpr int kTextNotStarted = 515;
constexpr int kTextExchangeTimeout = 115;

// The reason of a failed run: the first refused request's result, or the
// time-out when no request answered otherwise.
std::string FailureText(const CommunicationPlan& plan)
{
    // The cap at kPlanRequests keeps the loop inside the result array whatever count the plan
    // carries.
    const unsigned n = std::min<unsigned>(plan.requestCount, kPlanRequests);
    for (unsigned i = 0; i < n; ++i)
        if (plan.result[i] != 0)
            return GetModbusErrorText(plan.result[i]);
    return LoadStr(kTextExchangeTimeout);
}
} // namespace

// The control pointers stay null until the callback runs BuildContents, so nothing here may touch
// a control.
TFormCurCalibr::TFormCurCalibr(QWidget* owner) : TForm("FormCurCalibr", owner)
{
    FormCurCalibr = this;
    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnHide = [this](TObject* sender) { FormHide(sender); };
    BuildContentsWhenNeeded([this] { BuildContents(); });
}

void TFormCurCalibr::BuildContents()
{
    // Creates the controls that the lines below dereference, so it has to come first.
    BuildFrame();
    // The design's size; a status that needs more lines makes it grow down.
    setFixedWidth(513);
    // The larger height wins: a layout that needs 350 gets 350, one that needs 300 still gets 328.
    resize(513, std::max(328, minimumSizeHint().height()));
    ApplyCaptions();

    ButtonForward->OnClick = [this](TObject* sender) { ButtonForwardClick(sender); };
    ButtonBack->OnClick = [this](TObject* sender) { ButtonBackClick(sender); };
    ButtonOkCancel->OnClick = [this](TObject* sender) { ButtonOkCancelClick(sender); };
    Button4->OnClick = [this](TObject* sender) { Button4Click(sender); };
    Button6->OnClick = [this](TObject* sender) { Button6Click(sender); };
    ButtonSend4mA->OnClick = [this](TObject* sender) { ButtonSend4mAClick(sender); };
    ButtonSend20mA->OnClick = [this](TObject* sender) { ButtonSend20mAClick(sender); };
    ButtonCount->OnClick = [this](TObject* sender) { ButtonCountClick(sender); };
    ButtonSendTest->OnClick = [this](TObject* sender) { ButtonSendTestClick(sender); };
    ButtonCountErr->OnClick = [this](TObject* sender) { ButtonCountErrClick(sender); };
    ButtonDefaults->OnClick = [this](TObject* sender) { ButtonDefaultsClick(sender); };
    ButtonRepeat->OnClick = [this](TObject* sender) { ButtonRepeatClick(sender); };
    Timer1->SetOnTimer([this](TObject* sender) { Timer1Timer(sender); });
}

// The store is kept by pointer and not owned, so it has to stay alive while the form is in use.
void TFormCurCalibr::SetLinks(const InPlaceLinks& links, TParametersStorage* store)
{
    links_ = links;
    store_ = store;
}

void TFormCurCalibr::FormShow(TObject*)
{
    // Pairs with the test in FormHide, so a hide without a preceding show sends nothing.
    shown_ = true;
    // Starts as true so that a use without links, where FormHide returns early, does not count as
    // a failed end of simulation.
    simulationEnded_ = true;
    pending_ = {};
    ListBoxLog->ClearItems();
    LabelStatus->SetCaption(LoadStr(kTextNotStarted));
    mA_ = LoadStr(kTextMilliamps);
    PageControl1->SetActivePage(PageStart);
    // A failed calculation of an earlier use leaves no wizard without its way out.
    ButtonOkCancel->SetEnabled(true);
    // Reads the active page, so it has to follow SetActivePage.
    UpdateWizardButtons();
}

void TFormCurCalibr::FormHide(TObject*)
{
    if (!shown_)
        return;
    shown_ = false;
    // Stops the report of a command still pending; its outcome is not shown once the form is
    // hidden.
    Timer1->SetEnabled(false);
    if (!links_.plan || !store_)
        return;
    CheckCalibrationParams(CalibrationCommand::EndSimulation, *store_->GetDescription());
    StagedStoreValues staged(*store_);
    const PendingCommand end{CalibrationCommand::EndSimulation};
    simulationEnded_ = RunInPlace(links_, [&](CommunicationPlan* plan) {
        ComposeCalibrationCommand(end, *links_.composers, plan, staged);
    });
    // A failed write puts the staged values back, and the false flag lets the caller see it.
    if (!simulationEnded_)
        staged.Restore();
}

CalibrationPage TFormCurCalibr::ActiveStep() const
{
    // The page index is cast straight to the enumeration, so the order in which BuildPages creates
    // the sheets has to match the enumerators' values.
    return static_cast<CalibrationPage>(PageControl1->ActivePageIndex());
}

void TFormCurCalibr::UpdateWizardButtons()
{
    const CalibrationPage page = ActiveStep();
    const PageButtons buttons = ButtonsOf(page);
    ButtonBack->SetEnabled(buttons.back);
    ButtonForward->SetEnabled(buttons.forward);
    finishCaption_ = buttons.finishCaption;
    ButtonOkCancel->SetCaption(LoadStr(finishCaption_ ? kTextDone : kTextCancel));
    // The send button is locked on each entry to its page; Timer1Timer unlocks it when a command
    // that governs it succeeds.
    if (page == CalibrationPage::Set4mA)
        ButtonSend4mA->SetEnabled(false);
    if (page == CalibrationPage::Set20mA)
        ButtonSend20mA->SetEnabled(false);
}

// The page changes first because UpdateWizardButtons derives the button states from the active
// page.
void TFormCurCalibr::GoTo(TTabSheet* page)
{
    PageControl1->SetActivePage(page);
    UpdateWizardButtons();
}

// Shows the accepted measurements, not the texts in the edits: a current typed but not sent does
// not appear, and before a first entry the label reads 0.00.
void TFormCurCalibr::EnterCountPage()
{
    GoTo(PageCount);
    LabelFact4mA->SetCaption(FormatFloat("0.00", Measured4mA));
    LabelFact20mA->SetCaption(FormatFloat("0.00", Measured20mA));
    LabelStatus->SetCaption(LoadStr(kTextReadyToCount));
}

void TFormCurCalibr::ButtonForwardClick(TObject*)
{
    switch (ActiveStep()) {
    case CalibrationPage::Start:
        // The page changes before the command runs, so the send button is already locked when the
        // outcome arrives.
        GoTo(PageSet4mA);
        SendRequestToSetCurrent(4.0f);
        break;
    case CalibrationPage::Set4mA:
        GoTo(PageSet20mA);
        SendRequestToSetCurrent(20.0f);
        break;
    case CalibrationPage::Set20mA:
        EnterCountPage();
        break;
    case CalibrationPage::Count:
        GoTo(PageTest);
        break;
    case CalibrationPage::Test:
        break;
    }
}

void TFormCurCalibr::ButtonBackClick(TObject*)
{
    switch (ActiveStep()) {
    case CalibrationPage::Set4mA:
        GoTo(PageStart); // the output keeps its simulated current
        break;
    case CalibrationPage::Set20mA:
        // Here the command runs before the page change, yet its outcome is still reported on the
        // new page: the timer is started at the end of RunCommand and ticks only once control is
        // back in the event loop.
        SendRequestToSetCurrent(4.0f);
        GoTo(PageSet4mA);
        break;
    case CalibrationPage::Count:
        GoTo(PageSet20mA);
        SendRequestToSetCurrent(20.0f);
        break;
    case CalibrationPage::Test:
        EnterCountPage();
        break;
    case CalibrationPage::Start:
        break;
    }
}

// The same flag picks the caption and the result, so the button that reads as finished returns
// mrOk and the other reading returns mrCancel.
void TFormCurCalibr::ButtonOkCancelClick(TObject*) { SetModalResult(finishCaption_ ? mrOk : mrCancel); }

void TFormCurCalibr::Button4Click(TObject*) { SendRequestToSetCurrent(4.0f); }
void TFormCurCalibr::Button6Click(TObject*) { SendRequestToSetCurrent(20.0f); }

bool TFormCurCalibr::ReadEntry(TEdit* edit, EntryRange range, float& value)
{
    std::string text = edit->Text();
    // A copy is needed because the conversion writes through the address of value. With 4 stored
    // and "abc" typed, the edit goes back to 4 and the caller gets false.
    const float previous = value;
    if (StrToValueChecked(text, 'f', range.min, range.max, &value, &previous) != 0) {
        edit->SetText(FloatToStr(previous));
        return false;
    }
    // Shows the text as the conversion left it.
    edit->SetText(text);
    return true;
}

void TFormCurCalibr::ButtonSend4mAClick(TObject*)
{
    if (ReadEntry(EditFact4mA, kMeasuredTrimRange, Measured4mA))
        RunCommand({CalibrationCommand::Trim4mA, Measured4mA}, false);
}

void TFormCurCalibr::ButtonSend20mAClick(TObject*)
{
    if (ReadEntry(EditFact20mA, kMeasuredTrimRange, Measured20mA))
        RunCommand({CalibrationCommand::Trim20mA, Measured20mA}, false);
}

void TFormCurCalibr::ButtonCountClick(TObject*) { RunCommand({CalibrationCommand::Adjust}, false); }

void TFormCurCalibr::ButtonSendTestClick(TObject*)
{
    if (ReadEntry(EditTestSet, kTestSetRange, TestSetCurrent))
        SendRequestToSetCurrent(TestSetCurrent);
}

void TFormCurCalibr::ButtonCountErrClick(TObject*)
{
    if (!ReadEntry(EditTestFact, kTestMeasuredRange, TestMeasuredCurrent))
        return;
    // The error is worked out locally with no exchange. It uses the last set current accepted by
    // ButtonSendTestClick, not the text now in EditTestSet.
    LabelTestSet->SetCaption(FormatFloat("0.00", TestSetCurrent));
    LabelErr->SetCaption(FormatFloat("0.00", CurrentSetError(TestSetCurrent, TestMeasuredCurrent)));
}

void TFormCurCalibr::ButtonDefaultsClick(TObject*) { RunCommand({CalibrationCommand::RestoreFactory}, false); }

// Only turns the page; no command goes out until the user moves forward again.
void TFormCurCalibr::ButtonRepeatClick(TObject*) { GoTo(PageStart); }

void TFormCurCalibr::SendRequestToSetCurrent(float current)
{
    RunCommand({CalibrationCommand::SetCurrent, current}, true);
}

std::string TFormCurCalibr::Text(const StatusText& text) const { return LoadStr(text.id) + text.suffix; }

void TFormCurCalibr::AnnounceRequest(const PendingCommand& command)
{
    const std::string text = Text(RequestText(command, mA_));
    LabelStatus->SetCaption(text);
    AddLogLine(text, 2);
}

// Runs to completion before returning, but leaves the reporting to the timer. The order matters:
// rights first, then the timer stops, the values are staged and the result is recorded, and only
// then does the timer start again.
void TFormCurCalibr::RunCommand(const PendingCommand& command, bool announceFirst)
{
    if (!links_.plan || !store_)
        return;
    CheckCalibrationParams(command.command, *store_->GetDescription());
    if (const auto refused = CalibrationCommandRefusals(command.command, *store_->GetDescription(), AccessLevel);
        !refused.empty()) {
        // The journal gets all refused writes, the message box only the first. Returning here
        // leaves the store, the timer and the pending command as they were.
        JournalRefusedWrites(refused);
        LabelStatus->SetCaption(LoadStr(kTextParamReadOnly));
        Dialogs().MessageBox(WriteRefusedLine(refused.front()), MessageCaption, MB_OK | MB_ICONERROR);
        return;
    }
    // Keeps a tick from reporting while pending_ and pendingOk_ are being replaced.
    Timer1->SetEnabled(false);
    if (announceFirst)
        AnnounceRequest(command);
    StagedStoreValues staged(*store_);
    pending_ = command;
    pendingOk_ = RunInPlace(links_, [&](CommunicationPlan* plan) {
        ComposeCalibrationCommand(command, *links_.composers, plan, staged);
    });
    // Taken now, while the plan still holds this run's results; the timer shows the text later.
    failureText_ = pendingOk_ ? std::string() : FailureText(*links_.plan);
    if (!pendingOk_)
        staged.Restore(); // the store keeps what the device holds
    if (!announceFirst)
        AnnounceRequest(command);
    Timer1->SetEnabled(true);
}

void TFormCurCalibr::Timer1Timer(TObject*)
{
    // The timer stays enabled while the plan is busy, so the next tick tries again.
    if (links_.plan && !IsPlanIdle(links_.plan))
        return;
    Timer1->SetEnabled(false);
    if (pending_.command == CalibrationCommand::None)
        return;
    // Copied and cleared before the message box opens, so the same command cannot be reported
    // twice.
    const PendingCommand done = pending_;
    pending_ = {};
    const bool ok = pendingOk_;
    if (!ok)
        Dialogs().MessageBox(failureText_, MessageCaption, MB_OK);
    const CalibrationOutcome outcome = OutcomeOf(done, ok, mA_);
    const std::string status = Text(outcome.status);
    LabelStatus->SetCaption(status);
    AddLogLine(status, outcome.logKind);

    // What a success enables, a failure disables.
    switch (OutcomeOf(done, true, mA_).enables) {
    case EnabledOnSuccess::Send4mA:
        ButtonSend4mA->SetEnabled(ok);
        break;
    case EnabledOnSuccess::Send20mA:
        ButtonSend20mA->SetEnabled(ok);
        break;
    case EnabledOnSuccess::Forward:
        ButtonForward->SetEnabled(ok);
        break;
    case EnabledOnSuccess::ForwardAndFinish:
        ButtonForward->SetEnabled(ok);
        // After a failure the button stays disabled across page changes, until a later success or
        // the next FormShow enables it.
        ButtonOkCancel->SetEnabled(ok);
        Label18->SetVisible(ok);
        finishCaption_ = ok;
        ButtonOkCancel->SetCaption(LoadStr(ok ? kTextDone : kTextCancel));
        break;
    case EnabledOnSuccess::Nothing:
        break;
    }
}

void TFormCurCalibr::AddLogLine(const std::string& text, int kind)
{
    // The prefixes are padded to six characters so the texts line up, as in "[14:05:09] ok  -
    // ...".
    const char* prefix = kind == 2 ? "req - " : kind == 0 ? "ok  - " : "err - ";
    ListBoxLog->AddItem("[" + FormatDateTime("hh:nn:ss", DateTime::Now()) + "] " + prefix + text);
    ListBoxLog->SetItemIndex(ListBoxLog->ItemCount() - 1);
}
