/*
 * Judges whether a value is fresh and keeps one callback per bit of a 16-bit mask, which a
 * finished plan looks up by bit number and runs if set.
 */
#include "pages/PageHost.h"

#include <bit>
#include <stdexcept>

#include "comm/CommunicationPlan.h"
#include "comm/ProgramObjects.h"

bool ReadThisCycle(const PageHost& host, const std::string& name)
{
    // A stamp equal to the cycle start counts as read in this cycle.
    return host.ValuesCurrent() && Program().PmParamsStorage.GetTime(name) >= host.PollCycleStart();
}

int CompletionRefreshers::Slot(std::uint16_t bit)
{
    if (!std::has_single_bit(bit))
        return -1;
    // 0x0010 gives slot 4; 0 and 0x0011 were turned away above. A 16-bit value gives at most 15,
    // so the slot fits the table.
    return std::countr_zero(bit);
}

void CompletionRefreshers::Set(std::uint16_t bit, CompletionRefresher refresher)
{
    const int slot = Slot(bit);
    if (slot < 0)
        throw std::invalid_argument("A refresher takes one mask bit; Function CompletionRefreshers::Set()");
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
    if (slot >= 0 && table_[slot])
        table_[slot](plan);
}

void CompletionRefreshers::RunReadRefreshers(std::uint16_t mask, CommunicationPlan& plan) const
{
    // The order is that of the table, not of the bit values.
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
