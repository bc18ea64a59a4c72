#pragma once
// The one-off service commands of the main window's pages: what each writes,
// in which order the device gets it, and what the journal says after it.
// The commands write what the store holds at the click (none reads the device
// first); the values they put into the store are restored when the run fails.
#include <functional>
#include <string>
#include <vector>

#include "services/InPlaceRun.h"

enum class ServiceCommand {
    RestoreCurrentCalibration, // "CUR_Restore_Coefficient" := 1
    CopyCurrentToHidden,       // the user coefficients into the hidden ones
    ResetDsp,                  // device command 175
    ResetAllTotals,            // "SumReset1".."SumReset4" := 1, in that order
    SaveFactoryZeroPoint,      // key, "FactoryZeroPoint" := "ZeroPoint", close
};

struct ServiceCommandTexts {
    int success; // journalled as information
    int failure; // journalled as an error; 0: nothing is journalled
};
ServiceCommandTexts TextsOf(ServiceCommand command);

// Throws Exception with the command's own text when the map lacks one of its
// parameters; nothing is staged or composed then.
void CheckServiceCommandParams(ServiceCommand command, const TParametersDescription& pm);

// The parameters the command writes that `level` may not write: a command
// with any is not run (its device command is the parameter's write).
std::vector<std::string> ServiceCommandRefusals(ServiceCommand command, const TParametersDescription& pm, int level);

// Stages the values and composes the requests into an empty plan.
void ComposeServiceCommand(ServiceCommand command, const RequestComposers& composers, CommunicationPlan* plan,
                           StagedStoreValues& staged);

// The synchronous run of a command (the totals reset goes through the
// operation timer instead, with the same composition). On failure the staged
// values go back, and after a protected run the access is closed by a write
// of its own, waited for. `failed`, when set, sees the failed run before that
// closing write makes a run of its own (what the run's plan tells of it, such
// as a file-mode refusal, is then gone).
bool RunServiceCommand(ServiceCommand command, const InPlaceLinks& links, TParametersStorage& pmStore,
                       const std::function<void()>& failed = {});

// The calibration wizard is refused (text 194) while the current output is
// assigned to nothing.
bool CurrentOutputUnused(const TParametersStorage& pmStore);
