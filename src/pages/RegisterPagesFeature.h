#pragma once
// The main window's side of the register pages and the poll-list page: their
// IFeaturePage, which builds them on their sheets, registers the poll list's
// refresher and poll check box, and drives the register timer. The window
// reaches it by this type for what only these pages do.
#include <memory>
#include <string>
#include <vector>

#include "pages/PageHost.h"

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
    void MarkPollListDay(double day);
    // After the description changed: the poll-list names it lacks, then the
    // selected list, and once the value formats are loaded the trees.
    std::vector<std::string> CollectUnknownParams();
    void FillSelectedList();
    void FillRegsList();
    // The value labels of both register pages.
    void ClearParamLabels();
    void ReportUnavailablePollParams(const std::vector<std::string>& names);
    // The profile controls of the poll-list page follow the connection.
    void EnableProfileControls(bool connected);
    // The automatic re-read of the single-register page (54) or the DSP
    // parameter page (52) is switched on.
    bool AutoRefreshChecked(int page) const;

private:
    WorkMode Mode() const;
    RegisterPageEnv RegisterEnv(bool dsp, const TParametersDescription& description, TParametersStorage& store);
    // Re-reads the selected register of the shown page; another page's tick
    // does nothing.
    void TimerCorioTimer();

    PageHost* host_ = nullptr;
    std::unique_ptr<TRegisterPage> corio_, dsp_;
    std::unique_ptr<TPollListPage> poll_;
};

std::unique_ptr<IFeaturePage> MakeRegisterPagesFeature();
