#pragma once
// The main window's feature pages (live data, charts, poll list, ADC codes,
// errors, indicator, register pages, tables, signals). Each is held by its own
// type, and the window asks the one page that does a thing directly; where
// they all take part they are asked as one: a completed plan runs their
// refreshers from a table keyed by the plan's request-mask bit, and the poll
// cycle reads the check boxes and poll lists they offered. Each page brings
// one IFeaturePage (pages/PageHost.h); MakeFeaturePages (FeaturePagePlugins.cpp)
// makes them all. GUI thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/PageHost.h"

class AdcPage;
class ChartsPage;
class ErrorsPage;
class IndicatorPanel;
class LiveDataPage;
class RegisterPagesFeature;
class SignalPages;
class TablePagesFeature;

// Every feature page of the window, each by its type; in the order of the
// members they are attached and told to forget the device.
struct FeaturePageSet {
    FeaturePageSet();
    ~FeaturePageSet();
    FeaturePageSet(FeaturePageSet&&) noexcept;
    FeaturePageSet& operator=(FeaturePageSet&&) noexcept;

    std::unique_ptr<RegisterPagesFeature> registers;
    std::unique_ptr<ErrorsPage> errors;
    // Refreshes the status box through the errors page: made after it, gone before it.
    std::unique_ptr<IndicatorPanel> indicator;
    std::unique_ptr<LiveDataPage> live;
    std::unique_ptr<ChartsPage> charts;
    std::unique_ptr<AdcPage> adc;
    std::unique_ptr<SignalPages> signals;
    std::unique_ptr<TablePagesFeature> tables;
};

// The feature pages this build has (FeaturePagePlugins.cpp), every member set.
FeaturePageSet MakeFeaturePages();

// The feature pages the main window owns.
class FeaturePages {
public:
    FeaturePages();
    ~FeaturePages();
    FeaturePages(const FeaturePages&) = delete;
    FeaturePages& operator=(const FeaturePages&) = delete;

    // Takes the pages and attaches each to the window; once, after the frame
    // is built. The pages below exist from then on.
    void Attach(FeaturePageSet pages, PageHost& host);

    RegisterPagesFeature& Registers() const { return *pages_.registers; }
    ErrorsPage& Errors() const { return *pages_.errors; }
    IndicatorPanel& Indicator() const { return *pages_.indicator; }
    LiveDataPage& Live() const { return *pages_.live; }
    ChartsPage& Charts() const { return *pages_.charts; }
    AdcPage& Adc() const { return *pages_.adc; }
    SignalPages& Signals() const { return *pages_.signals; }
    TablePagesFeature& Tables() const { return *pages_.tables; }

    CompletionRefreshers& Refreshers() { return refreshers_; }
    const CompletionRefreshers& Refreshers() const { return refreshers_; }

    // What the pages offered the poll cycle through the host.
    void OfferPollSwitch(PollSource source, std::function<bool()> checked);
    void OfferPollParams(std::function<std::vector<std::string>()> names);
    // A check box offered for `source` is checked; false when none was offered.
    bool PollChecked(PollSource source) const;
    // Every offered poll list, in the order offered.
    std::vector<std::string> ActivePollParams() const;

    // Every page forgets the device, in the order of the set.
    void ForgetDevice();

private:
    std::array<IFeaturePage*, 8> InOrder() const;

    FeaturePageSet pages_;
    CompletionRefreshers refreshers_;
    std::array<std::vector<std::function<bool()>>, 4> pollSwitches_; // by PollSource
    std::vector<std::function<std::vector<std::string>()>> pollParams_;
};
