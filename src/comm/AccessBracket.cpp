// Opening and closing the protected sensor parameters. The key is computed
// here and goes only into the write request's value word: it is never
// journalled, shown, or put into a value store or an image.
#include "comm/PlanAppend.h"
#include "comm/RequestComposers.h"
#include "device/AccessKey.h"
#include "lib/Exception.h"

namespace {

void AppendKeyWrite(CommunicationPlan* plan, const tParam& keyParam, std::uint16_t key, const std::string& function)
{
    const unsigned i = AppendPlanRequest(
        plan, {CMD_WRITE_REGISTERS, static_cast<std::uint16_t>(keyParam.address), 1, 0, 1}, function);
    plan->values[plan->valueIndex[i]] = key;
}

} // namespace

void RequestComposers::GetAccessToProtectedParameters(CommunicationPlan* plan) const
{
    // The two least significant bytes of the serial number, low byte first.
    const std::uint16_t serial = context_.pmStorage != nullptr ? context_.pmStorage->GetValue("CUR_SN").AsUShort() : 0;
    GetAccessToProtectedParameters(plan, serial);
}

void RequestComposers::GetAccessToProtectedParameters(CommunicationPlan* plan, std::uint16_t deviceSerial) const
{
    const tParam* keyParam = Pm().GetParamByName("SensorData_AccessKey");
    if (keyParam == nullptr || !Pm().IsParamDefined("CUR_SN"))
        throw Exception("Parameter is not determined! Function GetAccessToProtectedParameters()");
    AppendKeyWrite(plan, *keyParam, AccessKeyFromSerial(deviceSerial, context_.accessKeySecret),
                   "GetAccessToProtectedParameters");
}

void RequestComposers::CloseAccessToProtectedParameters(CommunicationPlan* plan) const
{
    const tParam* keyParam = Pm().GetParamByName("SensorData_AccessKey");
    if (keyParam == nullptr)
        throw Exception("Parameter is not determined! Function CloseAccessToProtectedParameters()");
    AppendKeyWrite(plan, *keyParam, 0, "CloseAccessToProtectedParameters");
}
