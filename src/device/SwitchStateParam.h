#pragma once
// Which register tells the device's micro-switch positions. Newer processor
// modules have "SwitchesState"; board 6220 with the 6230 measuring module
// reports them through the module ("Bf_SwitchesState"); every other device
// encodes switches 1 and 2 as a voltage band of "CodeInternalAdc".
#include "device/FunctionsVersions.h"
#include "device/ParametersDescription.h"

// A null `versions` counts as a device whose boards are not known yet.
const char* SwitchStateParamName(const TParametersDescription& pm, const tFunctionsVersions* versions);
