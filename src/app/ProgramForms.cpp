/*
 * Builds the main window and its dialogs and takes them down in an order that lets the dialogs
 * rely on the window. The two dump forms and the MMI form reach the window through MainWindowLink,
 * which forwards each call to the TForm1. That link is therefore created after the window and
 * before the dialogs, and is destroyed after them.
 */
#include "app/ProgramForms.h"

#include "app/AboutForm.h"
#include "app/ConnectingForm.h"
#include "app/CurCalibrForm.h"
#include "app/DspRegDumpForm.h"
#include "app/FormatsForm.h"
#include "app/LogFilesForm.h"
#include "app/MainForm.h"
#include "app/MainWindowLink.h"
#include "app/MmiForm.h"
#include "app/RegDumpForm.h"
#include "app/SupportedVersionsForm.h"
#include "app/SetupComForm.h"
#include "platform/IniFile.h"
#include "window/MainState.h"

namespace {
class MainWindowLink final : public IMainWindowLink {
public:
    explicit MainWindowLink(TForm1& form) : form_(form) {}
    const PlanWaiter& Waiter() const override { return form_.Waiter(); }
    ModbusMaster* Master() const override { return form_.Master(); }
    WorkMode Mode() const override { return form_.Mode(); }
    void PlanCompleted(CommunicationPlan* plan) override { form_.OnPlanCompleted(plan); }
    void FollowDeviceLink() override { form_.FollowDeviceLink(false); }

private:
    TForm1& form_;
};
} // namespace

ProgramForms::ProgramForms()
{
    main_ = std::make_unique<TForm1>();
    TForm1* owner = main_.get();
    mainLink_ = std::make_unique<MainWindowLink>(*owner);
    IMainWindowLink& link = *mainLink_;
    auto* setup = new TFormSetupCom(owner);
    // The list owns the form from here on. The plain pointer stays good as the list grows, since
    // only the owning pointers move.
    dialogs_.emplace_back(setup);
    // Only a plain pointer is handed over; SettingsIni keeps the ownership.
    setup->SetSettingsFile(SettingsIni.get());
    setup->SetWorker(owner->ComThread());
    dialogs_.emplace_back(new TFormRegDump(owner, link));
    dialogs_.emplace_back(new TFormLogFiles(owner));
    dialogs_.emplace_back(new TFormCurCalibr(owner));
    dialogs_.emplace_back(new TFormAbout(owner));
    dialogs_.emplace_back(new TFormFormats(owner));
    auto* connecting = new TFormConnecting(owner);
    // Captures the window's plain pointer, which holds because the dialogs are destroyed before
    // the window.
    connecting->GoOffline = [owner] { owner->ConnectingWindowOffline(); };
    dialogs_.emplace_back(connecting);
    dialogs_.emplace_back(new TFormDspRegDump(owner, link));
    dialogs_.emplace_back(new TForm_SupportedVersions(owner));
    dialogs_.emplace_back(new TForm_MMI(owner, link));
}

ProgramForms::~ProgramForms()
{
    // The main window goes first: closing it ends the worker and the journal
    // while the dialogs it may call still exist.
    if (main_)
        main_->close();
    // Popped one by one from the back, because a vector does not promise the order in which it
    // destroys its elements.
    while (!dialogs_.empty())
        dialogs_.pop_back();
    main_.reset();
    mainLink_.reset();
    // Cleared so that these globals do not keep the addresses of destroyed forms. FormRegDump
    // needs no line here: its own destructor clears it.
    FormSetupCom = nullptr;
    FormLogFiles = nullptr;
    FormCurCalibr = nullptr;
    FormAbout = nullptr;
    FormConnecting = nullptr;
    Form_SupportedVersions = nullptr;
    FormFormats = nullptr;
    Form_MMI = nullptr;
}
