#include "pages/RegisterPagesFeature.h"

#include <QTimer>

#include "window/binding/ValueService.h"
#include "window/MainState.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "device/TreeViewDescription.h"
#include "pages/PageWidgets.h"
#include "pages/PollListPage.h"
#include "pages/RegisterPage.h"
#include "platform/vcl/PageControl.h"

namespace {

const int kDspParamPage = TTreeViewDescription::GetDspParamPage();
const int kParValsPage = TTreeViewDescription::GetParValsPage();
const int kCorioPage = TTreeViewDescription::GetCorioPage();

} // namespace

RegisterPagesFeature::RegisterPagesFeature() = default;
RegisterPagesFeature::~RegisterPagesFeature() = default;

void RegisterPagesFeature::Attach(PageHost& host, CompletionRefreshers& refreshers)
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
    pollEnv.text = PmValueText(host);
    pollEnv.mode = [this] { return Mode(); };
    pollEnv.settings = [] { return SettingsIni.get(); };
    poll_ = std::make_unique<TPollListPage>(host.Sheet(kParValsPage), std::move(pollEnv));

    refreshers.Set(PollList, [this](CommunicationPlan&) { poll_->AppendParValsRow(); });
    host.OfferPollSwitch(PollSource::PollList, [this] { return poll_->CheckBoxPoll->Checked(); });
    host.OfferPollParams([this] { return poll_->ActivePollParams(); });
    for (TRegisterPage* page : {corio_.get(), dsp_.get()})
        page->onPollChanged = [&host](bool on) { host.EnableRegisterRefresh(on); };
    host.SetRegisterRefresh([this] { TimerCorioTimer(); });
    // The settings file opens after the pages are attached: the profile
    // list is read once the window's start-up has run.
    QTimer::singleShot(0, poll_->ListProfiles, [this] { poll_->LoadProfilesList(); });
}

void RegisterPagesFeature::MarkPollListDay(double day) { poll_->SetGridDay(static_cast<int>(day)); }

void RegisterPagesFeature::ForgetDevice()
{
    corio_->ClearTree();
    dsp_->ClearTree();
    poll_->ClearTree();
}

std::vector<std::string> RegisterPagesFeature::CollectUnknownParams() { return poll_->CollectUnknownParams(); }

void RegisterPagesFeature::FillSelectedList() { poll_->FillSelectedList(); }

void RegisterPagesFeature::FillRegsList()
{
    const ProgramObjects& program = Program();
    const RegisterTree pm = BuildRegisterTree(program.PmParamsDescription, AccessLevel, EmptySections::Omit);
    corio_->FillTree(pm);
    poll_->FillTree(pm);
    dsp_->FillTree(BuildRegisterTree(program.DspParamsDescription, AccessLevel, EmptySections::Keep));
}

void RegisterPagesFeature::ClearParamLabels()
{
    corio_->ClearLabels();
    dsp_->ClearLabels();
}

void RegisterPagesFeature::ReportUnavailablePollParams(const std::vector<std::string>& names)
{
    poll_->ReportUnavailablePollParams(names);
}

void RegisterPagesFeature::EnableProfileControls(bool connected) { poll_->EnableProfileControls(connected); }

bool RegisterPagesFeature::AutoRefreshChecked(int page) const
{
    if (page == kCorioPage)
        return corio_->CheckBoxPoll->Checked();
    if (page == kDspParamPage)
        return dsp_->CheckBoxPoll->Checked();
    return false;
}

WorkMode RegisterPagesFeature::Mode() const { return host_->Mode(); }

RegisterPageEnv RegisterPagesFeature::RegisterEnv(bool dsp, const TParametersDescription& description,
                                                  TParametersStorage& store)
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
        env.text = [host = host_](const std::string& name, unsigned flags) {
            return host->ParamValueText(true, name, flags);
        };
    else
        env.text = PmValueText(*host_);
    env.isProtected = [host = host_](const std::string& name) {
        const ValueService* service = host->ParamValueService(name);
        return service != nullptr && service->isProtected;
    };
    env.formatOf = [host = host_](const std::string& name) { return host->ParamFormat(name); };
    env.mode = [this] { return Mode(); };
    env.accessLevel = [] { return AccessLevel; };
    env.language = [] { return SelectedLanguage; };
    env.offerToGoOnline = [this](TNotifyEvent repeat) { host_->OfferToGoOnline(std::move(repeat)); };
    return env;
}

void RegisterPagesFeature::TimerCorioTimer()
{
    TTabSheet* active = host_->ActiveSheet();
    if (active == host_->Sheet(kCorioPage))
        corio_->TimerTick();
    else if (active == host_->Sheet(kDspParamPage))
        dsp_->TimerTick();
}

std::unique_ptr<IFeaturePage> MakeRegisterPagesFeature() { return std::make_unique<RegisterPagesFeature>(); }
