#pragma once
// The main window's feature pages (live data, charts, poll list, ADC codes,
// errors, indicator, register pages, tables, signals), asked as one: a
// completed plan runs their refreshers from a table keyed by the plan's
// request-mask bit, and the poll cycle reads the check boxes and poll lists
// they offered. Each feature page brings one IFeaturePage (pages/PageHost.h,
// listed in FeaturePagePlugins.cpp); where the window must ask one page it
// finds it by type, and a page this build lacks is simply not there:
// nothing polled, nothing cleared, nothing refreshed. GUI thread only.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pages/PageHost.h"

class TForm1;

// The feature pages the main window owns, asked as one.
class FeaturePages {
public:
    FeaturePages();
    ~FeaturePages();
    FeaturePages(const FeaturePages&) = delete;
    FeaturePages& operator=(const FeaturePages&) = delete;

    void Add(std::unique_ptr<IFeaturePage> page);
    // Attaches every page to the window; once, after the frame is built.
    void Attach(PageHost& host);

    CompletionRefreshers& Refreshers() { return refreshers_; }
    const CompletionRefreshers& Refreshers() const { return refreshers_; }

    // What the pages offered the poll cycle through the host.
    void OfferPollSwitch(PollSource source, std::function<bool()> checked);
    void OfferPollParams(std::function<std::vector<std::string>()> names);
    // A check box offered for `source` is checked; false when none was offered.
    bool PollChecked(PollSource source) const;
    // Every offered poll list, in the order offered.
    std::vector<std::string> ActivePollParams() const;

    // Every page forgets the device, in the order they were added.
    void ForgetDevice();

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
    std::vector<std::unique_ptr<IFeaturePage>> pages_;
    CompletionRefreshers refreshers_;
    std::array<std::vector<std::function<bool()>>, 4> pollSwitches_; // by PollSource
    std::vector<std::function<std::vector<std::string>()>> pollParams_;
};

// The feature pages this build has (FeaturePagePlugins.cpp): each feature page
// adds its factory there. The window's own buttons among them (app/) keep
// `form`; the pages of pages/ see only the PageHost they are attached to.
std::vector<std::unique_ptr<IFeaturePage>> MakeFeaturePages(TForm1& form);
