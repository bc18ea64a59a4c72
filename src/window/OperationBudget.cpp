#include "window/OperationBudget.h"

#include <algorithm>

#include "comm/ComSetup.h"
#include "comm/CommunicationPlan.h"

std::uint16_t OperationWaitTicks(const CommunicationPlan& plan, const ComSetup& link)
{
    const std::uint64_t n = plan.requestCount;
    std::uint64_t registers = 0;
    for (std::uint64_t i = 0; i < n; ++i)
        registers += plan.count[i];
    // A file-record read of file 10 moves more bytes per register than it counts.
    if (n > 0 && plan.command[0] == CMD_READ_FILE_RECORD && plan.aux[0] == 10)
        registers = registers * 5 / 2;
    // 64-bit, so that a long dump saturates instead of wrapping round.
    const std::uint64_t ticks = ((17 * n + 2 * registers) * link.timeUnit + n * link.answerTimeout) * 3 / 50;
    return static_cast<std::uint16_t>(std::clamp<std::uint64_t>(ticks, 2, 65535));
}
