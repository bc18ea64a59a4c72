#include "app/MmToolButtons.h"

#include "app/MainForm.h"
#include "window/MainState.h"
#include "comm/ModbusCommunicator.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "wizard-ui/DelayToolLauncher.h"
#include "wizard-ui/MmWizardLauncher.h"

MmToolButtons::MmToolButtons(TForm1& form) : form_(&form)
{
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
    host.timers = {form->TimerOp, form->TimerPoll, form->TimerRetry, form->TimerCorio};
    host.stillOnline = [form] { return form->Mode() == WorkMode::Online; };
    host.afterClose = [form] { form->ShowPage(form->PageControl1->ActivePageIndex()); };
    host.accessLevel = AccessLevel;
    return host;
}
