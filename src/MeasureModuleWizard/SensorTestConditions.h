#pragma once
// The two conditions of a sensor test that the report lists, by the flag code
// under which the wizard window keeps them. The texts are fixed: the report
// is Russian whatever the interface language.
#include <cstdint>
#include <string>

enum : std::uint8_t {
    kConditionFilledWithWater = 1, // set: water, clear: air
    kConditionEngineerMode = 2,    // set: engineer mode, clear: basic mode
};

// Empty for a code without an entry.
std::string GetConditionName(std::uint8_t code);
std::string ConditionToText(std::uint8_t code, bool value);
