#pragma once
// The device's micro-switches as the errors page shows them, and the test of
// the standard-link switch that decides whether written link settings apply.
#include <cstdint>

#include "device/FunctionsVersions.h"
#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"

struct MicroSwitches {
    bool writeProtection = false; // switch 1
    bool menuLocked = false;      // switch 2
    bool standardLink = false;    // switch 3
    friend bool operator==(const MicroSwitches&, const MicroSwitches&) = default;
};

// Switches 1 and 2 from the band of "CodeInternalAdc": below 304 both on,
// 304-429 switch 1, 430-769 switch 2, 770 and above none.
MicroSwitches SwitchesFromAdcCode(std::uint16_t code);

// By the register the device has (SwitchStateParamName); a value never stored reads 0.
MicroSwitches DecodeMicroSwitches(const TParametersDescription& pm, const TParametersStorage& store,
                                  const tFunctionsVersions& versions);

// Only a processor module with the third switch has one: then bit 2 of
// "SwitchesState", or bit 1 of "Bf_SwitchesState" when the map lacks the former.
bool IsStandardLinkSwitchOn(const TParametersDescription& pm, const TParametersStorage& store,
                            const tFunctionsVersions& versions);

// The same over the program's objects. The value store belongs to the main
// thread: called from another thread (the worker after a link write) the test
// runs on the main thread and the caller waits for it.
bool IsStandardLinkSwitchOn();
