/*
 * Wires two tool buttons to their windows and hands each window a host: a bundle of callbacks
 * through which it reaches the main window. A click makes a communicator on the shared operation
 * plan, builds the host and opens the tool. The host lets the tool hold and release polling, ask
 * to go on line and repeat the click that opened it.
 */
#include "app/MmToolButtons.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/MainForm.h"
#include "window/MainState.h"
#include "comm/ModbusCommunicator.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "wizard-ui/DelayToolLauncher.h"
#include "wizard-ui/MmWizardLauncher.h"

MmToolButtons::MmToolButtons(TForm1& form) : form_(&form)
{
    // The buttons are looked up only once the sheets exist; the handlers capture this object, so
    // it must outlive their use.
    form_->Sheets.WhenBuilt([this] {
        form_->Sheets.As<TButton>("btnMmWizard")->OnClick = [this](TObject*) { btnMmWizardClick(); };
        form_->Sheets.As<TButton>("DelayOnAmpDepGetterBtn")->OnClick = [this](TObject*) {
            DelayOnAmpDepGetterBtnClick();
        };
    });
}

void MmToolButtons::btnMmWizardClick()
{
    ModbusCommunicator communicator(&Program().OperationPlan, form_->Waiter());
    // The click passes itself on as the repeat action, so an accepted offer to go on line can
    // start the same tool again.
    OpenMmConfigWizard(&communicator, Host([this](TObject*) { btnMmWizardClick(); }));
}

void MmToolButtons::DelayOnAmpDepGetterBtnClick()
{
    ModbusCommunicator communicator(&Program().OperationPlan, form_->Waiter());
    OpenDelayOnAmpDepGetter(&communicator, Host([this](TObject*) { DelayOnAmpDepGetterBtnClick(); }));
}

MmWizardHost MmToolButtons::Host(TNotifyEvent repeat) const
{
    TForm1* form = form_;
    MmWizardHost host;
    host.owner = form;
    host.online = form->Mode() == WorkMode::Online;
    host.offerToGoOnline = [form, repeat] { form->OfferToGoOnline(repeat); };
    host.timers = {form->TimerCorio};
    // The poll, operation and retry timers follow the run state alone:
    // switched here, they would part from it for good once it changed meanwhile.
    struct Held {
        PollHold poll; // let go at the latest when the host goes
        bool operationRan = false;
        std::optional<int> retry;
    };
    // Shared by the two closures below, however often the host is copied: the release must find
    // what the hold set aside.
    auto held = std::make_shared<Held>();
    host.holdPoll = [form, held] {
        WindowRunState& run = form->RunState();
        held->poll = run.HoldPoll();
        held->operationRan = run.SetOperationAside();
        held->retry = run.SetRetryAside();
    };
    host.releasePoll = [form, held] {
        WindowRunState& run = form->RunState();
        held->poll.Release();
        // The exchange empties the held state, so a second release without a new hold passes false
        // and no retry.
        run.PutOperationBack(std::exchange(held->operationRan, false));
        run.PutRetryBack(std::exchange(held->retry, std::nullopt));
    };
    host.stillOnline = [form] { return form->Mode() == WorkMode::Online; };
    host.afterClose = [form] { form->ShowPage(form->PageControl1->ActivePageIndex()); };
    host.accessLevel = AccessLevel;
    return host;
}
