/*
 * Drives the current-output calibration from one table with a row for each command.
 * CheckCalibrationParams and CalibrationCommandRefusals look at the map and the access level,
 * ComposeCalibrationCommand stages the values and composes their writes, and RequestText and
 * OutcomeOf turn the same PendingCommand into the texts before and after the run.
 * RememberSimulation and RestoreSimulation bracket the whole session, so the settings must be
 * remembered before a command changes them.
 */
#include "services/CurrentCalibration.h"

#include <cmath>

#include "lib/Exception.h"
#include "services/WriteRights.h"
#include "platform/FormatFloat.h"

namespace {

struct CommandRow {
    CalibrationCommand command;
    const char* param; // the written parameter (a current set writes the mode too)
    // Used just for the exception text of CheckCalibrationParams; nothing is dispatched by this
    // name.
    const char* handler;
    int requestText;
    int successText;
    // SetCurrent's row says Nothing because its answer depends on the current: OutcomeOf picks
    // Send4mA or Send20mA itself.
    EnabledOnSuccess enables;
};

// The two trims share texts 512 and 508, and the suffix "4" or "20" tells them apart.
// EndSimulation carries 0 for both texts, the id of an empty StatusText. A new command needs a row
// here, or RowOf throws for it.
const CommandRow kCommands[] = {
    {CalibrationCommand::SetCurrent, "CUR_Value_Simulation", "SendRequestToSetCurrent", 502, 511,
     EnabledOnSuccess::Nothing},
    {CalibrationCommand::Trim4mA, "CUR_Trim_4mA", "ButtonSend4mAClick", 512, 508, EnabledOnSuccess::Forward},
    {CalibrationCommand::Trim20mA, "CUR_Trim_20mA", "ButtonSend20mAClick", 512, 508, EnabledOnSuccess::Forward},
    {CalibrationCommand::Adjust, "CUR_Adjustment_Mode", "ButtonCountClick", 513, 509,
     EnabledOnSuccess::ForwardAndFinish},
    {CalibrationCommand::RestoreFactory, "CUR_Restore_Coefficient", "ButtonDefaultsClick", 514, 510,
     EnabledOnSuccess::Nothing},
    {CalibrationCommand::EndSimulation, "CUR_Simulation_Mode", "FormHide", 0, 0, EnabledOnSuccess::Nothing},
};

constexpr int kCommunicationFailed = 506;
constexpr int kCurrentIsSet = 507;

// Looks the row up by command, not by position, so the order of the table is free.
// CalibrationCommand::None has no row: asking for a text or an outcome with nothing pending ends
// in the exception.
const CommandRow& RowOf(CalibrationCommand command)
{
    for (const CommandRow& row : kCommands)
        if (row.command == command)
            return row;
    throw Exception("No calibration command in flight");
}

// The rounded current of a set: 4 and 20 are the calibration points.
long RoundedCurrent(float value) { return std::lround(value); }

} // namespace

StatusText RequestText(const PendingCommand& pending, const std::string& unitText)
{
    const CommandRow& row = RowOf(pending.command);
    switch (pending.command) {
    case CalibrationCommand::SetCurrent:
        // A set current shows the value that was asked for, while the trims below show their
        // nominal point and not the measured value held in pending.value.
        return {row.requestText, FormatFloat("0", pending.value) + unitText};
    case CalibrationCommand::Trim4mA:
        return {row.requestText, "4" + unitText};
    case CalibrationCommand::Trim20mA:
        return {row.requestText, "20" + unitText};
    default:
        return {row.requestText, ""};
    }
}

// Judges a finished run by the command that was sent. Failure gives the same text and log kind 1
// for every command and enables nothing.
CalibrationOutcome OutcomeOf(const PendingCommand& pending, bool ok, const std::string& unitText)
{
    const CommandRow& row = RowOf(pending.command);
    if (!ok)
        return {{kCommunicationFailed, ""}, 1, EnabledOnSuccess::Nothing};
    if (pending.command == CalibrationCommand::SetCurrent) {
        // Rounding decides which calibration point was set: 3.6 and 4.4 both give 4 and enable
        // Send4mA, while 4.5 rounds to 5 and falls through to the ordinary success text with
        // nothing enabled.
        const long rounded = RoundedCurrent(pending.value);
        if (rounded == 4)
            return {{kCurrentIsSet, "4" + unitText}, 0, EnabledOnSuccess::Send4mA};
        if (rounded == 20)
            return {{kCurrentIsSet, "20" + unitText}, 0, EnabledOnSuccess::Send20mA};
    }
    StatusText status{row.successText, ""};
    // The trims repeat the suffix of their request, so both messages name the same point; the
    // other commands that get here have no suffix.
    if (pending.command == CalibrationCommand::Trim4mA || pending.command == CalibrationCommand::Trim20mA)
        status.suffix = RequestText(pending, unitText).suffix;
    return {status, 0, row.enables};
}

// The sign is kept: 4.1 measured for 4.0 set gives +2.5, and 3.9 gives -2.5. The set current is
// the divisor and must not be zero.
double CurrentSetError(double set, double measured) { return (measured - set) / set * 100.0; }

void CheckCalibrationParams(CalibrationCommand command, const TParametersDescription& pm)
{
    const CommandRow& row = RowOf(command);
    // SetCurrent is the one command that writes two parameters, so the mode must be in the map as
    // well. The row names just the first.
    const bool withMode = command == CalibrationCommand::SetCurrent;
    if (!pm.IsParamDefined(row.param) || (withMode && !pm.IsParamDefined("CUR_Simulation_Mode")))
        throw Exception(std::string("Parameter is not determined; Function ") + row.handler);
}

std::vector<std::string> CalibrationCommandRefusals(CalibrationCommand command, const TParametersDescription& pm,
                                                    int level)
{
    // Must list the same parameters that ComposeCalibrationCommand writes; one left out here would
    // escape the access check.
    std::vector<std::string> written{RowOf(command).param};
    if (command == CalibrationCommand::SetCurrent)
        written.emplace_back("CUR_Simulation_Mode");
    return RefusedParams(pm, written, level);
}

void ComposeCalibrationCommand(const PendingCommand& pending, const RequestComposers& composers,
                               CommunicationPlan* plan, StagedStoreValues& staged)
{
    // The composers are given a store and a name but no value, so each value has to be staged
    // before its request is composed.
    const TParametersStorage& store = staged.Store();
    const char* param = RowOf(pending.command).param;
    switch (pending.command) {
    case CalibrationCommand::SetCurrent: // the device gets the mode first
        staged.Set(param, tRawValue::FromFloat(pending.value));
        composers.ComposeRequestToWriteParam(plan, &store, param);
        staged.Set("CUR_Simulation_Mode", 1u);
        composers.ComposeRequestToWriteParam(plan, &store, "CUR_Simulation_Mode");
        return;
    case CalibrationCommand::Trim4mA:
    case CalibrationCommand::Trim20mA:
        // For the trims pending.value is the measured current, written as a float; the switch-like
        // commands below write the integers 0 or 1.
        staged.Set(param, tRawValue::FromFloat(pending.value));
        break;
    case CalibrationCommand::EndSimulation:
        staged.Set(param, 0u);
        break;
    default:
        // Adjust and RestoreFactory are started by writing 1 to their parameter.
        staged.Set(param, 1u);
        break;
    }
    composers.ComposeRequestToWriteParam(plan, &store, param);
}

SimulationSettings RememberSimulation(const TParametersStorage& pmStore)
{
    return {pmStore.GetValue("CUR_Simulation_Mode").AsUShort(), pmStore.GetValue("CUR_Value_Simulation")};
}

// Puts the remembered settings into the store and writes them to the device in a run of its own;
// the result is that of the run. The store has to be set first, as the requests take their values
// from it.
bool RestoreSimulation(const SimulationSettings& settings, const InPlaceLinks& links, TParametersStorage& pmStore)
{
    pmStore.SetUShortValue("CUR_Simulation_Mode", settings.mode);
    pmStore.SetValue("CUR_Value_Simulation", settings.value);
    return RunInPlace(links, [&](CommunicationPlan* plan) {
        // Mode before value here, the reverse of the order in which SetCurrent composes the two.
        // Keep the two orders distinct.
        links.composers->ComposeRequestToWriteParam(plan, &pmStore, "CUR_Simulation_Mode");
        links.composers->ComposeRequestToWriteParam(plan, &pmStore, "CUR_Value_Simulation");
    });
}

PageButtons ButtonsOf(CalibrationPage page)
{
    switch (page) {
    case CalibrationPage::Start:
        return {false, true, false};
    case CalibrationPage::Test:
        return {true, false, true};
    // The middle pages open with forward off; an outcome of Forward or ForwardAndFinish is what
    // calls for it to be enabled.
    default:
        return {true, false, false};
    }
}
