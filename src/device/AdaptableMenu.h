#pragma once
// A unit list that follows another parameter: an assignment parameter chooses
// the quantity that a totalizer or an output carries, and the units shown beside
// it must be those of that quantity.
#include <map>
#include <string>

#include "device/MenuTexts.h"

// A value of the assignment parameter mapped to the unit list of its quantity.
using tMenuCollection = std::map<unsigned, const TMenuStrings*>;

class TAdaptableMenu {
public:
    // The collection is not owned; it may be null until SetCollection.
    TAdaptableMenu(std::string paramName, const tMenuCollection* collection);

    void SetCollection(const tMenuCollection* collection);

    // The list for a value of the assignment parameter; null without a
    // collection or for a value it does not map.
    const TMenuStrings* GetMenu(unsigned value) const;

    std::string GetParamName() const { return paramName; }

private:
    std::string paramName;
    const tMenuCollection* collection;
};
