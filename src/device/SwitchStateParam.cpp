/*
 * Tests the loaded register map first, so `versions` matters only when that map has no
 * "SwitchesState".
 */
#include "device/SwitchStateParam.h"

const char* SwitchStateParamName(const TParametersDescription& pm, const tFunctionsVersions* versions)
{
    if (pm.IsParamDefined("SwitchesState"))
        return "SwitchesState";
    if (versions != nullptr && !HasPmSwitchesState(*versions) && IsMmBoard6230(*versions))
        return "Bf_SwitchesState";
    return "CodeInternalAdc";
}
