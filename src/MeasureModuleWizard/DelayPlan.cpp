/*
 * Turns the plan's ini text into stages of control values and a poll list, then checks them
 * against the register maps. ReadConfig refuses nothing: a stage value that is no number stays in
 * the plan as NaN, and PlanRefusals turns it into a line of text. The type check is a trial call
 * of ControlRawValue, the conversion that also yields the raw value, so a value passes it exactly
 * when it can be encoded. Control names are looked up in the map that the plan selects, polled
 * names in the processor module's map.
 */
#include "MeasureModuleWizard/DelayPlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "device/ParametersDescription.h"
#include "lib/Utilities.h"
#include "platform/IniFile.h"

namespace {
constexpr char kConfigSection[] = "config";
constexpr char kPollSection[] = "poll_params_pm";

// Texts of the refusals.
constexpr int kPeriodNotPositive = 10274;
constexpr int kNotANumber = 10275;
constexpr int kUnknownName = 10276;
constexpr int kNotWritable = 10277;
constexpr int kLinkOrAccess = 10278;
constexpr int kSensorData = 10279;
constexpr int kOutOfType = 10280;

// A plan that rewrote these would cut the link the tool talks over or touch
// the key of the protected access that the tool itself opens and closes.
constexpr std::array<std::string_view, 6> kLinkAndAccessParams = {
    "DevAddr", "BaudIndex", "Parity", "FloatByteOrder", "ModbusMapMode", "SensorData_AccessKey"};

// The match is exact, case included, and CheckControl applies it to names of either module's map.
bool IsLinkOrAccessParam(const std::string& name)
{
    for (std::string_view refused : kLinkAndAccessParams)
        if (name == refused)
            return true;
    return false;
}

// The processor module's sensor data: the first of its protected sections.
bool InSensorDataSection(const TParametersDescription& map, const tParam& param)
{
    // Depends on the order of the map's sections: only the front one is tested, and only if it is
    // listed. Both end addresses count as inside.
    const auto& sections = map.Sections();
    if (sections.empty() || !sections.front().listed)
        return false;
    const TSection& data = sections.front();
    return param.address >= data.firstAddress && param.address <= data.lastAddress;
}

// The whole number within [low, high], or nothing.
std::optional<tRawValue> Whole(float value, double low, double high, bool isSigned)
{
    // The limits are compared as doubles because a float cannot hold 2147483647: the float
    // 2147483648 is refused here, and the next lower one, 2147483520, passes. 2.5 differs from its
    // floor and is refused, and so is NaN, which is unequal to everything.
    const double v = value;
    if (v != std::floor(v) || v < low || v > high)
        return std::nullopt;
    // A negative double must go through int32 first, since converting it straight to an unsigned
    // type is undefined. -2 becomes the pattern 0xFFFFFFFE.
    if (isSigned)
        return tRawValue(static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
    return tRawValue(static_cast<std::uint32_t>(v));
}

std::string Refusal(const std::string& subject, int reason) { return subject + ": " + LoadStdString(reason); }

void CheckControl(const tParamValuePair& pair, std::size_t stage, const TParametersDescription& map,
                  bool processorModule, int userLevel, std::vector<std::string>& refusals)
{
    // Stages count from 0 in the plan but from 1 in the file, so index 0 is reported as "stage1".
    const std::string subject = "stage" + std::to_string(stage + 1) + ", " + pair.name;
    const tParam* param = map.GetParamByName(pair.name);
    const bool known = param != nullptr && !IsSectionHeaderType(param->type);
    // The value and the name are judged separately, so one pair can add two lines. The type check
    // needs a known parameter; without one only a non-finite value is reported here.
    if (!std::isfinite(pair.value))
        refusals.push_back(Refusal(subject, kNotANumber));
    else if (known && !ControlRawValue(*param, !processorModule, pair.value))
        refusals.push_back(Refusal(subject, kOutOfType));
    // At most one line about the name, from the first test that applies: a link parameter that is
    // also not writable is reported as a link parameter. The later tests dereference param, so the
    // unknown name must be handled first.
    if (!known)
        refusals.push_back(Refusal(subject, kUnknownName));
    else if (IsLinkOrAccessParam(pair.name))
        refusals.push_back(Refusal(subject, kLinkOrAccess));
    else if (processorModule && InSensorDataSection(map, *param))
        refusals.push_back(Refusal(subject, kSensorData));
    else if (!IsParamWritable(*param, userLevel))
        refusals.push_back(Refusal(subject, kNotWritable));
}
} // namespace

std::optional<tRawValue> ControlRawValue(const tParam& param, bool measuringModule, float value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const bool dsp = measuringModule;
    const std::uint32_t type = param.type;
    // Each type code is compared only together with the flag of the map it belongs to, so a code
    // of one module is not read as a type of the other.
    if ((!dsp && type == PM_TYPE_FLOAT) || (dsp && type == DSP_TYPE_FLOAT))
        return tRawValue::FromFloat(value);
    if (!dsp && type == PM_TYPE_UINT16)
        return Whole(value, 0, 65535, false);
    if (!dsp && type == PM_TYPE_INT32)
        return Whole(value, -2147483648.0, 2147483647.0, true);
    if (dsp && type == DSP_TYPE_UINT8)
        return Whole(value, 0, 255, false);
    if (dsp && type == DSP_TYPE_INT16) {
        const auto raw = Whole(value, -32768, 32767, true);
        // Whole gives a sign-extended 32-bit pattern; going through AsShort and FromShort stores
        // the number in the form tRawValue uses for a short.
        return raw ? std::optional(tRawValue::FromShort(raw->AsShort())) : std::nullopt;
    }
    if (dsp && type == DSP_TYPE_UINT16)
        return Whole(value, 0, 65535, false);
    if (dsp && type == DSP_TYPE_INT32)
        return Whole(value, -2147483648.0, 2147483647.0, true);
    if (dsp && type == DSP_TYPE_UINT32)
        return Whole(value, 0, 4294967295.0, false);
    return std::nullopt; // characters, packed dates, section headers
}

// A type other than float or int32 is read as an unsigned 16-bit number. Large int32 values lose
// their last digits in the float: 16777217 comes out as 16777216.
float PolledValue(const tParam& param, tRawValue raw)
{
    switch (param.type) {
    case PM_TYPE_FLOAT: return raw.AsFloat();
    case PM_TYPE_INT32: return static_cast<float>(raw.AsInt());
    default: return static_cast<float>(raw.AsUShort());
    }
}

void ReadConfig(tConfig& config, const IniFile& file)
{
    config.stageGettingTimeS = file.ReadInteger(kConfigSection, "stage_getting_time_s", 120);
    config.pollPeriodMs = file.ReadInteger(kConfigSection, "poll_period_ms", 500);
    config.changeTimeMs = file.ReadInteger(kConfigSection, "change_time_ms", 3000);
    const int stagesCount = file.ReadInteger(kConfigSection, "stages_count", 0);
    config.controlParamsType = file.ReadString(kConfigSection, "control_params_type", "");
    // Drops the stages of an earlier read. A negative count is raised to 0 first, because as a
    // size_t it would become a huge number.
    config.stages.assign(static_cast<std::size_t>(std::max(stagesCount, 0)), {});
    for (std::size_t s = 0; s < config.stages.size(); ++s) {
        const std::string section = "stage" + std::to_string(s + 1);
        for (const std::string& key : file.ReadSection(section)) {
            // NaN marks a text that is no number, so that CheckControl can refuse it; a default
            // such as 0 would pass as a real control value.
            const double value = file.ReadFloat(section, key, std::numeric_limits<double>::quiet_NaN());
            config.stages[s].push_back({key, static_cast<float>(value)});
        }
    }
    config.pollParams.clear();
    // Keys run "1", "2", "3" without a gap: with 1, 2 and 4 in the file, only the first two names
    // are polled.
    for (int key = 1;; ++key) {
        std::string name = file.ReadString(kPollSection, std::to_string(key), "");
        if (name.empty())
            break;
        config.pollParams.push_back(std::move(name));
    }
}

int PlannedRounds(const tConfig& config)
{
    if (config.pollPeriodMs <= 0 || config.stageGettingTimeS <= 0)
        return 0;
    // Multiplied as long long, since a time above 2147483 s would overflow an int in milliseconds.
    // The division drops a partial round: 120 s at 500 ms gives 240 rounds, 1 s at 300 ms gives 3.
    return static_cast<int>(static_cast<long long>(config.stageGettingTimeS) * 1000 / config.pollPeriodMs);
}

std::vector<std::string> PlanRefusals(const tConfig& config, const TParametersDescription& pmMap,
                                      const TParametersDescription& mmMap, int userLevel)
{
    std::vector<std::string> refusals;
    if (config.pollPeriodMs <= 0)
        refusals.push_back(Refusal("poll_period_ms", kPeriodNotPositive));
    // The map and the processorModule flag must come from the same test, because CheckControl uses
    // the flag to choose the type codes and the sensor data check.
    const bool processorModule = !config.ControlsMeasuringModule();
    const TParametersDescription& controlMap = processorModule ? pmMap : mmMap;
    for (std::size_t s = 0; s < config.stages.size(); ++s)
        for (const tParamValuePair& pair : config.stages[s])
            CheckControl(pair, s, controlMap, processorModule, userLevel, refusals);
    for (const std::string& name : config.pollParams) {
        const tParam* param = pmMap.GetParamByName(name);
        if (param == nullptr || IsSectionHeaderType(param->type))
            refusals.push_back(Refusal(kPollSection + std::string(", ") + name, kUnknownName));
    }
    return refusals;
}
