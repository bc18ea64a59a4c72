/*
 * Checks a menu whose list depends on an assignment value: the collection maps values to lists,
 * and the menu hands back the address of the mapped list, or null. GetMenu takes the value
 * directly, while SelectedMenu reads it from the store under the menu's own parameter name. The
 * collections hold addresses into the text object, so each test keeps both alive beside the menu
 * and mostly compares pointers instead of texts.
 */
#include <gtest/gtest.h>

#include "device/AdaptableMenu.h"
#include "device/MenuTexts.h"
#include "device/ParametersStorage.h"
#include "device/TavrinParametersDescription.h"

namespace {

TEST(AdaptableMenu, GivesTheListMappedToTheAssignmentValue)
{
    const TMenuTexts menus;
    const tMenuCollection collection = {{1, &menus.GetMassUnitsMenu()}, {2, &menus.GetVolumeUnitsMenu()}};
    TAdaptableMenu menu("SumAssign1", nullptr);
    EXPECT_EQ(menu.GetParamName(), "SumAssign1");
    EXPECT_EQ(menu.GetMenu(1), nullptr);

    menu.SetCollection(&collection);
    EXPECT_EQ(menu.GetMenu(1), &menus.GetMassUnitsMenu());
    EXPECT_EQ(menu.GetMenu(2), &menus.GetVolumeUnitsMenu());
    EXPECT_EQ(menu.GetMenu(0), nullptr);
    EXPECT_EQ(menu.GetMenu(3), nullptr);

    menu.SetCollection(nullptr);
    EXPECT_EQ(menu.GetMenu(1), nullptr);
}

TEST(AdaptableMenu, ListsFollowAReloadOfTheMenuTexts)
{
    TMenuTexts menus;
    const tMenuCollection collection = {{0, &menus.GetOnAlarmMenu()}};
    const TAdaptableMenu menu("CUR_Assign", &collection);
    // The reload comes after the collection took the list's address, and the same address must
    // then show the loaded text. That holds only while the lists are refilled in place.
    menus.LoadDescription(10);
    ASSERT_NE(menu.GetMenu(0), nullptr);
    EXPECT_EQ((*menu.GetMenu(0))[1].front(), "Ignore alarm");
}

TEST(AdaptableMenu, FollowsTheAssignmentValueInTheStore)
{
    const TTavrinParametersDescription description;
    TParametersStorage store(&description);
    const TMenuTexts menus;
    // Totalizer assignment 1 counts mass, 2 volume; 0 (not used) has no units.
    const tMenuCollection collection = {{1, &menus.GetMassUnitsMenu()}, {2, &menus.GetVolumeUnitsMenu()}};
    const TAdaptableMenu menu("SumAssign1", &collection);

    // Nothing is stored yet, so the starting value has to be one that the collection does not map.
    EXPECT_EQ(menu.SelectedMenu(store), nullptr);
    store.SetUShortValue("SumAssign1", 2);
    EXPECT_EQ(menu.SelectedMenu(store), &menus.GetVolumeUnitsMenu());
    store.SetUShortValue("SumAssign1", 1);
    ASSERT_EQ(menu.SelectedMenu(store), &menus.GetMassUnitsMenu());
    EXPECT_EQ((*menu.SelectedMenu(store))[1][1], "kg");
    // Another parameter's value does not move it.
    store.SetUShortValue("SumAssign2", 2);
    EXPECT_EQ(menu.SelectedMenu(store), &menus.GetMassUnitsMenu());
    store.SetUShortValue("SumAssign1", 9);
    EXPECT_EQ(menu.SelectedMenu(store), nullptr);
}

} // namespace
