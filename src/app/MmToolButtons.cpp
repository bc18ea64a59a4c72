#include "app/MmToolButtons.h"

#include "app/MainForm.h"
#include "window/MainState.h"
#include "comm/ModbusCommunicator.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "wizard-ui/DelayToolLauncher.h"
#include "wizard-ui/MmWizardLauncher.h"

namespace {
class MmToolButtons : public IFeaturePage {
public:
    explicit MmToolButtons(TForm1& form) : form_(&form) {}

    void Attach(PageHost&, CompletionRefreshers&) override
    {
        form_->Sheets.WhenBuilt([this] {
            form_->Sheets.As<TButton>("btnMmWizard")->OnClick = [this](TObject*) { btnMmWizardClick(); };
            form_->Sheets.As<TButton>("DelayOnAmpDepGetterBtn")->OnClick = [this](TObject*) {
                DelayOnAmpDepGetterBtnClick();
            };
        });
    }

private:
    void btnMmWizardClick()
    {
        ModbusCommunicator communicator(&Program().OperationPlan, form_->Waiter());
        OpenMmConfigWizard(&communicator, Host([this](TObject*) { btnMmWizardClick(); }));
    }

    void DelayOnAmpDepGetterBtnClick()
    {
        ModbusCommunicator communicator(&Program().OperationPlan, form_->Waiter());
        OpenDelayOnAmpDepGetter(&communicator, Host([this](TObject*) { DelayOnAmpDepGetterBtnClick(); }));
    }

    // Both windows own the operation plan while open: every timer of the main
    // window that may enter a plan stops, and the page shown is read again after.
    MmWizardHost Host(TNotifyEvent repeat) const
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

    TForm1* form_;
};
} // namespace

std::unique_ptr<IFeaturePage> MakeMmToolButtons(TForm1& form) { return std::make_unique<MmToolButtons>(form); }
