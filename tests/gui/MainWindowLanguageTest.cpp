/*
 * Drives the interface language through the main window's menu and reads back what the forms, the
 * status bar and Kantrelo.ini show for it. Order matters: the language module and any stored
 * choice go into the temporary folder before Start, which builds the program's objects and forms
 * over that folder. A click on a language item then has to re-read the texts of forms already
 * built, leave selections and link settings alone, and store the choice as 0 for Russian or 1 for
 * English.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <QLabel>

#include "app/AboutForm.h"
#include "app/FormatsForm.h"
#include "app/SetupComForm.h"
#include "gui/MainWindowFixture.h"
#include "platform/IniFile.h"

namespace {
using MainWindowLanguage = MainWindowTest;

TEST_F(MainWindowLanguage, SwitchReappliesCaptionsOfEveryFormAndBack)
{
    CopyLanguageModule();
    Start();
    // Entry 5 is chosen before the switch, so the later check notices a selector that lost its
    // choice while its texts were re-read.
    Main().Indicators[2].selector->SetItemIndex(5);
    // The address goes into the program's objects, not into the edit box; the box must show 9 once
    // the setup form has been read again.
    objects->ActiveComSetup.SetAddress(9); // as a search would have left it
    FormAbout->EnsureBuilt(); // as if opened once: its captions are re-read

    Main().MenuEnglish->Click();
    EXPECT_EQ(SelectedLanguage, 1);
    EXPECT_TRUE(Main().MenuEnglish->Checked());
    EXPECT_EQ(Main().Caption(), "Service program VARDEX-Tavrin");
    EXPECT_EQ(MessageCaption, "Service program VARDEX-Tavrin");
    EXPECT_EQ(Main().N19->Caption(), "Exit");
    EXPECT_EQ(Main().TreeView1->GetFirstNode()->Text(), "Start page");
    EXPECT_EQ(Main().PageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(FormAbout->Label1->Caption(), "Version");
    // A dialog first opened after the switch comes in the new language.
    ASSERT_FALSE(FormFormats->ContentsBuilt());
    FormFormats->EnsureBuilt();
    EXPECT_EQ(FormFormats->Caption(), "Parameter value display format");
    EXPECT_EQ(FormFormats->GroupBox1->Caption(), "Parameters");
    EXPECT_EQ(Main().Indicators[2].selector->ItemIndex(), 5);
    EXPECT_EQ(Main().ListBoxLog->ItemCount(), 0);
    // The live link settings survive the forms' re-reading.
    EXPECT_EQ(FormSetupCom->EditAddress->Text(), "9");
    // The fallback passed to ReadInteger is the opposite of the expected value, 0 against 1 here
    // and 1 against 0 at the end, so a key that was not written fails the check.
    EXPECT_EQ(IniFile(folder / "Kantrelo.ini").ReadInteger("Languages", "Selected", 0), 1);

    Main().MenuRussian->Click();
    EXPECT_EQ(Main().Caption(), "Сервисная программа ВАРДЕКС-Таврин");
    EXPECT_EQ(Main().N19->Caption(), "Выход");
    EXPECT_EQ(Main().Label128->Caption(), "Записать изменения?");
    EXPECT_EQ(FormAbout->Label1->Caption(), "Версия");
    EXPECT_EQ(Main().TreeView1->GetFirstNode()->Text(), "Начальная страница");
    EXPECT_EQ(Main().Indicators[0].selector->Text(), "Массовый расход");
    EXPECT_EQ(IniFile(folder / "Kantrelo.ini").ReadInteger("Languages", "Selected", 1), 0);
}

// Status panel 3 tells a running indicator log in the language of the moment;
// with no log it stays empty in either.
TEST_F(MainWindowLanguage, TheIndicatorLogPanelFollowsTheSwitch)
{
    CopyLanguageModule();
    Start();
    TStatusBar* bar = Main().StatusBar1;
    Main().MenuEnglish->Click();
    EXPECT_EQ(bar->PanelText(3), "");
    Main().MenuLogInd->Click();
    EXPECT_EQ(bar->PanelText(3), "Indicator log");
    // The log keeps running across the language switches and just its text changes, so the menu
    // item is still checked later and one more click is enough to stop it.
    Main().MenuRussian->Click();
    EXPECT_EQ(bar->PanelText(3), "Лог индикатора");
    Main().MenuEnglish->Click();
    EXPECT_EQ(bar->PanelText(3), "Indicator log");
    EXPECT_TRUE(Main().MenuLogInd->Checked());
    Main().MenuLogInd->Click();
    EXPECT_EQ(bar->PanelText(3), "");
    Main().MenuRussian->Click();
    EXPECT_EQ(bar->PanelText(3), "");
}

// At 1024 x 768 every status panel stands whole inside the window in either
// language, the indicator log's panel with its whole text; a long link state
// in panel 1 is cut, never pushing the panels after it off the edge.
TEST_F(MainWindowLanguage, EveryStatusPanelIsInTheWindowAt1024x768)
{
    CopyLanguageModule();
    Start();
    Main().MenuLogInd->Click();
    TStatusBar* bar = Main().StatusBar1;
    for (const bool english : {false, true}) {
        (english ? Main().MenuEnglish : Main().MenuRussian)->Click();
        SCOPED_TRACE(english ? "English" : "Russian");
        // Resized after the switch, so that the layout is measured with this language's texts.
        Main().resize(1024, 768);
        bar->SetPanelText(0, "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        bar->SetPanelText(1, std::string(english ? "Searching" : "Поиск") + std::string(120, '.'));
        bar->SetPanelText(2, "/home/engineer/images/№4711_16.12.2026.mbr");
        QApplication::processEvents();
        // Qt keeps a window at least as large as its layout's minimum, so a panel demanding the
        // full width of its long text would show up here as a window wider than 1024.
        ASSERT_LE(Main().width(), 1024);
        std::vector<QLabel*> panels;
        for (QLabel* label : bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->isVisible())
                panels.push_back(label);
        ASSERT_EQ(panels.size(), 4u);
        for (QLabel* panel : panels) {
            const QRect rect(panel->mapTo(&Main(), QPoint(0, 0)), panel->size());
            EXPECT_TRUE(Main().rect().contains(rect)) << panel->text().toStdString() << ": " << rect.x() << "+"
                                                      << rect.width() << " in " << Main().width();
            EXPECT_GT(rect.width(), 0);
        }
        // The list from findChildren is not sorted by position, so the log panel is picked as the
        // one whose left edge lies furthest right in the window.
        const QLabel* logPanel = *std::max_element(panels.begin(), panels.end(), [](QLabel* a, QLabel* b) {
            return a->mapTo(a->window(), QPoint()).x() < b->mapTo(b->window(), QPoint()).x();
        });
        EXPECT_EQ(logPanel->text().toStdString(), english ? "Indicator log" : "Лог индикатора");
        // A label's own width includes its frame and margins; the text has to fit in what is left
        // inside them.
        EXPECT_GE(logPanel->contentsRect().width(), logPanel->fontMetrics().horizontalAdvance(logPanel->text()));
        Main().grab().save(QString("/tmp/kantrelo-status-1024-%1.png").arg(english ? "en" : "ru"));
    }
}

// The choice is written before Start and no menu is clicked, so the English texts can come just
// from the stored setting.
TEST_F(MainWindowLanguage, EnglishStoredAtStartIsUsedFromTheFirstPaint)
{
    CopyLanguageModule();
    WriteSettings("[Languages]\r\nSelected=1\r\n");
    Start();
    EXPECT_TRUE(Main().MenuEnglish->Checked());
    EXPECT_EQ(Main().Caption(), "Service program VARDEX-Tavrin");
    EXPECT_EQ(Main().MenuAbout->Caption(), "About...");
    EXPECT_EQ(Main().TreeView1->GetFirstNode()->Text(), "Start page");
}

// No language module is copied here: the click finds no English texts, the Russian ones stay, and
// Selected still becomes 1.
TEST_F(MainWindowLanguage, MissingModuleKeepsRussianButStoresTheChoice)
{
    Start();
    Main().MenuEnglish->Click();
    EXPECT_EQ(Main().N19->Caption(), "Выход");
    EXPECT_EQ(Main().Caption(), "Сервисная программа ВАРДЕКС-Таврин");
    EXPECT_EQ(IniFile(folder / "Kantrelo.ini").ReadInteger("Languages", "Selected", 0), 1);
}
} // namespace
