#pragma once
#include <vector>

#include "device/ParamTableSet.h"
#include "device/ParametersDescription.h"

// Builds, on construction, the name index, the slots and the sections of one
// built-in set; throws AssertionFailure when the set breaks the rules it relies on.
class TParametersDescriptionLoader {
public:
    // `spare` lends the storage of slots no longer needed, so that loading one
    // set after another does not go back to the system for memory each time.
    explicit TParametersDescriptionLoader(const tParamTableSet& set, std::vector<tParam> spare = {});

    TParametersDescription::NameIndex names;
    std::vector<tParam> slots;
    std::vector<TSection> sections;
};
