#include <gtest/gtest.h>

#include "device/AdaptableMenu.h"
#include "device/MenuTexts.h"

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
    menus.LoadDescription(10);
    ASSERT_NE(menu.GetMenu(0), nullptr);
    EXPECT_EQ((*menu.GetMenu(0))[1].front(), "Ignore alarm");
}

} // namespace
