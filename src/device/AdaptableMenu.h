#pragma once
// A unit list that follows another parameter: an assignment parameter chooses
// the quantity that a totalizer or an output carries, and the units shown beside
// it must be those of that quantity.
#include <map>
#include <string>

#include "device/MenuTexts.h"

class TParametersStorage;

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

    // The list that the assignment parameter's value in `store` selects; null as
    // for GetMenu (a store without the parameter gives the list of value 0).
    const TMenuStrings* SelectedMenu(const TParametersStorage& store) const;

    std::string GetParamName() const { return paramName; }

private:
    std::string paramName;
    const tMenuCollection* collection;
};
