/*
 * Clicks the main window's menu items and checks their effect on the poll timers, the journal list
 * and Kantrelo.ini. Answers to input boxes are queued before the click that asks for them, because
 * the click runs the whole dialogue before it returns. Shown then hands over the texts that were
 * displayed, in order.
 */
#include <gtest/gtest.h>

#include "gui/MainWindowFixture.h"
#include "lib/Journal.h"
#include "platform/IniFile.h"
#include "support/ScriptedDialogs.h"

namespace {
using MainWindowMenus = MainWindowTest;

TEST_F(MainWindowMenus, PollIntervalOutsideTheRangeIsAskedAgainAndLettersGiveTheDefault)
{
    Start();
    // 50 lies below the lower limit at either access level (100 or 500), while 2500 lies inside
    // the range, so the first answer is refused and the second accepted.
    ScriptedDialogs().QueueInput("50");
    ScriptedDialogs().QueueInput("2500");
    Main().MenuPollInterval->Click();
    // Asked, refused, asked again.
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Задайте интервал опроса, мс");
    EXPECT_EQ(shown[2].text, shown[0].text);
    EXPECT_EQ(shown[1].text, "Введенное значение выходит за рамки допустимого диапазона\n[" +
                                 std::to_string(AccessLevel == 1 ? 100 : 500) + "; 60000] мс.");
    EXPECT_EQ(Main().TimerPoll->Interval(), 2500);
    EXPECT_EQ(Main().TimerCorio->Interval(), 2500);
    EXPECT_FALSE(Main().TimerPoll->Enabled()); // off line nothing polls

    // Text that is no number is not refused like 50 was: the interval becomes 1000, and no second
    // answer is queued.
    ScriptedDialogs().QueueInput("abc");
    Main().MenuPollInterval->Click();
    EXPECT_EQ(Main().TimerPoll->Interval(), 1000);
    ScriptedDialogs().QueueInput(std::nullopt); // cancelled: the interval stays
    Main().MenuPollInterval->Click();
    EXPECT_EQ(Main().TimerPoll->Interval(), 1000);
    // The interval is not kept between runs.
    EXPECT_FALSE(IniFile(folder / "Kantrelo.ini").ValueExists("Settings", "PollInterval"));
}

// The level decides as a line is written and does not touch lines already listed: 2 lines at
// first, 3 after the errors-only pair, still 3 with the journal off, 0 once cleared.
TEST_F(MainWindowMenus, JournalLevelFiltersTheListAndClearEmptiesIt)
{
    Start();
    WriteToLog("сведения", LogInfo);
    WriteToLog("сбой", LogError);
    EXPECT_EQ(Main().ListBoxLog->ItemCount(), 2);
    Main().MenuErrors->Click();
    EXPECT_TRUE(Main().MenuErrors->Checked());
    EXPECT_FALSE(Main().MenuAll->Checked());
    WriteToLog("сведения", LogInfo);
    WriteToLog("сбой", LogError);
    EXPECT_EQ(Main().ListBoxLog->ItemCount(), 3);
    Main().MenuNone->Click();
    WriteToLog("сбой", LogError);
    EXPECT_EQ(Main().ListBoxLog->ItemCount(), 3);
    Main().N14->Click();
    EXPECT_EQ(Main().ListBoxLog->ItemCount(), 0);
}

TEST_F(MainWindowMenus, SwitchesAreWrittenWhenToggled)
{
    Start();
    Main().MenuSwitchOfflineWhenNoAnswer->Click();
    Main().MenuInd->Click();
    // The same reader is used again after later clicks, so it has to see values written since it
    // was made. Each fallback is the opposite of the expected value, so a missing key fails.
    IniFile ini(folder / "Kantrelo.ini");
    EXPECT_TRUE(ini.ReadBool("Settings", "SwitchOfflineWhenNoAnswer", false));
    EXPECT_FALSE(ini.ReadBool("Settings", "SwitchUpdateIndicators", true));

    Main().MenuLogInd->Click();
    EXPECT_TRUE(ini.ReadBool("Settings", "SwitchLogIndicators", false));
    EXPECT_EQ(Main().StatusBar1->PanelText(3), "Лог индикатора");
    EXPECT_TRUE(std::filesystem::exists(folder / "IndicatorLogs"));
    Main().MenuLogInd->Click();
    EXPECT_FALSE(ini.ReadBool("Settings", "SwitchLogIndicators", true));
    EXPECT_EQ(Main().StatusBar1->PanelText(3), "");
}
} // namespace
