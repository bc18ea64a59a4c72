#include "comm/PollOptimiser.h"

#include <set>
#include <vector>

#include "comm/PlanAppend.h"

namespace {

// More unwanted registers than this in a row start a new read.
constexpr unsigned kMaxGap = 10;

struct Block {
    unsigned first = 0;
    unsigned last = 0;
    unsigned Count() const { return last - first + 1; }
};

bool OnlyReads(const CommunicationPlan& plan)
{
    for (unsigned i = 0; i < plan.requestCount; ++i)
        if (plan.command[i] != CMD_READ_REGISTERS)
            return false;
    return true;
}

std::vector<unsigned> WantedRegisters(const CommunicationPlan& plan)
{
    std::set<unsigned> wanted;
    for (unsigned i = 0; i < plan.requestCount; ++i)
        for (unsigned k = 0; k < plan.count[i]; ++k)
            wanted.insert(plan.address[i] + k);
    return {wanted.begin(), wanted.end()};
}

// Cutting between registers a and a + 1 would split a two-register parameter.
bool SplitsParameter(const TParametersDescription& map, unsigned a, unsigned b)
{
    const tParam* param = map.GetParamByAddress(a);
    return b == a + 1 && param != nullptr && IsTwoRegisterType(param->type);
}

std::vector<Block> MergeIntoBlocks(const std::vector<unsigned>& wanted, const TParametersDescription& map)
{
    std::vector<Block> blocks;
    std::size_t open = 0; // index in `wanted` of the open block's first register
    while (open < wanted.size()) {
        const auto joins = [&](std::size_t k) { return k < wanted.size() && wanted[k] - wanted[k - 1] <= kMaxGap; };
        std::size_t last = open;
        while (joins(last + 1) && wanted[last + 1] - wanted[open] < kMaxRegistersPerRequest)
            ++last;
        // Full, though the next register would join: end before a parameter
        // that the cut would split, so that it opens the next read whole.
        if (joins(last + 1) && last > open && SplitsParameter(map, wanted[last], wanted[last + 1]))
            --last;
        blocks.push_back({wanted[open], wanted[last]});
        open = last + 1;
    }
    return blocks;
}

} // namespace

void OptimizeReadPlan(CommunicationPlan* plan, const TParametersDescription& pmDescription)
{
    if (plan->requestCount == 0 || !OnlyReads(*plan))
        return;
    const std::vector<unsigned> wanted = WantedRegisters(*plan);
    const std::vector<Block> blocks = MergeIntoBlocks(wanted, pmDescription);

    unsigned words = 0;
    for (const Block& b : blocks)
        words += b.Count();
    if (blocks.size() >= kPlanRequests || words > kPlanValues)
        return; // the gaps would not fit: the plan stays as the composers built it

    std::uint16_t next = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        plan->command[i] = CMD_READ_REGISTERS;
        plan->address[i] = static_cast<std::uint16_t>(blocks[i].first);
        plan->count[i] = static_cast<std::uint16_t>(blocks[i].Count());
        plan->valueIndex[i] = next;
        next = static_cast<std::uint16_t>(next + blocks[i].Count());
    }
    plan->valueIndex[blocks.size()] = next;
    plan->requestCount = static_cast<std::uint16_t>(blocks.size());
}
