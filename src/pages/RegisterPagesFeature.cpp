/*
 * Builds the two single-register pages and the poll-list page on demand and passes the window's
 * calls on to them. Attach has to come first: it stores the host the other methods use and
 * registers a builder for each sheet. After that, Get() is used where a call needs the page to
 * exist, and IfBuilt() where an absent page has nothing to do or a known default. What happened
 * before a page existed is kept in flags that its builder applies. The register pages reach the
 * program through a RegisterPageEnv of callbacks, so mode, access level and language are read at
 * the moment of use.
 */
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

// These page numbers both find a sheet in the host and identify the page that AutoRefreshChecked
// is asked about.
const int kDspParamPage = TTreeViewDescription::GetDspParamPage();
const int kParValsPage = TTreeViewDescription::GetParValsPage();
const int kCorioPage = TTreeViewDescription::GetCorioPage();

} // namespace

// Both are defined here, where the page types are complete; the header only forward-declares the
// types its DeferredPage members hold.
RegisterPagesFeature::RegisterPagesFeature() = default;
RegisterPagesFeature::~RegisterPagesFeature() = default;

void RegisterPagesFeature::Attach(PageHost& host, CompletionRefreshers& refreshers)
{
    host_ = &host;
    // The builders run after Attach has returned, so they capture this and go through host_.
    corio_.BuildBeforeShown(host.Sheet(kCorioPage), [this] { return MakeRegisterPage(false); });
    dsp_.BuildBeforeShown(host.Sheet(kDspParamPage), [this] { return MakeRegisterPage(true); });
    poll_.BuildBeforeShown(host.Sheet(kParValsPage), [this] {
        ProgramObjects& program = Program();
        PollListPageEnv pollEnv;
        pollEnv.pm = &program.PmParamsDescription;
        pollEnv.store = &program.PmParamsStorage;
        pollEnv.text = PmValueText(*host_);
        pollEnv.mode = [this] { return Mode(); };
        // The pointer is fetched at each call, not kept, so the page works with the SettingsIni of
        // that moment.
        pollEnv.settings = [] { return SettingsIni.get(); };
        TTabSheet* sheet = host_->Sheet(kParValsPage);
        auto page = std::make_unique<TPollListPage>(sheet, std::move(pollEnv));
        ApplyFormCaptions(sheet); // the sheet holds this page alone
        // The profiles are loaded here or by the zero timer below, not by both: a page built
        // before the timer fires finds the flag false and is loaded by the timer, one built later
        // loads them here.
        if (profilesDue_)
            page->LoadProfilesList();
        return page;
    });

    refreshers.Set(PollList, [this](CommunicationPlan&) { poll_.Get().AppendParValsRow(); });
    // A page never built has its check box as a new one: unchecked.
    host.OfferPollSwitch(PollSource::PollList, [this] {
        const TPollListPage* poll = poll_.IfBuilt();
        return poll && poll->CheckBoxPoll->Checked();
    });
    host.OfferPollParams([this] {
        const TPollListPage* poll = poll_.IfBuilt();
        return poll ? poll->ActivePollParams() : std::vector<std::string>{};
    });
    // The host calls this on each register refresh; TimerCorioTimer then picks the page by the
    // active sheet.
    host.SetRegisterRefresh([this] { TimerCorioTimer(); });
    // The settings file opens after the pages are attached: the profile
    // list is read once the window's start-up has run, or when the page is
    // built after that.
    QTimer::singleShot(0, host.Sheet(kParValsPage), [this] {
        // The sheet is the timer's context object, so Qt drops this call if the sheet is destroyed
        // first.
        profilesDue_ = true;
        if (TPollListPage* poll = poll_.IfBuilt())
            poll->LoadProfilesList();
    });
}

// The dsp flag picks sheet, control names, description and store together; mixing them would show
// one device part's registers under the other's controls.
std::unique_ptr<TRegisterPage> RegisterPagesFeature::MakeRegisterPage(bool dsp)
{
    ProgramObjects& program = Program();
    auto page = std::make_unique<TRegisterPage>(
        host_->Sheet(dsp ? kDspParamPage : kCorioPage), dsp ? kDspParamPageNames : kCorioPageNames,
        dsp ? RegisterEnv(true, program.DspParamsDescription, program.DspParamsStorage)
            : RegisterEnv(false, program.PmParamsDescription, program.PmParamsStorage));
    // Both register pages switch the same host refresh.
    page->onPollChanged = [this](bool on) { host_->EnableRegisterRefresh(on); };
    // The group box and what it holds, not the bound controls beside it.
    ApplyFormCaptionsFrom(page->Group);
    // Catches up on a ClearParamLabels call that came before this page was built.
    if (dsp ? dspLabelsCleared_ : corioLabelsCleared_)
        page->ClearLabels();
    return page;
}

void RegisterPagesFeature::MarkPollCycleStart(double start) { poll_.Get().SetCycleStart(start); }

// Only the trees are emptied; the pages stay built, and FillRegsList fills them again.
void RegisterPagesFeature::ForgetDevice()
{
    // A page not built has no tree yet.
    for (TRegisterPage* page : {corio_.IfBuilt(), dsp_.IfBuilt()})
        if (page)
            page->ClearTree();
    if (TPollListPage* poll = poll_.IfBuilt())
        poll->ClearTree();
}

std::vector<std::string> RegisterPagesFeature::CollectUnknownParams() { return poll_.Get().CollectUnknownParams(); }

void RegisterPagesFeature::FillSelectedList() { poll_.Get().FillSelectedList(); }

// Get() builds whichever of the three pages is still absent. The trees are made for the
// AccessLevel of this moment, so a changed level shows only after another call.
void RegisterPagesFeature::FillRegsList()
{
    const ProgramObjects& program = Program();
    const RegisterTree pm = BuildRegisterTree(program.PmParamsDescription, AccessLevel, EmptySections::Omit);
    corio_.Get().FillTree(pm);
    poll_.Get().FillTree(pm);
    // The DSP tree keeps its empty sections, while the processor-module tree above leaves them
    // out.
    dsp_.Get().FillTree(BuildRegisterTree(program.DspParamsDescription, AccessLevel, EmptySections::Keep));
}

// Each tree must get the description FillRegsList built it from, because its section nodes carry
// indexes into that description. The poll list therefore shares the processor-module one.
void RegisterPagesFeature::RetitleSections()
{
    // A page not built has no tree yet.
    const ProgramObjects& program = Program();
    if (TRegisterPage* corio = corio_.IfBuilt())
        RetitleSectionNodes(*corio->Tree, program.PmParamsDescription);
    if (TPollListPage* poll = poll_.IfBuilt())
        RetitleSectionNodes(*poll->TreeAllRegs, program.PmParamsDescription);
    if (TRegisterPage* dsp = dsp_.IfBuilt())
        RetitleSectionNodes(*dsp->Tree, program.DspParamsDescription);
}

void RegisterPagesFeature::ClearParamLabels()
{
    // A page built later clears them as it is built.
    if (TRegisterPage* corio = corio_.IfBuilt())
        corio->ClearLabels();
    else
        corioLabelsCleared_ = true;
    if (TRegisterPage* dsp = dsp_.IfBuilt())
        dsp->ClearLabels();
    else
        dspLabelsCleared_ = true;
}

void RegisterPagesFeature::ReportUnavailablePollParams(const std::vector<std::string>& names)
{
    poll_.Get().ReportUnavailablePollParams(names);
}

void RegisterPagesFeature::EnableProfileControls(bool connected) { poll_.Get().EnableProfileControls(connected); }

// A page number other than the two register pages gives null here and so false.
bool RegisterPagesFeature::AutoRefreshChecked(int page) const
{
    // A page never built has its check box unchecked.
    const TRegisterPage* shown = page == kCorioPage     ? corio_.IfBuilt()
                                 : page == kDspParamPage ? dsp_.IfBuilt()
                                                         : nullptr;
    return shown && shown->CheckBoxPoll->Checked();
}

WorkMode RegisterPagesFeature::Mode() const { return host_->Mode(); }

// The env keeps the addresses of description and store, so both must outlive the page;
// MakeRegisterPage passes members of the program objects.
RegisterPageEnv RegisterPagesFeature::RegisterEnv(bool dsp, const TParametersDescription& description,
                                                  TParametersStorage& store)
{
    RegisterPageEnv env;
    env.dsp = dsp;
    env.description = &description;
    env.store = &store;
    // The parts are gathered anew at each call, and the refusal check is itself a callback, asked
    // only when the run needs it.
    env.parts = [host = host_] {
        ProgramObjects& program = Program();
        return RegisterRunParts{program.OperationPlan, program.Waiter, program.Composers,
                                [host] { return host->ImageWriteRefusal(); }};
    };
    if (dsp)
        env.text = [host = host_](const std::string& name, unsigned flags) {
            return host->ParamValueText(true, name, flags);
        };
    else
        env.text = PmValueText(*host_);
    // A parameter without a value service counts as not protected.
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

// At most one page is served per tick, and with another sheet active nothing is read.
void RegisterPagesFeature::TimerCorioTimer()
{
    TTabSheet* active = host_->ActiveSheet();
    if (active == host_->Sheet(kCorioPage))
        corio_.Get().TimerTick();
    else if (active == host_->Sheet(kDspParamPage))
        dsp_.Get().TimerTick();
}
