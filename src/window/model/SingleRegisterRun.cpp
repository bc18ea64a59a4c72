#include "window/model/SingleRegisterRun.h"

#include <utility>

#include "comm/CommunicationPlan.h"
#include "comm/RequestComposers.h"
#include "comm/WaitFor.h"
#include "device/Param.h"
#include "device/ParametersDescription.h"
#include "lib/Exception.h"
#include "platform/StringTable.h"

namespace {
constexpr int kTextWaitTimedOut = 115;

// Waits for the started run; a run that outlasts its budget is stopped, and
// the completion then handles what the plan holds.
RegisterRunOutcome FinishRun(const RegisterRunParts& parts)
{
    CommunicationPlan& plan = parts.plan;
    const bool finished = parts.waiter.WaitFor(&plan);
    if (!finished) {
        StopPlan(&plan);
        plan.busy.store(false);
    }
    RegisterRunOutcome outcome;
    if (std::optional<std::string> refusal = parts.imageRefusal ? parts.imageRefusal() : std::nullopt) {
        // The image kept another program's change and took nothing: no request
        // went unanswered or failed, so the completion tells no failure.
        ClearPlanFailures(&plan);
        plan.result.fill(MODBUS_OK);
        plan.busy.store(false);
        outcome.failed = true;
        outcome.refusal = std::move(*refusal);
        return outcome;
    }
    NotifyPlanCompleted(&plan);
    outcome.result = plan.result[0];
    outcome.timedOut = !finished;
    outcome.failed = !finished || HasPlanFailures(&plan) || plan.result[0] != MODBUS_OK;
    return outcome;
}

} // namespace

std::string RegisterRunOutcome::FailureText() const
{
    if (!refusal.empty())
        return refusal;
    // A stopped run may hold no result yet for request 0: its code would read 0.
    return timedOut ? LoadStr(kTextWaitTimedOut) : GetModbusErrorText(result);
}

bool OperationPlanFree(const CommunicationPlan& plan)
{
    return IsPlanIdle(&plan) && !plan.busy.load();
}

void WaitForOperationPlan(const RegisterRunParts& parts)
{
    if (!parts.waiter.WaitFor(&parts.plan))
        throw Exception(LoadStr(kTextWaitTimedOut));
}

RegisterRunOutcome RunRegisterRead(const RegisterRunParts& parts, const TParametersDescription& description,
                                   const std::string& name)
{
    WaitForOperationPlan(parts);
    ResetPlan(&parts.plan);
    parts.composers.ComposeRequestToReadParam(&parts.plan, &description, name);
    StartPlan(&parts.plan);
    return FinishRun(parts);
}

RegisterRunOutcome RunRegisterWrite(const RegisterRunParts& parts, const TParametersDescription& description,
                                    TParametersStorage& store, RegisterWrite& write, const RegisterTextToRaw& toRaw)
{
    const tParam* param = description.GetParamByName(write.name);
    if (param == nullptr)
        throw Exception("Parameter '" + write.name + "' is not determined; Function RunRegisterWrite()");
    TParametersStorage scratch(&description);
    scratch.SetValue(write.name, toRaw(*param, write.text));

    WaitForOperationPlan(parts);
    CommunicationPlan& plan = parts.plan;
    ResetPlan(&plan);
    try {
        // The worker performs the plan from its end: key, write, closing write.
        if (write.protectedParam)
            parts.composers.CloseAccessToProtectedParameters(&plan);
        parts.composers.ComposeRequestToWriteParam(&plan, &scratch, write.name);
        if (write.protectedParam)
            parts.composers.GetAccessToProtectedParameters(&plan);
    } catch (...) {
        ResetPlan(&plan);
        throw;
    }
    StartPlan(&plan);
    RegisterRunOutcome outcome = FinishRun(parts);
    if (!outcome.failed) {
        store.SetValue(write.name, scratch.GetValue(write.name));
        store.SetTime(write.name, NowAsDateTime());
    }
    return outcome;
}
