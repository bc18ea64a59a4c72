/*
 * Turns one stored register into the three switch flags. The register's name, picked from the map
 * and the function versions, decides whether its value is read as bits or as an ADC band. The
 * standard-link test reaches the same bits on its own path, after asking whether the device has a
 * third switch.
 */
#include "window/model/MicroSwitches.h"

#include <string_view>

#include "comm/ProgramObjects.h"
#include "device/SwitchStateParam.h"
#include "platform/MainThreadQueue.h"

MicroSwitches SwitchesFromAdcCode(std::uint16_t code)
{
    // Ascending bounds let each test check only its upper end: 304 fails here and gives switch 1
    // alone below.
    if (code < 304)
        return {true, true, false};
    if (code < 430)
        return {true, false, false};
    if (code < 770)
        return {false, true, false};
    return {};
}

MicroSwitches DecodeMicroSwitches(const TParametersDescription& pm, const TParametersStorage& store,
                                  const tFunctionsVersions& versions)
{
    const std::string_view name = SwitchStateParamName(pm, &versions);
    const std::uint16_t w = store.GetValue(std::string(name)).AsUShort();
    if (name == "SwitchesState")
        return {(w & 0x0001) != 0, (w & 0x0002) != 0, (w & 0x0004) != 0};
    // This register has no menu-lock bit, so 0x0002 sets standardLink here.
    if (name == "Bf_SwitchesState")
        return {(w & 0x0001) != 0, false, (w & 0x0002) != 0};
    return SwitchesFromAdcCode(w);
}

bool IsStandardLinkSwitchOn(const TParametersDescription& pm, const TParametersStorage& store,
                            const tFunctionsVersions& versions)
{
    if (!HasMicroSwitch3(versions))
        return false;
    if (pm.IsParamDefined("SwitchesState"))
        return (store.GetValue("SwitchesState").AsUShort() & 0x0004) != 0;
    return (store.GetValue("Bf_SwitchesState").AsUShort() & 0x0002) != 0;
}

bool IsStandardLinkSwitchOn()
{
    bool on = false;
    SynchronizeCall([&on] {
        ProgramObjects& program = Program();
        on = IsStandardLinkSwitchOn(program.PmParamsDescription, program.PmParamsStorage, program.FunctionsVersions);
    });
    return on;
}
