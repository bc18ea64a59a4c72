/*
 * Gives a model its starting registers and measuring-module parameters, looked up by name. Names
 * the loaded map lacks are skipped, so one list serves different maps. Values are stored directly,
 * without the range and protection checks a master's write goes through.
 */
#include "FactoryDefaults.h"

#include <bit>
#include <string>

#include "FirmwareIdentity.h"
#include "FlowmeterModel.h"
#include "SimulatorOptions.h"

namespace devsim {
namespace {

// The test is needed because SetValue throws for an unknown name.
void SetIfPresent(FlowmeterModel& model, const std::string& name, std::uint32_t value)
{
    if (model.Has(name))
        model.SetValue(name, value);
}

void SetDspIfPresent(FlowmeterModel& model, const std::string& name, std::uint32_t raw)
{
    if (const DspParamInfo* p = model.Dsp().Find(name))
        model.SetDspValue(p->number, raw);
}

// Parameters are kept as raw words, so a float is stored by its bit pattern: 145.0f becomes
// 0x43110000.
constexpr std::uint32_t FloatWord(float value) { return std::bit_cast<std::uint32_t>(value); }

// The measuring module as configured for the sample databases' "25 А" sensor,
// which rings at 145 Hz, and the telemetry assignments the device starts with.
struct DspDefault {
    const char* name;
    std::uint32_t raw;
};

constexpr DspDefault kDspDefaults[] = {
    {"AmplitudeSetPoint", FloatWord(0.12f)},  {"StartDriveFreq", FloatWord(145.0f)},
    {"MinSensorFrequency", FloatWord(120.0f)}, {"MaxSensorFrequency", FloatWord(180.0f)},
    {"FeedbackErrorMax", FloatWord(0.5f)},    {"TelemetryB1Config", 0},
    {"TelemetryB2Config", 1},                 {"TelemetryB3Config", 10},
    {"TelemetryB4Config", 11},
};

} // namespace

void ApplyFactoryDefaults(FlowmeterModel& model, const SimulatorOptions& options)
{
    // The link values here reach only the registers; the link in effect changes through SetLink or
    // ApplyWrittenLink.
    SetIfPresent(model, "DevAddr", 1);
    SetIfPresent(model, "BaudIndex", 9);
    SetIfPresent(model, "Parity", 0);
    SetIfPresent(model, "FloatByteOrder", 1);
    SetIfPresent(model, "ModbusMapMode", 0);
    SetIfPresent(model, "SerialNumberDevice", options.serialNumber);
    SetIfPresent(model, "CUR_SN", options.serialNumber);

    // Where no supported row matches a set, its ids and version stay 0 and are written as 0.
    const FirmwareIdentity id = IdentityForSets(options.set, options.dspSet);
    SetIfPresent(model, "TargetBoardId", id.pmBoardId);
    SetIfPresent(model, "InterfaceBoardId", id.interfaceBoardId);
    SetIfPresent(model, "MmBoardId", id.mmBoardId);
    SetIfPresent(model, "HardWareVersion", id.pm.major);
    SetIfPresent(model, "HardModification", id.pm.minor);
    SetIfPresent(model, "SoftRevision", id.pm.patch);
    SetIfPresent(model, "RevisionDay", id.pm.day);
    SetIfPresent(model, "RevisionMonth", id.pm.month);
    SetIfPresent(model, "RevisionYear", id.pm.year);
    SetIfPresent(model, "SoftPlus", id.pm.rev);
    SetIfPresent(model, "Bf_HardRev", id.mm.major);
    SetIfPresent(model, "Bf_Modification", id.mm.minor);
    SetIfPresent(model, "Bf_SoftRev", id.mm.patch);
    // On a fresh model the set point goes from 0 to 0.12 here, so SetDspValue notes 0.0 as the
    // level the next recording starts from.
    for (const DspDefault& d : kDspDefaults)
        SetDspIfPresent(model, d.name, d.raw);
}

} // namespace devsim
