#include "window/PlanReadStore.h"

#include "comm/CommunicationPlan.h"
#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"

namespace {
bool IsTwoRegisterType(std::uint32_t type) { return type == 1 || type == 3; }

// Values first: both passes compare with the stamp stored before this
// request, which the value setters leave as it was.
void StoreValues(const CommunicationPlan& plan, unsigned i, const TParametersDescription& description,
                 TParametersStorage& store)
{
    std::uint32_t address = plan.address[i];
    std::size_t k = plan.valueIndex[i];
    const unsigned count = plan.count[i];
    for (unsigned j = 0; j < count && k < kPlanValues; ++j, ++k, ++address) {
        const tParam* param = description.GetParamByAddress(address);
        if (!param)
            continue;
        const TDateTime stored = store.GetTime(param->name);
        if (IsTwoRegisterType(param->type)) {
            // A request cut between the two words, or a value index at the end
            // of the buffer, gives half a value: it is not stored.
            if (j + 1 >= count || k + 1 >= kPlanValues)
                continue;
            if (plan.stamps[k] > stored || plan.stamps[k + 1] > stored) {
                const std::uint32_t raw = plan.values[k] + 65536u * plan.values[k + 1];
                if (param->type == 3)
                    store.SetValue(param->name, tRawValue(raw));
                else
                    store.SetUIntValue(param->name, raw);
            }
            ++j;
            ++k;
            ++address;
        } else if (plan.stamps[k] > stored) {
            store.SetUShortValue(param->name, plan.values[k]);
        }
    }
}

void StoreTimes(const CommunicationPlan& plan, unsigned i, const TParametersDescription& description,
                TParametersStorage& store)
{
    std::uint32_t address = plan.address[i];
    std::size_t k = plan.valueIndex[i];
    for (unsigned j = 0; j < plan.count[i] && k < kPlanValues; ++j, ++k, ++address) {
        const tParam* param = description.GetParamByAddress(address);
        if (param && plan.stamps[k] > store.GetTime(param->name))
            store.SetTime(param->name, plan.stamps[k]);
    }
}
} // namespace

void StorePlanReads(const CommunicationPlan& plan, unsigned i, const TParametersDescription& description,
                    TParametersStorage& store)
{
    StoreValues(plan, i, description, store);
    StoreTimes(plan, i, description, store);
}
