#include "app/FeaturePages.h"

FeaturePages::FeaturePages() = default;
FeaturePages::~FeaturePages() = default;

void FeaturePages::Add(std::unique_ptr<IFeaturePage> page)
{
    if (page)
        pages_.push_back(std::move(page));
}

void FeaturePages::Attach(PageHost& host)
{
    for (auto& page : pages_)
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
    for (const auto& list : pollParams_)
        for (std::string& name : list())
            names.push_back(std::move(name));
    return names;
}

void FeaturePages::ForgetDevice()
{
    for (auto& page : pages_)
        page->ForgetDevice();
}
