#pragma once
// Which unit list each value of an assignment parameter selects: six
// collections, keyed by the assignment's menu item, mapping to the device
// menus bound to the ten unit parameters (and the drive-gain units). The
// collections hold the lists themselves, not copies, so they follow a new
// description set and the language without being rebuilt.
#include <array>
#include <functional>
#include <string>

#include "window/binding/ValueService.h"

enum UnitCollection : unsigned {
    TotalUnitsCollection,
    CutoffUnitsCollection,
    FieldUnitsCollection,
    FieldMuxUnitsCollection,
    StatusUnitsCollection,
    OutputUnitsCollection,
    kUnitCollectionCount
};

struct UnitCollectionKey {
    UnitCollection collection;
    unsigned key;          // the assignment's value
    const char* unitParam; // whose menu is the list; "" for the drive-gain units
};

inline constexpr std::size_t kUnitCollectionKeyCount = 30;
extern const std::array<UnitCollectionKey, kUnitCollectionKeyCount> UnitCollectionKeys;

// The ten unit parameters whose menus make the lists.
extern const std::array<const char*, 10> UnitParams;

// The collection of each adaptable menu, by its assignment parameter.
struct AdaptableMenuCollection {
    const char* assignParam;
    UnitCollection collection;
};
extern const std::array<AdaptableMenuCollection, 15> AdaptableMenuCollections;

using UnitCollections = std::array<tMenuCollection, kUnitCollectionCount>;

// Replaces the entries of every collection: each key maps to the menu of its
// unit parameter's record (`bindingOf`), null when the record has no menu.
// Throws Exception "Parameters are not determined; Function InitAdaptableMenu()"
// before changing anything when a unit parameter has no record.
void FillUnitCollections(UnitCollections& collections,
                         const std::function<const ValueService*(const std::string&)>& bindingOf,
                         const TMenuStrings& driveGainUnits);
