/*
 * Joins the feature pages behind one object and keeps the table of what runs when a plan
 * completes. Pages are added first, then Attach lets each one register its refreshers in the
 * shared table; after that a request mask selects which of them run. Questions to the pages stop
 * at the first one that answers, while name lists are gathered from all of them in the order of
 * adding.
 */
#include "window/FeaturePages.h"

#include <bit>
#include <stdexcept>

#include "comm/CommunicationPlan.h"

int CompletionRefreshers::Slot(std::uint16_t bit)
{
    // 0x0008 gives slot 3; 0 and a combined mask such as 0x0006 give -1. A 16-bit value yields 15
    // at most, so a slot always fits the table.
    if (!std::has_single_bit(bit))
        return -1;
    return std::countr_zero(bit);
}

void CompletionRefreshers::Set(std::uint16_t bit, CompletionRefresher refresher)
{
    const int slot = Slot(bit);
    if (slot < 0)
        throw std::invalid_argument("A refresher takes one mask bit; Function CompletionRefreshers::Set()");
    // An empty refresher is accepted and clears the entry; Has then answers false.
    table_[slot] = std::move(refresher);
}

bool CompletionRefreshers::Has(std::uint16_t bit) const
{
    const int slot = Slot(bit);
    return slot >= 0 && static_cast<bool>(table_[slot]);
}

void CompletionRefreshers::Run(std::uint16_t bit, CommunicationPlan& plan) const
{
    const int slot = Slot(bit);
    // Calling an empty std::function would throw, so bits without a refresher are passed over.
    if (slot >= 0 && table_[slot])
        table_[slot](plan);
}

void CompletionRefreshers::RunReadRefreshers(std::uint16_t mask, CommunicationPlan& plan) const
{
    // The order comes from kReadOrder, not from the numeric order of the bits.
    for (std::uint16_t bit : kReadOrder)
        if (mask & bit)
            Run(bit, plan);
}

void CompletionRefreshers::RunSignalRefreshers(std::uint16_t mask, CommunicationPlan& plan) const
{
    // One chart at a time: a run that carries both shows the source signals.
    if (mask & SourceSignals)
        Run(SourceSignals, plan);
    else if (mask & FilteredSignals)
        Run(FilteredSignals, plan);
}

FeaturePages::FeaturePages() = default;
FeaturePages::~FeaturePages() = default;

void FeaturePages::Add(std::unique_ptr<IFeaturePage> page)
{
    // Null pages are dropped here, which lets the loops below dereference without a check.
    if (page)
        pages_.push_back(std::move(page));
}

void FeaturePages::Attach(TForm1& form)
{
    // A page added after this call would register nothing.
    for (auto& page : pages_)
        page->Attach(form, refreshers_);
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
    // 0 already means the page was taken, hence `>= 0`; a refusal such as 3 ends the search too
    // and is handed back.
    for (auto& feature : pages_)
        if (const int result = feature->SaveOwnPage(page, protectedOpened); result >= 0)
            return result;
    return -1;
}

std::vector<std::string> FeaturePages::ActivePollParams() const
{
    std::vector<std::string> names;
    // The strings are moved out of the temporary list each page returns; duplicates between pages
    // are kept.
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
