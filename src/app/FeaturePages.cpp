/*
 * Fans the window's calls out to its pages and answers the poll cycle from callbacks the pages
 * registered. The callbacks are stored rather than their results, so each question reads the state
 * of that moment. Attach has to come first: until then the pointers from InOrder are null, and the
 * loops here dereference them.
 */
#include "app/FeaturePages.h"

#include "pages/AdcPage.h"
#include "pages/ChartsPage.h"
#include "pages/ErrorsPage.h"
#include "pages/IndicatorPanel.h"
#include "pages/LiveDataPage.h"
#include "pages/RegisterPagesFeature.h"
#include "pages/SignalPages.h"
#include "pages/TablePagesFeature.h"

// Defaulted here, where the page types are complete: unique_ptr needs the full type to delete a
// page, and the header only forward-declares them.
FeaturePageSet::FeaturePageSet() = default;
FeaturePageSet::~FeaturePageSet() = default;
FeaturePageSet::FeaturePageSet(FeaturePageSet&&) noexcept = default;
FeaturePageSet& FeaturePageSet::operator=(FeaturePageSet&&) noexcept = default;

FeaturePages::FeaturePages() = default;
FeaturePages::~FeaturePages() = default;

std::array<IFeaturePage*, 8> FeaturePages::InOrder() const
{
    return {pages_.registers.get(), pages_.errors.get(), pages_.indicator.get(), pages_.live.get(),
            pages_.charts.get(),    pages_.adc.get(),    pages_.signals.get(),   pages_.tables.get()};
}

void FeaturePages::Attach(FeaturePageSet pages, PageHost& host)
{
    // Must precede the loop, as InOrder reads pages_.
    pages_ = std::move(pages);
    for (IFeaturePage* page : InOrder())
        page->Attach(host, refreshers_);
}

void FeaturePages::OfferPollSwitch(PollSource source, std::function<bool()> checked)
{
    pollSwitches_.at(static_cast<std::size_t>(source)).push_back(std::move(checked));
}

void FeaturePages::OfferPollParams(std::function<std::vector<std::string>()> names)
{
    pollParams_.push_back(std::move(names));
}

bool FeaturePages::PollChecked(PollSource source) const
{
    for (const auto& checked : pollSwitches_.at(static_cast<std::size_t>(source)))
        if (checked())
            return true;
    return false;
}

std::vector<std::string> FeaturePages::ActivePollParams() const
{
    std::vector<std::string> names;
    // Each call returns a fresh vector, so its strings can be moved out; a name offered in two
    // lists appears twice.
    for (const auto& list : pollParams_)
        for (std::string& name : list())
            names.push_back(std::move(name));
    return names;
}

void FeaturePages::ForgetDevice()
{
    for (IFeaturePage* page : InOrder())
        page->ForgetDevice();
}
