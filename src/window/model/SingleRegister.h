#pragma once
// What the single-register pages show of one parameter besides its value.
#include <string>

#include "device/Param.h"
#include "platform/DateTime.h"

// "hh:nn:ss --> name : outcome"; without a name "hh:nn:ss --> outcome" (the
// refusal of a write to a read-only parameter).
std::string RegisterResultLine(const DateTime& time, const std::string& name, const std::string& outcome);

// Text 30 "Чтение и запись" or 29 "Только чтение" at the user level.
std::string AccessText(const tParam& param, int accessLevel);

// The register number; for a two-register processor-module value both, as
// "300, 301". A DSP parameter shows its one number.
std::string AddressText(const tParam& param, bool dspMap);
