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

bool FeaturePages::Any(bool (IFeaturePage::*question)() const) const
{
    for (const auto& page : pages_)
        if (((*page).*question)())
            return true;
    return false;
}

bool FeaturePages::PollListChecked() const { return Any(&IFeaturePage::PollListChecked); }
bool FeaturePages::PollLiveChecked() const { return Any(&IFeaturePage::PollLiveChecked); }
bool FeaturePages::PollChartsChecked() const { return Any(&IFeaturePage::PollChartsChecked); }
bool FeaturePages::PollAdcChecked() const { return Any(&IFeaturePage::PollAdcChecked); }

bool FeaturePages::AutoRefreshChecked(int page) const
{
    for (const auto& feature : pages_)
        if (feature->AutoRefreshChecked(page))
            return true;
    return false;
}

int FeaturePages::SaveOwnPage(int page, bool& protectedOpened)
{
    for (auto& feature : pages_)
        if (const int result = feature->SaveOwnPage(page, protectedOpened); result >= 0)
            return result;
    return -1;
}

std::vector<std::string> FeaturePages::ActivePollParams() const
{
    std::vector<std::string> names;
    for (const auto& page : pages_)
        for (std::string& name : page->ActivePollParams())
            names.push_back(std::move(name));
    return names;
}

std::vector<std::string> FeaturePages::CollectUnknownParams()
{
    std::vector<std::string> names;
    for (auto& page : pages_)
        for (std::string& name : page->CollectUnknownParams())
            names.push_back(std::move(name));
    return names;
}
