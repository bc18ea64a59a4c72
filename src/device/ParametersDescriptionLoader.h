#pragma once
#include <vector>

#include "device/ParamTableSet.h"
#include "device/ParametersDescription.h"

// Builds, on construction, the name index, the slots and the sections of one
// built-in set; throws AssertionFailure when the set breaks the rules it relies on.
class TParametersDescriptionLoader {
public:
    explicit TParametersDescriptionLoader(const tParamTableSet& set);

    TParametersDescription::NameIndex names;
    std::vector<tParam> slots;
    std::vector<TSection> sections;
};
