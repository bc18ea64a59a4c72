/*
 * Checks how FillUnitCollections maps numeric keys to unit lists. Expected entries are compared by
 * address, against menus that UnitMenus owns and hands out through its lookup. The tests cover the
 * filled keys, a repeated fill, the split of AdaptableMenuCollections over the collections, and a
 * lookup that finds no record or a record without a menu.
 */
#include "window/binding/UnitCollections.h"

#include <gtest/gtest.h>

#include <map>

#include "lib/Exception.h"

namespace {

// One distinct list per unit parameter, so every key shows where it points.
struct UnitMenus {
    // The records point into this map. Its nodes do not move when more are inserted, but a copied
    // UnitMenus would still point at the original's menus.
    std::map<std::string, TMenuStrings> menus;
    std::map<std::string, ValueService> records;
    // Handed to FillUnitCollections as its own argument, so it has no record for Lookup to find.
    TMenuStrings driveGain{{"%"}, {"%"}};

    UnitMenus()
    {
        for (const char* unit : UnitParams) {
            menus[unit] = {{std::string(unit) + " ru"}, {std::string(unit) + " en"}};
            records[unit].menu = &menus[unit];
        }
    }
    // The returned function holds this object's address and must not outlive it. An unknown name
    // gives nullptr, which is how a missing parameter is simulated.
    auto Lookup()
    {
        return [this](const std::string& name) -> const ValueService* {
            const auto found = records.find(name);
            return found == records.end() ? nullptr : &found->second;
        };
    }
};

TEST(UnitCollections, SixCollectionsOfThirtyKeysPointAtTheUnitMenus)
{
    UnitMenus units;
    UnitCollections collections;
    FillUnitCollections(collections, units.Lookup(), units.driveGain);

    std::size_t keys = 0;
    for (const tMenuCollection& collection : collections)
        keys += collection.size();
    EXPECT_EQ(keys, 30u);
    EXPECT_EQ(collections[TotalUnitsCollection].size(), 7u);
    EXPECT_EQ(collections[TotalUnitsCollection].at(5), &units.menus["UnitMass"]); // carrier mass flow
    EXPECT_EQ(collections[TotalUnitsCollection].at(7), &units.menus["UnitVolume"]);
    EXPECT_EQ(collections[OutputUnitsCollection].at(7), &units.driveGain);
    EXPECT_EQ(collections[OutputUnitsCollection].at(8), &units.menus["UnitPressure"]);
    EXPECT_EQ(collections[StatusUnitsCollection].at(11), &units.menus["UnitTemperature"]);
    // The multiplexed field's menu has one item more at its start.
    EXPECT_EQ(collections[FieldUnitsCollection].at(14), &units.menus["UnitMassFlow"]);
    // Uses count because at would throw on the absent key; the shifted entry sits at 15.
    EXPECT_EQ(collections[FieldMuxUnitsCollection].count(14), 0u);
    EXPECT_EQ(collections[FieldMuxUnitsCollection].at(15), &units.menus["UnitMassFlow"]);
    for (const tMenuCollection& collection : collections)
        EXPECT_EQ(collection.count(0), 0u); // "not used" has no list

    // The maps hold pointers, so equality means the same lists, not merely equal texts.
    const UnitCollections first = collections;
    FillUnitCollections(collections, units.Lookup(), units.driveGain);
    EXPECT_EQ(collections, first); // a second run (language switch) changes nothing
}

TEST(UnitCollections, EachAdaptableMenuHasItsCollection)
{
    // Indexing starts a new count at 0, so a collection that no entry uses would show as 0.
    std::map<UnitCollection, int> uses;
    for (const AdaptableMenuCollection& entry : AdaptableMenuCollections)
        ++uses[entry.collection];
    EXPECT_EQ(uses[TotalUnitsCollection], 4);
    EXPECT_EQ(uses[CutoffUnitsCollection], 1);
    EXPECT_EQ(uses[FieldUnitsCollection], 2);
    EXPECT_EQ(uses[FieldMuxUnitsCollection], 2);
    EXPECT_EQ(uses[StatusUnitsCollection], 3);
    EXPECT_EQ(uses[OutputUnitsCollection], 3);
}

TEST(UnitCollections, AMissingUnitParameterChangesNothing)
{
    UnitMenus units;
    UnitCollections collections;
    // Filling first gives the comparison after the throw real content to preserve; the lookup
    // failure must not leave the collections half rewritten.
    FillUnitCollections(collections, units.Lookup(), units.driveGain);
    const UnitCollections before = collections;

    units.records.erase("UnitPressure");
    EXPECT_THROW(FillUnitCollections(collections, units.Lookup(), units.driveGain), Exception);
    EXPECT_EQ(collections, before);

    // Bound without a menu: its keys behave as keys without a list.
    units.records["UnitPressure"].menu = nullptr;
    // A record with a null menu is accepted, unlike a missing record: key 8 remains, holding
    // nullptr.
    FillUnitCollections(collections, units.Lookup(), units.driveGain);
    EXPECT_EQ(collections[OutputUnitsCollection].at(8), nullptr);
}

} // namespace
