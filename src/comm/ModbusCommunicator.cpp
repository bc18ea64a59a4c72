#include "comm/ModbusCommunicator.h"

#include <algorithm>

#include "comm/ModbusResult.h"
#include "comm/ParamComposers.h"
#include "comm/PlanAppend.h"
#include "comm/ReplyProcessing.h"
#include "device/ParametersStorage.h"

bool ModbusCommunicator::IsIdle() { return IsPlanIdle(plan_); }

void ModbusCommunicator::Start() { StartPlan(plan_); }

bool ModbusCommunicator::HasErrors() { return HasPlanFailures(plan_); }

void ModbusCommunicator::Begin()
{
    waiter_.WaitFor(plan_); // only lets a run in progress end; a time-out is no reason to stop
    ResetPlan(plan_);       // waits for the worker's step under way, so the worker is off the plan
}

bool ModbusCommunicator::Run()
{
    StartPlan(plan_);
    return waiter_.WaitFor(plan_) && !HasPlanFailures(plan_) && AllAnswersGood();
}

bool ModbusCommunicator::AllAnswersGood() const
{
    // A device exception counts as an answer, so the worker gives nothing up
    // over it; but the reply carries no data, and the plan still holds the
    // request's words where the data would be.
    const unsigned n = std::min<unsigned>(plan_->requestCount, kPlanRequests);
    return std::all_of(plan_->result.begin(), plan_->result.begin() + n,
                       [](std::uint8_t result) { return result == MODBUS_OK; });
}

void ModbusCommunicator::ForgetFailures()
{
    // After a time-out the worker may still be on the plan and counting its
    // failures: take the plan from it before the count is cleared.
    if (!IsPlanIdle(plan_))
        StopPlan(plan_);
    ClearPlanFailures(plan_);
}

const tParam* ModbusCommunicator::Find(const std::string& name, const TParametersStorage* store)
{
    const TParametersDescription* description = store != nullptr ? store->GetDescription() : nullptr;
    return description != nullptr ? description->GetParamByName(name) : nullptr;
}

bool ModbusCommunicator::ReadParam(tDeviceModule module, std::string name, TParametersStorage* store)
{
    Begin();
    const tParam* param = Find(name, store);
    if (param == nullptr || module > MeasuringModule)
        return false;
    const auto address = static_cast<std::uint16_t>(param->address);
    if (module == ProcessorModule)
        ComposeRequestToReadPmParam(plan_, address, param->type);
    else
        ComposeRequestToReadDspParam(plan_, address, param->type, param->length);
    if (!Run()) {
        ForgetFailures();
        return false;
    }
    if (module == ProcessorModule)
        StoreReadResults(plan_, store);
    else
        ProcessDsp(plan_, store, 0);
    return true;
}

bool ModbusCommunicator::WriteParam(tDeviceModule module, std::string name, TParametersStorage* store)
{
    Begin();
    const tParam* param = Find(name, store);
    if (param == nullptr || module > MeasuringModule)
        return false;
    const auto address = static_cast<std::uint16_t>(param->address);
    const std::uint32_t value = store->GetValue(name).AsUInt();
    if (module == ProcessorModule)
        ComposeRequestToWritePmParam(plan_, address, value, param->type);
    else
        ComposeRequestToWriteDspParam(plan_, address, value, param->type, param->length);
    if (!Run()) {
        ForgetFailures();
        return false;
    }
    if (module == ProcessorModule)
        StoreReadResults(plan_, store); // the written value again, stamped when it was sent
    return true;
}

bool ModbusCommunicator::ResetDsp()
{
    Begin();
    AppendPlanRequest(plan_, {CMD_DSP_RESET, 0, 0, 0, 0}, "ResetDsp");
    return Run();
}
