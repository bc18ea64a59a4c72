/*
 * Checks the two-language menu lists that TMenuTexts serves and the two static converters that
 * turn a flat raw list into such lists. LoadDescription picks a set by key; tests that skip the
 * call read the lists the constructor leaves in place. In a result, index 0 holds the Russian list
 * and index 1 the English one. Whole lists are compared, so blanks and order count as much as the
 * words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/Assert.h"
#include "device/MenuTexts.h"

namespace {

using Items = std::vector<std::string>;

TEST(MenuTexts, BaudRatesKeepTheirAlignmentBlanksForEveryKey)
{
    // Entries are padded to six characters except "57600". An item loses its number and one blank
    // on conversion, so "10. 57600" ends up without padding while "2.   1200" keeps two blanks.
    const Items rates = {"  1200", "  2400", "  4800", "  9600", " 14400",
                         " 19200", " 28800", " 38400", "57600", "115200"};
    TMenuTexts menus;
    for (unsigned key : {1u, 5u, 10u}) {
        menus.LoadDescription(key);
        const TMenuStrings& baud = menus.GetBaudRateMenu();
        ASSERT_EQ(baud.size(), 2u);
        EXPECT_EQ(baud[0], rates) << "key " << key;
        EXPECT_EQ(baud[1], rates) << "key " << key;
    }
}

TEST(MenuTexts, SuperscriptLettersBecomeDigits)
{
    const TMenuTexts menus;
    // The conversion writes the letter "і" as 3 and "І" as 2: "смі" becomes "см3" and "мІ" becomes
    // "м2". Units must show these plain digits in both languages.
    EXPECT_EQ(menus.GetVolumeFlowUnitsMenu()[0][0], "см3/с");
    EXPECT_EQ(menus.GetVolumeFlowUnitsMenu()[1][0], "cm3/s");
    EXPECT_EQ(menus.GetVolumeFlowUnitsMenu()[0][9], "м3/сут");
    EXPECT_EQ(menus.GetPressureUnitsMenu()[0][2], "кгс/см2");
    EXPECT_EQ(menus.GetPressureUnitsMenu()[1][2], "kgf/cm2");
    EXPECT_EQ(menus.GetVolumeFlowUnitsList()[1][3], "m3/s");
    EXPECT_EQ(menus.GetPressureUnitsList()[0][2], "кгс/см2");
    // Other letters of the upper half of the code page stay as they are.
    EXPECT_EQ(menus.GetTemperatureUnitsMenu()[0], (Items{"°C", "K", "°F"}));
}

TEST(MenuTexts, MembersDependingOnTheKey)
{
    TMenuTexts menus;
    for (unsigned key = 1; key <= 10; ++key) {
        menus.LoadDescription(key);
        SCOPED_TRACE(key);
        // Alarm items exist from key 8 on and marking items only at key 10. For lower keys both
        // language lists are still there but empty, so indexing [0] and [1] stays valid.
        const std::size_t alarmItems = key >= 8 ? 2 : 0;
        const std::size_t exItems = key == 10 ? 10 : 0;
        ASSERT_EQ(menus.GetOnAlarmMenu().size(), 2u);
        EXPECT_EQ(menus.GetOnAlarmMenu()[0].size(), alarmItems);
        EXPECT_EQ(menus.GetOnAlarmMenu()[1].size(), alarmItems);
        for (const TMenuStrings* list : {&menus.GetSensorExMarkingList(), &menus.GetModuleExMarkingList()}) {
            ASSERT_EQ(list->size(), 2u);
            EXPECT_EQ((*list)[0].size(), exItems);
            EXPECT_EQ((*list)[1].size(), exItems);
        }
        EXPECT_EQ(menus.GetModbusMapModeMenu()[0], (Items{"Таврин", "MMI"}));
        EXPECT_EQ(menus.GetModbusMapModeMenu()[1], (Items{"Tavrin", "MMI"}));
    }
    // The loop leaves key 10 loaded, so these two checks read the contents of set 10.
    EXPECT_EQ(menus.GetOnAlarmMenu()[1], (Items{"Ignore alarm", "Exit screensaver"}));
    EXPECT_EQ(menus.GetModuleExMarkingList()[0][9], "1Ex db [ia Ga] IIC T6…T3 Gb X");
}

TEST(MenuTexts, MembersTakeTheirSetListsInTheirOwnOrder)
{
    const TMenuTexts menus;
    // The totalizer status menu stands before the mode menus in the set.
    EXPECT_EQ(menus.GetTotalizerModeMenu()[0], (Items{"Двунаправленный", "Только положит.", "Только отрицат."}));
    EXPECT_EQ(menus.GetTotalFailsafeModeMenu()[1], (Items{"Stop", "Hold Value", "Actual Value"}));
    EXPECT_EQ(menus.GetTotalStatusMenu()[1], (Items{"Active", "Stopped"}));
    EXPECT_EQ(menus.GetOutput1TypeMenu()[1][3], "Status    (S1)");
    EXPECT_EQ(menus.GetMember(24)[1].size(), 16u);
    EXPECT_EQ(menus.GetMember(34)[1], (Items{"Off", "On"}));
    // The trailing blanks bring "г " and "т " to the width of "кг"; trimming them would fail this
    // comparison.
    EXPECT_EQ(menus.GetMember(63)[0], (Items{"г ", "кг", "т "}));
    EXPECT_EQ(menus.GetMember(64)[1], (Items{"cm3", "l", "m3"}));
    EXPECT_EQ(menus.GetMassFlowUnitsList()[1].back(), "t/day");
    EXPECT_EQ(menus.GetNoYesList()[0], (Items{"Нет", "Да"}));
}

TEST(MenuTexts, OwnListsAndUntitledMenus)
{
    const TMenuTexts menus;
    EXPECT_EQ(menus.GetZeroPointAdjustMenu()[0], (Items{"Не обнулять", "Обнулить"}));
    EXPECT_EQ(menus.GetZeroPointAdjustMenu()[1], (Items{"Don't zero", "Make a zeroing"}));
    EXPECT_EQ(menus.GetRestoreFactoryZeroPointList()[0], (Items{"Не восстанавливать", "Восстановить"}));
    EXPECT_EQ(menus.GetRestoreFactoryZeroPointList()[1], (Items{"Don't restore", "Restore"}));
    EXPECT_EQ(menus.GetDriveModeList()[1], (Items{"Through channel", "Sinus generation", "Simulation"}));
    EXPECT_EQ(menus.GetAssignParamFixedList()[0].size(), 10u);
    EXPECT_EQ(menus.GetAssignParamFixedList()[1].back(), "FIX_DELAY_TECHNO");
    EXPECT_EQ(menus.GetZeroAdjustStatusList()[1], (Items{"OK-Applied", "Error-High", "Error-Low", "Error-Noisy", "Error-Write"}));
}

TEST(MenuTexts, LastMemberNeverHoldsALanguageList)
{
    TMenuTexts menus;
    // This member has no language lists at all, unlike the members above that hold two empty ones.
    EXPECT_TRUE(menus.GetMember(76).empty());
    // Counting down to 1 is sound with an unsigned key: the loop ends when key reaches 0, before
    // it could wrap round.
    for (unsigned key = 10; key >= 1; --key)
        menus.LoadDescription(key);
    EXPECT_TRUE(menus.GetMember(76).empty());
}

TEST(MenuTexts, ReferencesTakenBeforeALoadShowTheNewLists)
{
    TMenuTexts menus;
    // Callers may hold a reference across loads, so LoadDescription has to refill the member in
    // place. The list starts empty because the constructor's set has no alarm items; key 8 brings
    // two.
    const TMenuStrings& onAlarm = menus.GetOnAlarmMenu();
    const TMenuStrings* address = &onAlarm;
    EXPECT_TRUE(onAlarm[0].empty());
    menus.LoadDescription(8);
    EXPECT_EQ(address, &menus.GetOnAlarmMenu());
    EXPECT_EQ(onAlarm[0], (Items{"Игнорировать сбой", "Выход из заставки"}));
}

struct DisplayItemCase {
    std::string raw;
    std::string converted;
};

TEST(MenuTexts, DisplayMenuItemsLoseTheirNumberAndOneBlank)
{
    // A number is one or two digits followed by a dot; after it at most one blank goes. "2.
    // 1200" thus keeps two of its three blanks, "123. x" stays whole because it has three digits,
    // and "12" stays because it has no dot. Only the first number goes: "2. 0 Гц" gives "0 Гц".
    const DisplayItemCase cases[] = {
        {"2. г/с", "г/с"},          {"2.°C", "°C"},
        {"10. 57600", "57600"},     {"11.115200", "115200"},
        {"2.   1200", "  1200"},    {"10.Частота Выход 1", "Частота Выход 1"},
        {"1. Не обнулять", "Не обнулять"},
        {"2. 0 Гц", "0 Гц"},        {"2. 3-2-1-0", "3-2-1-0"},
        {"4. Частотный  (Ч1)", "Частотный  (Ч1)"},
        // No number: only a leading blank goes.
        {"7", "7"},                 {"12", "12"},
        {"123. x", "123. x"},       {" abc", "abc"},
        {"2", "2"},                 {"2.", ""},
        {"", ""},                   {"5. смі", "см3"},
    };
    for (const DisplayItemCase& c : cases) {
        // The raw list is split into two equal halves, one for each language. The title and the
        // exit item at the head of each half are dropped, which leaves the one item under test.
        const TMenuStrings menu = TMenuTexts::ConvertDisplayMenu({"T", "1.Назад", c.raw, "T", "1.Exit", c.raw});
        ASSERT_EQ(menu.size(), 2u);
        EXPECT_EQ(menu[0], Items{c.converted}) << '"' << c.raw << '"';
        EXPECT_EQ(menu[1], Items{c.converted}) << '"' << c.raw << '"';
    }
}

TEST(MenuTexts, PlainListItemsKeepNumbersAndBlanks)
{
    // Eight entries make two halves of four. Only the title, here an empty string, is dropped from
    // each, so three items remain and "2. a" keeps its number.
    const TMenuStrings list = TMenuTexts::ConvertPlainList({"", "2. a", " 0123", "мІ", "", "x", "y", "z"});
    EXPECT_EQ(list[0], (Items{"2. a", " 0123", "м2"}));
    EXPECT_EQ(list[1], (Items{"x", "y", "z"}));
}

TEST(MenuTexts, EmptyRawListsGiveTwoEmptyLanguageLists)
{
    for (const TMenuStrings& converted : {TMenuTexts::ConvertDisplayMenu({}), TMenuTexts::ConvertPlainList({})}) {
        ASSERT_EQ(converted.size(), 2u);
        EXPECT_TRUE(converted[0].empty());
        EXPECT_TRUE(converted[1].empty());
    }
}

TEST(MenuTexts, KeyOutsideTheRegistryFailsTheAssertionAndKeepsTheLists)
{
    TMenuTexts menus;
    menus.LoadDescription(10);
    try {
        // Key 11 lies just past the last set. The failure must come before any list is replaced:
        // ten marking items exist only in set 10, so finding them afterwards proves that set is
        // still in place.
        menus.LoadDescription(11);
        ADD_FAILURE() << "key 11 was loaded";
    } catch (const AssertionFailure& failure) {
        EXPECT_EQ(failure.Expression(), "reg_rec != NULL");
    }
    EXPECT_EQ(menus.GetSensorExMarkingList()[0].size(), 10u);
}

} // namespace
