/*
 * Turns parameter names and map sections into requests of a CommunicationPlan. A name is looked up
 * in a description, and its address and type go on to the composer functions for processor-module
 * or DSP parameters, while a run of neighbouring registers becomes one CMD_READ_REGISTERS request.
 * The poll list and the single reads of the error set go through ComposeRequestToReadParam, so
 * they share its selector handling. ComposeRequestToReadSection writes request 0 itself and
 * therefore has to come before whatever else is composed into the same plan.
 */
#include "comm/RequestComposers.h"

#include "comm/ParamComposers.h"
#include "comm/PlanAppend.h"
#include "comm/PlanRequestMask.h"
#include "device/SwitchStateParam.h"
#include "lib/Exception.h"

namespace {

std::uint16_t RegistersOf(const tParam& param) { return IsTwoRegisterType(param.type) ? 2 : 1; }

} // namespace

const TParametersDescription& RequestComposers::Pm() const { return *context_.pmDescription; }

void RequestComposers::ComposeRequestToReadParam(CommunicationPlan* plan, const TParametersDescription* description,
                                                 std::string name) const
{
    const tParam* param = description != nullptr ? description->GetParamByName(name) : nullptr;
    if (param == nullptr)
        throw Exception("Parameter '" + name + "' is not determined! Function ComposeRequestToReadParam()");
    // The description is recognised by its address, not its contents: a copy of the
    // processor-module description would end in the throw below.
    if (description == context_.pmDescription) {
        const std::string selector = context_.adaptableSelectorOf ? context_.adaptableSelectorOf(name) : std::string();
        // When a selector is found for the name, its read is composed ahead of the parameter's
        // own; a selector name the map lacks adds nothing.
        if (const tParam* selectorParam = Pm().GetParamByName(selector))
            ComposeRequestToReadPmParam(plan, static_cast<std::uint16_t>(selectorParam->address), selectorParam->type);
        ComposeRequestToReadPmParam(plan, static_cast<std::uint16_t>(param->address), param->type);
    } else if (description == context_.dspDescription) {
        ComposeRequestToReadDspParam(plan, static_cast<std::uint16_t>(param->address), param->type, param->length);
    } else {
        throw Exception("Unknown parameters description! Function ComposeRequestToReadParam()");
    }
}

void RequestComposers::ComposeRequestToWriteParam(CommunicationPlan* plan, const TParametersStorage* store,
                                                  std::string name) const
{
    const TParametersDescription* description = store->GetDescription();
    const tParam* param = description != nullptr ? description->GetParamByName(name) : nullptr;
    if (param == nullptr)
        throw Exception("Parameter '" + name + "' is not determined; Function ComposeRequestToWriteParam()");
    // The value is taken now, so a later change in the store does not reach the composed request.
    const std::uint32_t value = store->GetValue(name).AsUInt();
    const auto address = static_cast<std::uint16_t>(param->address);
    if (description == context_.pmDescription)
        ComposeRequestToWritePmParam(plan, address, value, param->type);
    else if (description == context_.dspDescription)
        ComposeRequestToWriteDspParam(plan, address, value, param->type, param->length);
    else
        throw Exception("Unknown parameters description! Function ComposeRequestToWriteParam()");
}

void RequestComposers::ComposeRequestForPollList(CommunicationPlan* plan, const std::vector<std::string>* names) const
{
    if (names == nullptr)
        return;
    // A loaded list or another firmware may name what this map lacks (an
    // empty name stands for one): its column stays empty, the rest is polled.
    for (const std::string& name : *names)
        if (Pm().IsParamDefined(name))
            ComposeRequestToReadParam(plan, context_.pmDescription, name);
    // Set even when no name was found in the map; a null list returns above and leaves the mask
    // unchanged.
    plan->requestMask |= PollList;
}

void RequestComposers::ComposeRequestToReadSetOfParams(CommunicationPlan* plan, std::string name, unsigned n) const
{
    const std::string function = "ComposeRequestToReadSetOfParams";
    tParamIterator it = Pm().Find(name);
    if (it.IsEnd() || it.GetParam() == nullptr)
        throw Exception("Parameters " + name + " is not determined; Function " + function + ";");
    if (n == 0)
        throw Exception("No parameters to read from " + name + "; Function " + function + ";");
    // The count is the sum of the parameters' widths, so three with one, two and one registers
    // give a read of 4. They have to lie next to each other in the map, since one request covers
    // them from the first address on.
    unsigned count = RegistersOf(*it);
    for (unsigned k = 1; k < n; ++k) {
        it.Next();
        if (it.IsEnd() || it.GetParam() == nullptr)
            throw Exception("Fewer than " + std::to_string(n) + " parameters from " + name + "; Function " +
                            function + ";");
        count += RegistersOf(*it);
    }
    if (count > kMaxRegistersPerRequest)
        throw Exception("Too many registers for one read from " + name + "; Function " + function + ";");
    const std::uint16_t start = static_cast<std::uint16_t>(Pm().GetParamByName(name)->address);
    const auto registers = static_cast<std::uint16_t>(count);
    AppendPlanRequest(plan, {CMD_READ_REGISTERS, start, registers, 0, registers}, function);
}

void RequestComposers::ComposeRequestToReadSection(CommunicationPlan* plan, const TSection& section) const
{
    std::uint32_t last = section.lastAddress;
    // A two-register parameter at lastAddress reaches one register further: for a section from 100
    // to 108 with such a value at 108, last becomes 109 and the read takes 10 registers.
    if (const tParam* param = Pm().GetParamByAddress(last); param != nullptr && IsTwoRegisterType(param->type))
        ++last;
    // The first test is needed because the unsigned subtraction would wrap for a section that ends
    // before it starts.
    if (last < section.firstAddress || last - section.firstAddress + 1 > kMaxRegistersPerRequest)
        throw Exception("Section does not fit one read! Function ComposeRequestToReadSection()");
    const auto count = static_cast<std::uint16_t>(last - section.firstAddress + 1);
    plan->command[0] = CMD_READ_REGISTERS;
    plan->address[0] = static_cast<std::uint16_t>(section.firstAddress);
    plan->count[0] = count;
    plan->valueIndex[0] = 0;
    plan->valueIndex[1] = count; // keeps the chain for whoever appends after it
    plan->requestCount = 1;
}

void RequestComposers::ComposeRequestForErrors(CommunicationPlan* plan) const
{
    const tParam* notice = Pm().GetParamByName("CommonNotice");
    if (notice == nullptr)
        throw Exception("Parameter is not determined; Function ComposeRequestForErrors()");
    AppendBlockRead(plan, *notice, 9, "ComposeRequestForErrors");
    for (const char* name : {"AllErrLink", "TimeOutErrLink", "Err"})
        ComposeRequestToReadParam(plan, context_.pmDescription, name);

    // The name is chosen from the map and the versions, so it is not fixed here. If the map lacks
    // it, the throw comes after the requests above have been composed.
    ComposeRequestToReadParam(plan, context_.pmDescription, SwitchStateParamName(Pm(), context_.versions));
}

void RequestComposers::AppendBlockRead(CommunicationPlan* plan, const tParam& first, std::uint16_t registers,
                                       const std::string& function) const
{
    AppendPlanRequest(plan, {CMD_READ_REGISTERS, static_cast<std::uint16_t>(first.address), registers, 0, registers},
                      function);
}
