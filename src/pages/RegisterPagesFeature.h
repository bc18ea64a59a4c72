#pragma once
// The main window's side of the register pages and the poll-list page: their
// IFeaturePage, which registers the poll list's refresher and poll check box
// and drives the register timer, and builds each page on its sheet when it is
// first needed: its sheet shown, or the window reaching it (a device's
// register lists, the page's read or profiles). The window reaches it by this
// type for what only these pages do.
#include <string>
#include <vector>

#include "pages/PageHost.h"
#include "pages/PageWidgets.h"

class TPollListPage;
class TRegisterPage;
class TParametersDescription;
class TParametersStorage;
struct RegisterPageEnv;

class RegisterPagesFeature : public IFeaturePage {
public:
    RegisterPagesFeature();
    ~RegisterPagesFeature() override;

    void Attach(PageHost& host, CompletionRefreshers& refreshers) override;
    void ForgetDevice() override;

    // The day (whole days of the date-time) of the poll-list read now started.
    void MarkPollCycleStart(double start);
    // After the description changed: the poll-list names it lacks, then the
    // selected list, and once the value formats are loaded the trees.
    std::vector<std::string> CollectUnknownParams();
    void FillSelectedList();
    void FillRegsList();
    // After a language switch: the section nodes of the trees in the new language.
    void RetitleSections();
    // The value labels of both register pages.
    void ClearParamLabels();
    void ReportUnavailablePollParams(const std::vector<std::string>& names);
    // The profile controls of the poll-list page follow the connection.
    void EnableProfileControls(bool connected);
    // The automatic re-read of the single-register page (54) or the DSP
    // parameter page (52) is switched on.
    bool AutoRefreshChecked(int page) const;

private:
    std::unique_ptr<TRegisterPage> MakeRegisterPage(bool dsp);
    WorkMode Mode() const;
    RegisterPageEnv RegisterEnv(bool dsp, const TParametersDescription& description, TParametersStorage& store);
    // Re-reads the selected register of the shown page; another page's tick
    // does nothing.
    void TimerCorioTimer();

    PageHost* host_ = nullptr;
    DeferredPage<TRegisterPage> corio_, dsp_;
    DeferredPage<TPollListPage> poll_;
    // The value labels were cleared while a register page was not yet built.
    bool corioLabelsCleared_ = false, dspLabelsCleared_ = false;
    // The start-up has run: the profile list may be read from the settings.
    bool profilesDue_ = false;
};

std::unique_ptr<IFeaturePage> MakeRegisterPagesFeature();
