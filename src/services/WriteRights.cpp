/*
 * Decides which parameter writes an access level permits, for single names, lists of names and
 * composed plans, and journals the refusals. The functions only report; leaving a refused write
 * out is up to the caller.
 */
#include "services/WriteRights.h"

#include <string_view>

#include "comm/CommunicationPlan.h"
#include "device/AccessKey.h"
#include "device/ParametersDescription.h"
#include "lib/Journal.h"
#include "platform/StringTable.h"
#include "resources/PageTextIds.h"

bool MayWriteParam(const TParametersDescription& map, const std::string& name, int level)
{
    const tParam* param = map.GetParamByName(name);
    return param == nullptr || IsParamWritable(*param, level);
}

std::vector<std::string> RefusedParams(const TParametersDescription& map, const std::vector<std::string>& names,
                                       int level)
{
    std::vector<std::string> refused;
    // Duplicates are kept, so a name given twice is refused twice.
    for (const std::string& name : names)
        if (!MayWriteParam(map, name, level))
            refused.push_back(name);
    return refused;
}

std::vector<std::string> PlanWriteRefusals(const CommunicationPlan& plan, const TParametersDescription& pm, int level)
{
    std::vector<std::string> refused;
    for (unsigned i = 0; i < plan.requestCount; ++i) {
        // Other commands, such as reads or a device reset, set no parameter and are passed over.
        if (plan.command[i] != CMD_WRITE_REGISTERS)
            continue;
        const tParam* param = pm.GetParamByAddress(plan.address[i]);
        // Each request is judged by the parameter at its start address; an address without one
        // yields no refusal.
        if (param != nullptr && std::string_view(param->name) != kAccessKeyParam && !IsParamWritable(*param, level))
            refused.emplace_back(param->name);
    }
    return refused;
}

std::string WriteRefusedLine(const std::string& name) { return name + " - " + LoadStr(kTextParamReadOnly); }

void JournalRefusedWrites(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        WriteToLog(WriteRefusedLine(name), LogError);
}
