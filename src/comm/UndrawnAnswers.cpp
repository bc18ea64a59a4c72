#include "comm/UndrawnAnswers.h"

#include <algorithm>

#include "comm/ModbusResult.h"

bool AnswerCarriesValues(const CommunicationPlan& plan, unsigned i)
{
    switch (plan.command[i]) {
    case CMD_READ_REGISTERS:
    case CMD_READ_FILE_RECORD:
    case CMD_DSP: return true;
    default: return false;
    }
}

bool GreyedForUndrawnAnswers(const CommunicationPlan& plan)
{
    const auto end = plan.result.begin() + std::min<std::size_t>(plan.requestCount, kPlanRequests);
    return std::find(plan.result.begin(), end, MODBUS_UNDRAWN_ANSWERS) != end;
}

unsigned MarkUndrawnAnswers(CommunicationPlan& plan)
{
    unsigned marked = 0;
    for (unsigned i = 0; i < plan.requestCount && i < kPlanRequests; ++i)
        if (plan.result[i] == MODBUS_OK && AnswerCarriesValues(plan, i)) {
            plan.result[i] = MODBUS_UNDRAWN_ANSWERS;
            ++marked;
        }
    // Each marked request failed as surely as one given up: a consumer that
    // asks only whether the run had failures must not take its words.
    plan.failedCount.fetch_add(static_cast<std::uint16_t>(marked));
    return marked;
}
