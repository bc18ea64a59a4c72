#include "comm/UndrawnAnswers.h"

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

unsigned MarkUndrawnAnswers(CommunicationPlan& plan)
{
    unsigned marked = 0;
    for (unsigned i = 0; i < plan.requestCount && i < kPlanRequests; ++i)
        if (plan.result[i] == MODBUS_OK && AnswerCarriesValues(plan, i)) {
            plan.result[i] = MODBUS_UNDRAWN_ANSWERS;
            ++marked;
        }
    return marked;
}
