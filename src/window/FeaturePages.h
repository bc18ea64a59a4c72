#pragma once
// The main window's door for the feature pages (live data, charts, poll list,
// ADC codes, errors, indicator, register pages, tables, signals): going on and
// off line, the poll cycle and the completion of a plan ask them through this
// one interface, and a completed plan runs their refreshers from a table keyed
// by the plan's request-mask bit. Each feature page brings one IFeaturePage
// (listed in FeaturePagePlugins.cpp) that answers what it owns; the others
// keep the defaults, which stand for a page that is not there: nothing polled,
// nothing cleared, nothing refreshed. GUI thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/PlanRequestMask.h"

class CommunicationPlan;
class TForm1;

// What the completion of a plan runs for one mask bit.
using CompletionRefresher = std::function<void(CommunicationPlan& plan)>;

// The refreshers by mask bit. Unset entries do nothing.
class CompletionRefreshers {
public:
    // Replaces the refresher of one bit; a value that is not a single known
    // bit throws std::invalid_argument.
    void Set(std::uint16_t bit, CompletionRefresher refresher);
    bool Has(std::uint16_t bit) const;

    // The read refreshers of `mask`, in their fixed order: live data, charts,
    // poll list, indicator, errors page, PWL points, target fluid, carrier
    // fluid, GFM polynomials.
    void RunReadRefreshers(std::uint16_t mask, CommunicationPlan& plan) const;
    // The signals: the source signals, or else the filtered ones.
    void RunSignalRefreshers(std::uint16_t mask, CommunicationPlan& plan) const;
    // The bit's refresher alone (the link-settings step).
    void Run(std::uint16_t bit, CommunicationPlan& plan) const;

    static constexpr std::array<std::uint16_t, 9> kReadOrder = {
        LiveData, Charts, PollList, Indicator, Errors, PwlPoints, TargetFluid, CarrierFluid, GfmPoly};

private:
    static int Slot(std::uint16_t bit); // -1 when not a single bit
    std::array<CompletionRefresher, 16> table_{};
};

// One feature page's answers to the main window. Every default is what a
// missing page gives.
class IFeaturePage {
public:
    virtual ~IFeaturePage() = default;

    // Called once when the main window has built its frame: register the
    // page's refreshers and find the page's controls.
    virtual void Attach(TForm1& /*form*/, CompletionRefreshers& /*refreshers*/) {}

    // --- what the poll cycle reads (the pages' check boxes) ---
    virtual bool PollListChecked() const { return false; }     // "Опрос" of the poll-list page
    virtual bool PollLiveChecked() const { return false; }     // "Опрос" of the live-data page
    virtual bool PollChartsChecked() const { return false; }   // "Обновлять" of the charts page
    virtual bool PollAdcChecked() const { return false; }      // "Опрос" of the ADC page
    // The applied poll list; empty when the page has none.
    virtual std::vector<std::string> ActivePollParams() const { return {}; }
    // The day (whole days of the date-time) of the poll-list read now started.
    virtual void MarkPollListDay(double /*day*/) {}

    // --- going on line: after the description changed ---
    virtual void ClearRegisterTrees() {}
    // Returns the poll-list names the new description lacks.
    virtual std::vector<std::string> CollectUnknownParams() { return {}; }
    virtual void FillSelectedList() {}
    virtual void FillRegsList() {}

    // --- going off line ---
    virtual void UncheckPollLive() {}
    virtual void ClearCorioParamLabels() {}
    virtual void ClearDspParamLabels() {}

    // --- page selection ---
    virtual void ReportUnavailablePollParams(const std::vector<std::string>& /*names*/) {}
    // The profile controls of the poll-list page follow the connection.
    virtual void EnableProfileControls(bool /*connected*/) {}
    // The automatic re-read of the single-register page (54) or the DSP
    // parameter page (52) is switched on.
    virtual bool AutoRefreshChecked(int /*page*/) const { return false; }
    // Before the GFM page is read.
    virtual void InitGfmPolyGrids() {}

    // --- the save button on a page the feature writes itself ---
    // -1 when `page` is not written by this feature; else 0 the write started
    // (or there was nothing to write), 1 refused by the page's checks, 2 off
    // line, 3 the plan is busy. `protectedOpened`: the write opened the
    // protected access, so an abandoned run must close it.
    virtual int SaveOwnPage(int /*page*/, bool& /*protectedOpened*/) { return -1; }
    // The run of the write last started has ended (also given up or failed):
    // accepted when the device took every write.
    virtual void OwnPageWriteEnded(bool /*accepted*/) {}
};

// The feature pages the main window owns, asked as one.
class FeaturePages {
public:
    FeaturePages();
    ~FeaturePages();
    FeaturePages(const FeaturePages&) = delete;
    FeaturePages& operator=(const FeaturePages&) = delete;

    void Add(std::unique_ptr<IFeaturePage> page);
    // Attaches every page to the form; once, after the frame is built.
    void Attach(TForm1& form);

    CompletionRefreshers& Refreshers() { return refreshers_; }
    const CompletionRefreshers& Refreshers() const { return refreshers_; }

    bool PollListChecked() const;
    bool PollLiveChecked() const;
    bool PollChartsChecked() const;
    bool PollAdcChecked() const;
    std::vector<std::string> ActivePollParams() const;
    bool AutoRefreshChecked(int page) const;
    // The first page writer that takes `page`; -1 when none does.
    int SaveOwnPage(int page, bool& protectedOpened);

    // Runs the member on every page, in the order they were added.
    template <typename... Args, typename... Given>
    void ForEach(void (IFeaturePage::*member)(Args...), Given&&... args)
    {
        for (auto& page : pages_)
            ((*page).*member)(args...);
    }
    std::vector<std::string> CollectUnknownParams();

    // The attached page of type T; null when this build has none.
    template <typename T>
    T* Find() const
    {
        for (const auto& page : pages_)
            if (auto* found = dynamic_cast<T*>(page.get()))
                return found;
        return nullptr;
    }

private:
    bool Any(bool (IFeaturePage::*question)() const) const;
    std::vector<std::unique_ptr<IFeaturePage>> pages_;
    CompletionRefreshers refreshers_;
};

// The feature pages this build has (FeaturePagePlugins.cpp): each feature page
// adds its factory there.
std::vector<std::unique_ptr<IFeaturePage>> MakeFeaturePages();
