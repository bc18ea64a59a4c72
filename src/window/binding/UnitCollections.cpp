/*
 * Holds the fixed tables that tie assignment values to unit parameters, and builds the lookup
 * collections from them. Filling goes in three steps: check that every unit parameter has a
 * binding record, empty the collections, then store a pointer to a unit list for each table row.
 * Because only pointers are stored, the menus and the drive-gain list must outlive the
 * collections.
 */
#include "window/binding/UnitCollections.h"

#include "lib/Exception.h"

// Every non-empty name in the key table must also appear here, since the check in
// FillUnitCollections covers just these names.
const std::array<const char*, 10> UnitParams = {
    "UnitMass",   "UnitVolume",  "UnitCorrVolume",  "UnitMassFlow",    "UnitVolumeFlow",
    "UnitCorrVolumeFlow", "UnitDensity", "UnitRefDensity", "UnitTemperature", "UnitPressure",
};

// A key is the assignment's item in its device menu; every other key, 0 (not
// used) among them, has no list.
const std::array<UnitCollectionKey, kUnitCollectionKeyCount> UnitCollectionKeys = {{
    {TotalUnitsCollection, 1, "UnitMass"},          // mass flow
    {TotalUnitsCollection, 2, "UnitVolume"},        // volume flow
    {TotalUnitsCollection, 3, "UnitCorrVolume"},    // corrected volume flow
    {TotalUnitsCollection, 4, "UnitMass"},          // target mass flow
    {TotalUnitsCollection, 5, "UnitMass"},          // carrier mass flow
    {TotalUnitsCollection, 6, "UnitVolume"},        // target volume flow
    {TotalUnitsCollection, 7, "UnitVolume"},        // carrier volume flow
    {CutoffUnitsCollection, 1, "UnitMassFlow"},
    {CutoffUnitsCollection, 2, "UnitVolumeFlow"},
    {CutoffUnitsCollection, 3, "UnitCorrVolumeFlow"},
    {FieldUnitsCollection, 14, "UnitMassFlow"},     // flows in %
    {FieldUnitsCollection, 15, "UnitVolumeFlow"},
    {FieldUnitsCollection, 16, "UnitCorrVolumeFlow"},
    {FieldMuxUnitsCollection, 15, "UnitMassFlow"},  // one item more at the menu's start
    {FieldMuxUnitsCollection, 16, "UnitVolumeFlow"},
    {FieldMuxUnitsCollection, 17, "UnitCorrVolumeFlow"},
    {StatusUnitsCollection, 6, "UnitMassFlow"},     // limits
    {StatusUnitsCollection, 7, "UnitVolumeFlow"},
    {StatusUnitsCollection, 8, "UnitCorrVolumeFlow"},
    {StatusUnitsCollection, 9, "UnitDensity"},
    {StatusUnitsCollection, 10, "UnitRefDensity"},
    {StatusUnitsCollection, 11, "UnitTemperature"},
    {OutputUnitsCollection, 1, "UnitMassFlow"},
    {OutputUnitsCollection, 2, "UnitVolumeFlow"},
    {OutputUnitsCollection, 3, "UnitDensity"},
    {OutputUnitsCollection, 4, "UnitTemperature"},
    {OutputUnitsCollection, 5, "UnitCorrVolumeFlow"},
    {OutputUnitsCollection, 6, "UnitRefDensity"},
    {OutputUnitsCollection, 7, ""},                 // sensor drive gain
    {OutputUnitsCollection, 8, "UnitPressure"},
}};

// Assignments with the same menu layout share a collection. The two Mix assignments need their own
// because their items sit one place later: mass flow is 14 for F1_Assign but 15 for F1Mix_Assign.
const std::array<AdaptableMenuCollection, 15> AdaptableMenuCollections = {{
    {"SumAssign1", TotalUnitsCollection},
    {"SumAssign2", TotalUnitsCollection},
    {"SumAssign3", TotalUnitsCollection},
    {"SumAssign4", TotalUnitsCollection},
    {"AssLowFlow_CutOff", CutoffUnitsCollection},
    {"F1_Assign", FieldUnitsCollection},
    {"F2_Assign", FieldUnitsCollection},
    {"F1Mix_Assign", FieldMuxUnitsCollection},
    {"F2Mix_Assign", FieldMuxUnitsCollection},
    {"PFSs_Assign", StatusUnitsCollection},
    {"FSs_Assign", StatusUnitsCollection},
    {"DOs_Assign", StatusUnitsCollection},
    {"PFSf_Assign", OutputUnitsCollection},
    {"FSf_Assign", OutputUnitsCollection},
    {"CUR_Assign", OutputUnitsCollection},
}};

void FillUnitCollections(UnitCollections& collections,
                         const std::function<const ValueService*(const std::string&)>& bindingOf,
                         const TMenuStrings& driveGainUnits)
{
    // Runs before anything is cleared, so an exception leaves the old collections intact. It also
    // protects the unchecked dereference in the last loop, provided bindingOf gives the same
    // answer on both calls.
    for (const char* unit : UnitParams)
        if (bindingOf(unit) == nullptr)
            throw Exception("Parameters are not determined; Function InitAdaptableMenu()");
    // Without this, keys that are not in the table would survive a refill.
    for (tMenuCollection& collection : collections)
        collection.clear();
    // An empty name selects the drive-gain list: output key 7 gets it, while key 8 gets the menu
    // of UnitPressure.
    for (const UnitCollectionKey& entry : UnitCollectionKeys)
        collections[entry.collection][entry.key] =
            *entry.unitParam == '\0' ? &driveGainUnits : bindingOf(entry.unitParam)->menu;
}
