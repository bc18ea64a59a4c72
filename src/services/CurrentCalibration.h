#pragma once
// The current-output calibration wizard's logic: the limits of its entries,
// the commands it sends with their request and outcome texts, the error of a
// test current, and the buttons of each page. The command in flight is kept
// as state (PendingCommand), so its outcome is judged by what was sent and
// never by comparing a status text.
#include <cstdint>
#include <string>
#include <vector>

#include "services/InPlaceRun.h"

struct EntryRange {
    float min;
    float max;
};
inline constexpr EntryRange kMeasuredTrimRange{0.0f, 100.0f}; // the 4 and 20 mA pages
inline constexpr EntryRange kTestSetRange{3.0f, 25.0f};
inline constexpr EntryRange kTestMeasuredRange{0.0f, 25.0f};

enum class CalibrationCommand {
    None,
    SetCurrent,     // "CUR_Simulation_Mode" = 1, then "CUR_Value_Simulation" = current
    Trim4mA,        // "CUR_Trim_4mA" = measured
    Trim20mA,       // "CUR_Trim_20mA" = measured
    Adjust,         // "CUR_Adjustment_Mode" = 1
    RestoreFactory, // "CUR_Restore_Coefficient" = 1
    EndSimulation,  // "CUR_Simulation_Mode" = 0, when the wizard closes
};

struct PendingCommand {
    CalibrationCommand command = CalibrationCommand::None;
    float value = 0.0f; // the current set or the measured trim, mA
};

// A text of the string table with a suffix after it ("4мА" for text 502 + "4" + text 201).
struct StatusText {
    int id = 0;
    std::string suffix;
};

// What an outcome enables on success (the same stays disabled on failure).
enum class EnabledOnSuccess { Nothing, Send4mA, Send20mA, Forward, ForwardAndFinish };

struct CalibrationOutcome {
    StatusText status;
    int logKind; // 0 "ok  - ", 1 "err - "
    EnabledOnSuccess enables;
};

// `unitText` is text 201 ("мА") in the chosen language.
StatusText RequestText(const PendingCommand& pending, const std::string& unitText);
CalibrationOutcome OutcomeOf(const PendingCommand& pending, bool ok, const std::string& unitText);

// (measured - set) / set x 100, in percent.
double CurrentSetError(double set, double measured);

// Composes the command's writes into an empty plan, staging the values it stores.
void ComposeCalibrationCommand(const PendingCommand& pending, const RequestComposers& composers,
                               CommunicationPlan* plan, StagedStoreValues& staged);
// Throws Exception "Parameter is not determined; Function <handler>" when the map
// lacks a parameter of the command.
void CheckCalibrationParams(CalibrationCommand command, const TParametersDescription& pm);
// The parameters the command writes that `level` may not write: such a
// command is not sent.
std::vector<std::string> CalibrationCommandRefusals(CalibrationCommand command, const TParametersDescription& pm,
                                                    int level);

// The simulation settings as they stood when the wizard opened, and their
// write-back when it has closed (the device gets the current, then the mode).
struct SimulationSettings {
    std::uint16_t mode = 0;
    tRawValue value;
};
SimulationSettings RememberSimulation(const TParametersStorage& pmStore);
bool RestoreSimulation(const SimulationSettings& settings, const InPlaceLinks& links, TParametersStorage& pmStore);

enum class CalibrationPage { Start, Set4mA, Set20mA, Count, Test };

struct PageButtons {
    bool back;
    bool forward;
    bool finishCaption; // "Готово" rather than "Отмена"
};
PageButtons ButtonsOf(CalibrationPage page);
