#pragma once
// The plan of the delay-on-amplitude tool, "delay_on_amp_dep_getter.ini" in
// the program folder: stages of control-parameter values, the settling time
// after each stage's writes, and the processor-module values polled at a
// fixed period for a fixed time per stage. The file is only read.
#include <optional>
#include <string>
#include <vector>

#include "device/ParametersStorage.h"

class IniFile;
class TParametersDescription;
struct tParam;

inline constexpr char kDelayPlanFileName[] = "delay_on_amp_dep_getter.ini";

struct tParamValuePair {
    std::string name;
    float value = 0.0f;
};

struct tConfig {
    int pollPeriodMs = 500;
    int stageGettingTimeS = 120;
    int changeTimeMs = 3000;
    std::string controlParamsType;
    std::vector<std::vector<tParamValuePair>> stages;
    std::vector<std::string> pollParams;

    // Only the exact text "mm" puts the control parameters in the measuring module.
    bool ControlsMeasuringModule() const { return controlParamsType == "mm"; }
};

// Fills the plan from the file: missing or non-integer numbers give their
// defaults, a stage value that is no number gives NaN, a missing stage section
// a stage without control parameters, and the poll list ends at the first
// missing or empty key.
void ReadConfig(tConfig& config, const IniFile& file);

// The planned poll rounds of one stage; 0 for a period that is not positive.
int PlannedRounds(const tConfig& config);

// The raw value that writes `value` to the parameter of the processor-module
// or the measuring-module map: the float's pattern for
// a float parameter, the whole number for an integer one. Nothing when the
// value is no finite number, not whole for an integer parameter, or outside
// the parameter's range, or when the parameter holds no number.
std::optional<tRawValue> ControlRawValue(const tParam& param, bool measuringModule, float value);

// A polled value as a number, by the parameter's type.
float PolledValue(const tParam& param, tRawValue raw);

// What refuses the plan before anything goes to the device, one line each: a
// poll period that is not positive, a control value that is not a finite
// number or does not fit its parameter's type, a control name the control module's map lacks, that is not writable
// at `userLevel`, that sets up the link or the protected access, or that lies
// in the processor module's protected sensor data, and a polled name the
// processor module's map lacks. Empty for a plan that may run.
std::vector<std::string> PlanRefusals(const tConfig& config, const TParametersDescription& pmMap,
                                      const TParametersDescription& mmMap, int userLevel);
