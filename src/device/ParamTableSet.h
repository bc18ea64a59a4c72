#pragma once
// The built-in description sets as the loader sees them.
#include <cstdint>

#include "device/Param.h"

struct tParamTableSet {
    const tParamStaticRecord* records = nullptr;
    std::uint32_t recordCount = 0;
    const tParamTextRecord* texts = nullptr; // text record i belongs to record i
    std::uint32_t textCount = 0;
    const std::uint32_t* sectionIndexes = nullptr; // the protected sections
    std::uint32_t sectionIndexCount = 0;
};

// The event and menu lists of a key are built by their own loaders.
struct tEventTableSet;
struct tMenuTableSet;

// One entry of the registry of processor-module description sets.
struct tRegRecord {
    std::uint32_t key = 0;
    const tParamTableSet* paramSet = nullptr;
    const tEventTableSet* eventSet = nullptr;
    const tMenuTableSet* menuSet = nullptr;
};

constexpr unsigned kPmSetCount = 10;  // keys 1 to 10
constexpr unsigned kDspSetCount = 7;  // keys 1 to 7

// Linear search over the registry in key order; null for an unknown key.
const tRegRecord* FindRegRecord(std::uint32_t key);
// The processor-module parameter set of `key`; null for an unknown key.
const tParamTableSet* PmParamTableSet(std::uint32_t key);
// The DSP set of `key` 1 to 7; null for any other key.
const tParamTableSet* DspParamTableSet(std::uint32_t key);
