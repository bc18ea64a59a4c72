/*
 * Carries out one-off device commands from a table that gives each its required parameters,
 * written parameters and texts. A run checks the map, stages the new values in the store, composes
 * the requests from that store and waits for the plan. If the run fails, the staged values are put
 * back and the caller is told before any further request is sent. Composition is separate from
 * running, so another runner can use the same requests.
 */
#include "services/ServiceCommands.h"

#include <initializer_list>

#include "comm/PlanAppend.h"
#include "lib/Exception.h"
#include "services/WriteRights.h"

namespace {

// `params` is tested against the map and `written` against the access level. They differ where a
// command only reads a parameter, as with ZeroPoint or CUR_Current_Gain.
struct CommandRow {
    ServiceCommand command;
    std::initializer_list<const char*> params; // what it needs the map to have
    std::initializer_list<const char*> written;
    const char* missingText;
    ServiceCommandTexts texts;
};

// ResetDsp has empty lists, so it passes both checks on any map and at any level. The totals are
// listed from 4 down to 1 because the plan is performed backwards and the device is to get 1
// first.
const CommandRow kCommands[] = {
    {ServiceCommand::RestoreCurrentCalibration, {"CUR_Restore_Coefficient"}, {"CUR_Restore_Coefficient"},
     "Parameter is not determined; Function ButtonCurRestoreClick()", {130, 129}},
    {ServiceCommand::CopyCurrentToHidden,
     {"CUR_Hidden_Offset", "CUR_Hidden_Gain", "CUR_Current_Offset", "CUR_Current_Gain"},
     {"CUR_Hidden_Offset", "CUR_Hidden_Gain"}, "Parameter is not determined! Function ButtonCurCopyToHidClick",
     {132, 131}},
    {ServiceCommand::ResetDsp, {}, {}, "", {119, 0}},
    {ServiceCommand::ResetAllTotals, {"SumReset4", "SumReset3", "SumReset2", "SumReset1"},
     {"SumReset4", "SumReset3", "SumReset2", "SumReset1"}, "Parameters is not determined; Function ResetAllTotalsBtnClick",
     {0, 0}},
    {ServiceCommand::SaveFactoryZeroPoint, {"FactoryZeroPoint", "ZeroPoint"}, {"FactoryZeroPoint"},
     "Parameter is not determined; Function SaveFactoryZeroPointBtnClick", {155, 154}},
};

const CommandRow& RowOf(ServiceCommand command)
{
    for (const CommandRow& row : kCommands)
        if (row.command == command)
            return row;
    // Reached when a command has no row: a new enum value needs a row here as well as a case in
    // ComposeServiceCommand.
    throw Exception("Unknown service command");
}

void Write(const RequestComposers& composers, CommunicationPlan* plan, StagedStoreValues& staged,
           const TParametersStorage& store, const char* name, tRawValue value)
{
    // The value has to be in the store first, because the request is composed from the store and
    // not from `value`.
    staged.Set(name, value);
    composers.ComposeRequestToWriteParam(plan, &store, name);
}

} // namespace

ServiceCommandTexts TextsOf(ServiceCommand command) { return RowOf(command).texts; }

void CheckServiceCommandParams(ServiceCommand command, const TParametersDescription& pm)
{
    const CommandRow& row = RowOf(command);
    for (const char* name : row.params)
        if (!pm.IsParamDefined(name))
            throw Exception(row.missingText);
}

std::vector<std::string> ServiceCommandRefusals(ServiceCommand command, const TParametersDescription& pm, int level)
{
    const CommandRow& row = RowOf(command);
    // RunServiceCommand checks the map but not the level, so a caller asks for the refusals
    // beforehand.
    return RefusedParams(pm, std::vector<std::string>(row.written.begin(), row.written.end()), level);
}

void ComposeServiceCommand(ServiceCommand command, const RequestComposers& composers, CommunicationPlan* plan,
                           StagedStoreValues& staged)
{
    // A plan runs from its last request to its first: compose in reverse.
    const TParametersStorage& store = staged.Store();
    switch (command) {
    case ServiceCommand::RestoreCurrentCalibration:
        Write(composers, plan, staged, store, "CUR_Restore_Coefficient", 1u);
        break;
    case ServiceCommand::CopyCurrentToHidden:
        // Composed first and so written second: the device gets the gain, then the offset.
        Write(composers, plan, staged, store, "CUR_Hidden_Offset", store.GetValue("CUR_Current_Offset"));
        Write(composers, plan, staged, store, "CUR_Hidden_Gain", store.GetValue("CUR_Current_Gain"));
        break;
    case ServiceCommand::ResetDsp:
        AppendPlanRequest(plan, {CMD_DSP_RESET, 0, 0, 0, 0}, "ButtonResetDspClick");
        break;
    case ServiceCommand::ResetAllTotals:
        // The row's list is also the composing order, so reordering it changes the order in which
        // the device resets the totals.
        for (const char* name : RowOf(command).params)
            Write(composers, plan, staged, store, name, 1u);
        break;
    case ServiceCommand::SaveFactoryZeroPoint:
        // Composed first to be performed last. The device gets the key, then FactoryZeroPoint,
        // then the close; swapping these lines would put the write outside the opened access.
        composers.CloseAccessToProtectedParameters(plan);
        Write(composers, plan, staged, store, "FactoryZeroPoint", store.GetValue("ZeroPoint"));
        composers.GetAccessToProtectedParameters(plan);
        break;
    }
}

bool RunServiceCommand(ServiceCommand command, const InPlaceLinks& links, TParametersStorage& pmStore,
                       const std::function<void()>& failed)
{
    // Throws before anything is staged, so a map without the parameters leaves the store
    // untouched.
    CheckServiceCommandParams(command, *pmStore.GetDescription());
    StagedStoreValues staged(pmStore);
    const bool ok = RunInPlace(links, [&](CommunicationPlan* plan) {
        ComposeServiceCommand(command, *links.composers, plan, staged);
    });
    if (ok)
        return true;
    // Restored before `failed` is called, so the callback already sees the store's earlier values.
    staged.Restore();
    if (failed)
        failed();
    // The close is the final request of the failed plan and may not have been reached, so it is
    // sent again alone. Its own result is not used: the command has failed either way.
    if (command == ServiceCommand::SaveFactoryZeroPoint)
        RunInPlace(links, [&](CommunicationPlan* plan) { links.composers->CloseAccessToProtectedParameters(plan); });
    return false;
}

bool CurrentOutputUnused(const TParametersStorage& pmStore)
{
    // Only CUR_Assign decides the answer; the other two merely have to be defined, otherwise the
    // exception is thrown.
    if (!pmStore.GetDescription()->IsParamDefined("CUR_Assign") ||
        !pmStore.GetDescription()->IsParamDefined("CUR_Simulation_Mode") ||
        !pmStore.GetDescription()->IsParamDefined("CUR_Value_Simulation"))
        throw Exception("Parameter is not determined! Function ButtonCurCalWizClick()");
    return pmStore.GetValue("CUR_Assign").AsUShort() == 0;
}
