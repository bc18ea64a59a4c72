#pragma once
// The main window's feature pages (live data, charts, poll list, ADC codes,
// errors, indicator, register pages, tables, signals), asked as one: going on
// and off line, the poll cycle and the completion of a plan ask them here, and
// a completed plan runs their refreshers from a table keyed by the plan's
// request-mask bit. Each feature page brings one IFeaturePage
// (pages/PageHost.h, listed in FeaturePagePlugins.cpp) that answers what it
// owns; the others keep the defaults, which stand for a page that is not
// there: nothing polled, nothing cleared, nothing refreshed. GUI thread only.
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
// adds its factory there. The window's own buttons among them (app/) keep
// `form`; the pages of pages/ see only the PageHost they are attached to.
std::vector<std::unique_ptr<IFeaturePage>> MakeFeaturePages(TForm1& form);
