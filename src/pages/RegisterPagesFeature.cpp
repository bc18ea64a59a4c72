#include "pages/RegisterPagesFeature.h"

#include <QTimer>

#include "app/BindingTables.h"
#include "app/DataControl.h"
#include "app/MainState.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "device/TreeViewDescription.h"
#include "pages/PollListPage.h"
#include "pages/RegisterPage.h"
#include "platform/vcl/PageControl.h"

namespace {

const int kDspParamPage = TTreeViewDescription::GetDspParamPage();
const int kParValsPage = TTreeViewDescription::GetParValsPage();
const int kCorioPage = TTreeViewDescription::GetCorioPage();

class RegisterPagesFeature : public IFeaturePage {
public:
    void Attach(PageHost& host, CompletionRefreshers& refreshers) override
    {
        host_ = &host;
        ProgramObjects& program = Program();
        corio_ = std::make_unique<TRegisterPage>(host.Sheet(kCorioPage), kCorioPageNames,
                                                 RegisterEnv(false, program.PmParamsDescription,
                                                             program.PmParamsStorage));
        dsp_ = std::make_unique<TRegisterPage>(host.Sheet(kDspParamPage), kDspParamPageNames,
                                               RegisterEnv(true, program.DspParamsDescription,
                                                           program.DspParamsStorage));
        PollListPageEnv pollEnv;
        pollEnv.pm = &program.PmParamsDescription;
        pollEnv.store = &program.PmParamsStorage;
        pollEnv.text = PmText();
        pollEnv.mode = [this] { return Mode(); };
        pollEnv.settings = [] { return SettingsIni.get(); };
        poll_ = std::make_unique<TPollListPage>(host.Sheet(kParValsPage), std::move(pollEnv));

        refreshers.Set(PollList, [this](CommunicationPlan&) { poll_->AppendParValsRow(); });
        for (TRegisterPage* page : {corio_.get(), dsp_.get()})
            page->onPollChanged = [&host](bool on) { host.EnableRegisterRefresh(on); };
        host.SetRegisterRefresh([this] { TimerCorioTimer(); });
        // The settings file opens after the pages are attached: the profile
        // list is read once the window's start-up has run.
        QTimer::singleShot(0, poll_->ListProfiles, [this] { poll_->LoadProfilesList(); });
    }

    bool PollListChecked() const override { return poll_ && poll_->CheckBoxPoll->Checked(); }
    std::vector<std::string> ActivePollParams() const override
    {
        return poll_ ? poll_->ActivePollParams() : std::vector<std::string>{};
    }
    void MarkPollListDay(double day) override { poll_->SetGridDay(static_cast<int>(day)); }

    void ClearRegisterTrees() override
    {
        corio_->ClearTree();
        dsp_->ClearTree();
        poll_->ClearTree();
    }
    std::vector<std::string> CollectUnknownParams() override { return poll_->CollectUnknownParams(); }
    void FillSelectedList() override { poll_->FillSelectedList(); }
    void FillRegsList() override
    {
        const ProgramObjects& program = Program();
        const RegisterTree pm = BuildRegisterTree(program.PmParamsDescription, AccessLevel, EmptySections::Omit);
        corio_->FillTree(pm);
        poll_->FillTree(pm);
        dsp_->FillTree(BuildRegisterTree(program.DspParamsDescription, AccessLevel, EmptySections::Keep));
    }
    void ClearCorioParamLabels() override { corio_->ClearLabels(); }
    void ClearDspParamLabels() override { dsp_->ClearLabels(); }
    void ReportUnavailablePollParams(const std::vector<std::string>& names) override
    {
        poll_->ReportUnavailablePollParams(names);
    }
    void EnableProfileControls(bool connected) override { poll_->EnableProfileControls(connected); }
    bool AutoRefreshChecked(int page) const override
    {
        if (page == kCorioPage)
            return corio_->CheckBoxPoll->Checked();
        if (page == kDspParamPage)
            return dsp_->CheckBoxPoll->Checked();
        return false;
    }

private:
    WorkMode Mode() const { return host_->Mode(); }

    static ParamTextFn PmText()
    {
        return [](const std::string& name, unsigned flags) {
            return PmDataControl ? PmDataControl->ParamValueToText(&Program().PmParamsStorage, name, flags)
                                 : std::string();
        };
    }

    RegisterPageEnv RegisterEnv(bool dsp, const TParametersDescription& description, TParametersStorage& store)
    {
        RegisterPageEnv env;
        env.dsp = dsp;
        env.description = &description;
        env.store = &store;
        env.parts = [] {
            ProgramObjects& program = Program();
            return RegisterRunParts{program.OperationPlan, program.Waiter, program.Composers};
        };
        if (dsp)
            env.text = [](const std::string& name, unsigned flags) {
                return MmDataControl ? MmDataControl->ParamValueToText(&Program().DspParamsStorage, name, flags)
                                     : std::string();
            };
        else
            env.text = PmText();
        env.isProtected = [](const std::string& name) {
            const ValueService* service = PmDataControl ? PmDataControl->GetValueService(name) : nullptr;
            return service != nullptr && service->isProtected;
        };
        env.formatOf = [](const std::string& name) {
            return PmDataControl ? PmDataControl->GetFormat(name) : std::string();
        };
        env.mode = [this] { return Mode(); };
        env.accessLevel = [] { return AccessLevel; };
        env.language = [] { return SelectedLanguage; };
        env.offerToGoOnline = [this](TNotifyEvent repeat) { host_->OfferToGoOnline(std::move(repeat)); };
        return env;
    }

    // Re-reads the selected register of the shown page; another page's tick
    // does nothing.
    void TimerCorioTimer()
    {
        TTabSheet* active = host_->ActiveSheet();
        if (active == host_->Sheet(kCorioPage))
            corio_->TimerTick();
        else if (active == host_->Sheet(kDspParamPage))
            dsp_->TimerTick();
    }

    PageHost* host_ = nullptr;
    std::unique_ptr<TRegisterPage> corio_, dsp_;
    std::unique_ptr<TPollListPage> poll_;
};

} // namespace

std::unique_ptr<IFeaturePage> MakeRegisterPagesFeature() { return std::make_unique<RegisterPagesFeature>(); }
