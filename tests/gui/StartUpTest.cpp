#include <gtest/gtest.h>

#include <QScrollArea>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "app/AboutForm.h"
#include "app/CurCalibrForm.h"
#include "app/FormatsForm.h"
#include "platform/vcl/Label.h"
#include "app/SheetBuilder.h"
#include "platform/StringTable.h"
#include "platform/vcl/GroupBox.h"
#include "app/MmiForm.h"
#include "app/BindingTables.h"
#include "app/AdaptableMenus.h"
#include "app/ConnectingForm.h"
#include "app/LogFilesForm.h"
#include "app/SupportedVersionsForm.h"
#include "app/SetupComForm.h"
#include "comm/ThreadCom.h"
#include "gui/MainWindowFixture.h"
#include "lib/Journal.h"
#include "platform/DateTime.h"
#include "platform/Codepage.h"
#include "platform/IniFile.h"
#include "platform/vcl/RadioGroup.h"
#include "window/PageIndexTable.h"

namespace {
using StartUpTest = MainWindowTest;

std::filesystem::path TodaysJournal(const std::filesystem::path& folder)
{
    return folder / "Logs" / (FormatDateTime("yyyy_mm_dd", DateTime::Now()) + ".txt");
}

TEST_F(StartUpTest, CreatesTheFormsInOrderAndStartsOffLineWithTheTreeFilled)
{
    Start();
    const std::vector<std::string> expected = {
        "Form1",       "FormSetupCom",   "FormRegDump",    "FormLogFiles",           "FormCurCalibr", "FormAbout",
        "FormFormats", "FormConnecting", "FormDspRegDump", "Form_SupportedVersions", "Form_MMI"};
    std::vector<std::string> names;
    for (TForm* form : AllForms())
        names.push_back(form->Name());
    EXPECT_EQ(names, expected);
    for (TForm* form : AllForms())
        EXPECT_EQ(form->isVisible(), form == &Main()) << form->Name();
    // The dialogs a run may never open make their controls when first opened.
    for (const TForm* form : {static_cast<TForm*>(FormLogFiles), static_cast<TForm*>(FormCurCalibr),
                              static_cast<TForm*>(FormAbout), static_cast<TForm*>(FormFormats),
                              static_cast<TForm*>(Form_SupportedVersions), static_cast<TForm*>(Form_MMI)})
        EXPECT_FALSE(form->ContentsBuilt()) << form->Name();

    EXPECT_TRUE(Main().Ready());
    EXPECT_EQ(Main().ComThread()->GetWorkMode(), WorkMode::Offline);
    EXPECT_TRUE(Main().MenuOffline->Checked());
    EXPECT_EQ(Main().Caption(), "Сервисная программа ВАРДЕКС-Таврин");
    ASSERT_GT(Main().TreeView1->Count(), 10);
    EXPECT_EQ(Main().TreeView1->GetFirstNode()->Text(), "Начальная страница");
    EXPECT_EQ(Main().CurrentNode, Main().TreeView1->GetFirstNode());
    EXPECT_EQ(Main().PageControl1->PageCount(), kPageCount);
    EXPECT_EQ(Main().PageControl1->ActivePageIndex(), 0);
    EXPECT_EQ(Main().PageControl1->TabHeight(), 0);
    EXPECT_EQ(Main().Pages[55]->Name(), "PageDspFile");
    // The access level of this build gates the DSP EEPROM dump.
    EXPECT_EQ(AccessLevel, KANTRELO_ACCESS_LEVEL);
    EXPECT_EQ(Main().MenuDspEeprom->Visible(), AccessLevel < 3);
    // Description set 1 is the one left loaded after every set was read once.
    EXPECT_TRUE(objects->PmParamsDescription.IsParamDefined("DevAddr"));
    EXPECT_EQ(Main().JournalLevel(), 2);
    EXPECT_TRUE(Main().MenuAll->Checked());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Main().Indicators[i].selector->ItemIndex(), i);
    EXPECT_EQ(Main().Indicators[0].selector->Text(), "Массовый расход");

    // Nothing was connected, so nothing is called disconnected.
    EXPECT_EQ(Main().StatusBar1->PanelText(1), "");
    EXPECT_EQ(Main().StatusBar1->PanelText(0), objects->ActiveComSetup.Settings().portName);
    // The poll page is built when first shown, on the view it shows: the table.
    EXPECT_EQ(FindComponent(&Main(), "RadioGroupParValsPresent"), nullptr);
    Main().grab().save("/tmp/kantrelo-start-status.png");
    Main().PageControl1->SetActivePageIndex(PageIndexOf("PageParVals"));
    auto* present = dynamic_cast<TRadioGroup*>(FindComponent(&Main(), "RadioGroupParValsPresent"));
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(present->ItemIndex(), 0);
    EXPECT_EQ(present->Items().front(), "Таблица");
    Main().grab().save("/tmp/kantrelo-poll-page.png");
}

TEST_F(StartUpTest, ThePortListIsAskedForWhenTheLinkSetupOpensNotAtTheFirstShow)
{
    WriteSettings("[ComPort]\r\nComNumber=ttyUSB3\r\n");
    objects = std::make_unique<ProgramObjects>();
    forms = std::make_unique<ProgramForms>();
    int listed = 0;
    FormSetupCom->ListSystemPorts = [&listed] {
        ++listed;
        return std::vector<std::string>{"ttyUSB0", "ttyS0"};
    };
    Main().Show();
    QApplication::processEvents();
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(objects->ActiveComSetup.Settings().portName, "/dev/ttyUSB3"); // a bare name means one in /dev

    FormSetupCom->Show();
    QApplication::processEvents();
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Items(),
              (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB3"}));
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Text(), "/dev/ttyUSB3");
    FormSetupCom->Hide();
    FormSetupCom->ListSystemPorts = [] { return std::vector<std::string>{}; };
}

// The window appears before its parameter sheets exist: they, the binding
// tables and the MMI form's controls come after its first paint, and every
// sheet control then has its caption and its binding.
TEST_F(StartUpTest, TheParameterSheetsAreMadeAfterTheFirstPaint)
{
    objects = std::make_unique<ProgramObjects>();
    forms = std::make_unique<ProgramForms>();
    EXPECT_FALSE(Main().Sheets.Built());
    Main().resize(1280, 760);
    Main().Show();
    EXPECT_FALSE(Main().Sheets.Built()) << "not while the window is shown";
    EXPECT_FALSE(Main().StartUpFinished());
    EXPECT_EQ(PmDataControl->GetValueService("DevAddr"), nullptr);
    EXPECT_EQ(Form_MMI->PageControl_MMI, nullptr) << "made at the wizard's first run";

    FinishStartUp();
    EXPECT_TRUE(Main().Sheets.Built());
    const TControl* edit = Main().Sheets.Find("EditDevAddr");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(PmDataControl->GetParamNameByControl(edit), "DevAddr");
    EXPECT_EQ(Main().Sheets.As<TLabel>("Label663")->Caption(), PmParamShortName("DevAddr", 0));
    EXPECT_FALSE(Main().Sheets.As<TLabel>("Label663")->Caption().empty());
    const auto* box = Main().Sheets.As<TGroupBox>("GroupBox131");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->title().isEmpty());
    EXPECT_EQ(box->title().toStdString(), LoadCaption("Form1", "GroupBox131"));

    // Tab goes from the tree into the shown page, then on to the save buttons,
    // as when the sheets were made with the window.
    Main().PageControl1->SetActivePageIndex(PageIndexOf("PageRS485"));
    std::vector<QWidget*> tabOrder;
    for (QWidget* w = Main().TreeView1->nextInFocusChain(); w != Main().TreeView1; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(&Main()))
            tabOrder.push_back(w);
    const auto at = [&](const char* name) {
        return std::find(tabOrder.begin(), tabOrder.end(), Main().Sheets.Find(name)->AsWidget()) - tabOrder.begin();
    };
    const auto save = std::find(tabOrder.begin(), tabOrder.end(), Main().ButtonSave) - tabOrder.begin();
    EXPECT_LT(at("CommProtocolCombo"), at("EditDevAddr"));
    EXPECT_LT(at("EditDevAddr"), save);
    ASSERT_GE(at("CommProtocolCombo"), 1);
    EXPECT_TRUE(qobject_cast<QScrollArea*>(tabOrder[at("CommProtocolCombo") - 1]))
        << "the page's scroll area, then its first control";
}

// Whatever needs the sheets or the tables before the first paint has them at
// once: a control asked for is made, a page asked for finishes the start.
TEST_F(StartUpTest, WhatNeedsTheSheetsEarlierHasThemAtOnce)
{
    objects = std::make_unique<ProgramObjects>();
    forms = std::make_unique<ProgramForms>();
    EXPECT_NE(Main().Sheets.Find("EditDevAddr"), nullptr);
    EXPECT_TRUE(Main().Sheets.Built());
    Main().Show();
    EXPECT_FALSE(Main().StartUpFinished());
    const int page = PageIndexOf("PageRS485");
    Main().ShowPage(page);
    EXPECT_TRUE(Main().StartUpFinished());
    EXPECT_EQ(PmDataControl->GetParamNameByControl(Main().Sheets.Find("EditDevAddr")), "DevAddr");
}

TEST(StartUpObjects, TheFifteenAdaptableMenusExistBeforeTheWindowWithNoUnits)
{
    ASSERT_EQ(AdaptableMenus.size(), 15u);
    EXPECT_EQ(AdaptableMenus.front().GetParamName(), "SumAssign1");
    EXPECT_EQ(AdaptableMenus[4].GetParamName(), "AssLowFlow_CutOff");
    EXPECT_EQ(AdaptableMenus.back().GetParamName(), "CUR_Assign");
    for (const TAdaptableMenu& menu : AdaptableMenus)
        EXPECT_EQ(menu.GetMenu(0), nullptr) << menu.GetParamName();
}

TEST_F(StartUpTest, ReadsTheSettingsFileAndWritesNothingAtExit)
{
    WriteSettings("[Settings]\r\nSwitchOfflineWhenNoAnswer=1\r\nSwitchUpdateIndicators=0\r\n"
                  "SwitchLogIndicators=0\r\n[ComPort]\r\nAddress=44\r\nComNumber=ttyS3\r\nBaudRate=9600\r\n"
                  "Parity=2\r\nStopBits=2\r\nAnsDelay=4464\r\n");
    Start();
    EXPECT_TRUE(Main().MenuSwitchOfflineWhenNoAnswer->Checked());
    EXPECT_FALSE(Main().MenuInd->Checked());
    EXPECT_FALSE(Main().MenuLogInd->Checked());
    const ComSetup link = objects->ActiveComSetup.Settings();
    EXPECT_EQ(link.address, 44);
    EXPECT_EQ(link.portName, "/dev/ttyS3");
    EXPECT_EQ(link.baudRate, 9600);
    EXPECT_EQ(link.timeUnit, 2);
    EXPECT_EQ(link.parity, 2);
    EXPECT_EQ(link.stopBits, 2);
    EXPECT_EQ(link.answerTimeout, 4464);
    EXPECT_EQ(Main().StatusBar1->PanelText(0), "/dev/ttyS3");

    const std::string afterStart = ReadBytes(folder / "Kantrelo.ini");
    Stop();
    EXPECT_EQ(ReadBytes(folder / "Kantrelo.ini"), afterStart);
}

// The link form saves its fields unchecked, so a typo or a value out of range
// can be in the file: it is journalled and its default taken, without a box,
// and the file keeps it until the user saves the link settings.
// Saves cut short in earlier runs left their temporary files: the start
// removes those of the program's own saves and journals each; a running
// process's, a younger one's, the user's own and those in the log folders
// (appended in place, never saved by a rename) stay.
TEST_F(StartUpTest, TheTemporaryFilesOfEndedRunsGoAtStart)
{
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string ended = ".tmp" + std::to_string(gone) + "-0";
    // A number this run's own writes do not reach: the name stays free for them.
    const std::string running = ".tmp" + std::to_string(::getpid()) + "-999999";

    WriteSettings("[Settings]\r\nSwitchUpdateIndicators=0\r\n");
    std::filesystem::create_directory(folder / "Logs");
    const std::vector<std::filesystem::path> left = {folder / (".Kantrelo.ini" + ended),
                                                     folder / (".image.mbr" + ended)};
    const std::vector<std::filesystem::path> kept = {folder / (".image.mbr" + running),
                                                     folder / (".Kantrelo.ini" + running),
                                                     folder / (".notes.txt" + ended),
                                                     folder / "Logs" / (".values.csv" + ended)};
    for (const auto& file : left)
        WriteFile(file, "cut short");
    for (const auto& file : kept)
        WriteFile(file, "being written");
    timespec hourAgo[2] {};
    ::clock_gettime(CLOCK_REALTIME, &hourAgo[0]);
    hourAgo[0].tv_sec -= 3600;
    hourAgo[1] = hourAgo[0];
    for (const auto& file : left)
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), hourAgo, 0), 0);
    for (const auto& file : kept)
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), hourAgo, 0), 0);
    const auto young = folder / (".image.csv" + ended); // a save in flight of a run this /proc does not show
    WriteFile(young, "being written");
    Start();
    EXPECT_FALSE(Main().MenuInd->Checked()) << "the settings file is read";
    for (const auto& file : left)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (const auto& file : kept)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_TRUE(std::filesystem::exists(young));
    Stop();
    const std::string journal = DecodeFileText(ReadBytes(TodaysJournal(folder.Path())));
    for (const auto& file : left)
        EXPECT_NE(journal.find("[inf] Удалён временный файл прерванного сохранения: " + file.string() + "\r\n"),
                  std::string::npos)
            << journal;
    EXPECT_EQ(journal.find(".notes.txt"), std::string::npos);
}

TEST_F(StartUpTest, LinkValuesOutOfRangeAreJournalledAndTheirDefaultsTaken)
{
    const std::string settings = "[ComPort]\r\nComNumber=ttyS3\r\nAddress=0\r\nAnsDelay=99999999999\r\n";
    WriteSettings(settings);
    Start();
    EXPECT_TRUE(Shown().empty());
    const std::vector<std::string> journal = Main().ListBoxLog->Items();
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) {
                                return line.find("Настройки связи вне допустимых пределов заменены значениями по "
                                                 "умолчанию: Address=0, AnsDelay=99999999999") != std::string::npos;
                            }),
              1);
    const ComSetup link = objects->ActiveComSetup.Settings();
    EXPECT_EQ(link.portName, "/dev/ttyS3");
    EXPECT_EQ(link.address, 1);
    EXPECT_EQ(link.answerTimeout, 100);
    EXPECT_EQ(Main().StatusBar1->PanelText(0), "/dev/ttyS3");
    EXPECT_TRUE(Main().Ready());
    ASSERT_GT(Main().TreeView1->Count(), 10);
    EXPECT_EQ(Main().CurrentNode, Main().TreeView1->GetFirstNode());
    EXPECT_NE(ReadBytes(folder / "Kantrelo.ini").find(settings), std::string::npos);
}

// A settings file that is no settings text is told once and kept byte for
// byte through the run, switches changed included; the run takes the defaults.
TEST_F(StartUpTest, ASettingsFileThatDoesNotReadAsOneIsToldOnceAndKept)
{
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[ComPort]\r\nComNumber=ttyS3\r\n"))
        utf16 += std::string{c, '\0'};
    const std::pair<const char*, std::string> cases[] = {
        {"binary", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\x9C\xFF[x]\0", 16)},
        {"UTF-16", utf16},
        {"text without a section", "ComNumber ttyS3\nAddress 5\n"},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        WriteSettings(bytes);
        Start();
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        const std::string told = "Файл настроек не читается как файл настроек. Программа работает с настройками по "
                                 "умолчанию и не изменяет этот файл: " +
                                 (folder / "Kantrelo.ini").string();
        EXPECT_EQ(shown[0].text, told);
        const std::vector<std::string> journal = Main().ListBoxLog->Items();
        EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                [&](const std::string& line) { return line.find(told) != std::string::npos; }),
                  1);
        EXPECT_EQ(objects->ActiveComSetup.Settings().portName, "/dev/ttyS0");
        Main().MenuInd->Click();
        Main().MenuSwitchOfflineWhenNoAnswer->Click();
        Stop();
        EXPECT_EQ(ReadBytes(folder / "Kantrelo.ini"), bytes);
    }
}

TEST_F(StartUpTest, WithoutSettingsStartsWithDefaultsAndKeepsTheSwitchesItWroteBack)
{
    Start();
    EXPECT_FALSE(Main().MenuSwitchOfflineWhenNoAnswer->Checked());
    EXPECT_TRUE(Main().MenuInd->Checked());
    EXPECT_FALSE(Main().MenuLogInd->Checked());
    const ComSetup link = objects->ActiveComSetup.Settings();
    EXPECT_EQ(link.address, 1);
    EXPECT_EQ(link.baudRate, 115200);
    EXPECT_EQ(link.timeUnit, 1);
    EXPECT_EQ(link.parity, 0);
    EXPECT_EQ(link.stopBits, 0);
    EXPECT_EQ(link.answerTimeout, 100);

    IniFile ini(folder / "Kantrelo.ini");
    EXPECT_EQ(ini.ReadString("Settings", "SwitchUpdateIndicators", "?"), "1");
    EXPECT_EQ(ini.ReadString("Settings", "SwitchLogIndicators", "?"), "0");
    EXPECT_FALSE(ini.SectionExists("ComPort"));
    // It may come to hold the access secret: only its owner reads it.
    EXPECT_EQ(std::filesystem::status(folder / "Kantrelo.ini").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// A settings file made readable by all (by hand, or by an older copy) is left
// so while it holds no secret, and made its owner's alone at the first write
// once it holds the access secret.
TEST_F(StartUpTest, ASettingsFileHoldingTheAccessSecretIsMadePrivateWhenWritten)
{
    namespace fs = std::filesystem;
    const fs::perms readableByAll = fs::perms(0644);
    const std::pair<const char*, fs::perms> cases[] = {
        {"[Settings]\r\nAccessKeySecret=our own secret\r\n", fs::perms::owner_read | fs::perms::owner_write},
        {"[Settings]\r\nSwitchLogIndicators=0\r\n", readableByAll},
    };
    for (const auto& [text, after] : cases) {
        SCOPED_TRACE(text);
        WriteSettings(text);
        fs::permissions(folder / "Kantrelo.ini", readableByAll);
        Start();
        Main().MenuInd->Click(); // writes "SwitchUpdateIndicators"
        EXPECT_EQ(fs::status(folder / "Kantrelo.ini").permissions(), after);
        EXPECT_EQ(IniFile(folder / "Kantrelo.ini").ReadString("Settings", "SwitchUpdateIndicators", "?"), "0");
        Stop();
    }
}

TEST_F(StartUpTest, KeepsTodaysJournalOpenForTheRunAndClosesItWithTheShutdownLine)
{
    Start();
    ASSERT_TRUE(Journal().IsOpen());
    EXPECT_EQ(Journal().FileName(), TodaysJournal(folder.Path()));
    WriteToLog("проверка", LogInfo);
    ASSERT_GT(Main().ListBoxLog->ItemCount(), 0);
    EXPECT_NE(Main().ListBoxLog->Item(Main().ListBoxLog->ItemCount() - 1).find("[inf] проверка"),
              std::string::npos);
    Stop();
    EXPECT_FALSE(Journal().IsOpen());
    const std::string text = DecodeFileText(ReadBytes(TodaysJournal(folder.Path())));
    EXPECT_NE(text.find("[inf] проверка\r\n"), std::string::npos);
    EXPECT_NE(text.find("[inf] Завершение программы\r\n"), std::string::npos);
}

TEST_F(StartUpTest, TwoRunsShareTheSettingsFileWithoutLosingEachOthersKeys)
{
    // A second copy on another port writes its own key; the first copy's
    // switch written at its start stays.
    Start();
    IniFile other(folder / "Kantrelo.ini");
    other.WriteString("ComPort", "ComNumber", "ttyUSB1");
    Main().MenuSwitchOfflineWhenNoAnswer->Click();
    IniFile ini(folder / "Kantrelo.ini");
    EXPECT_EQ(ini.ReadString("ComPort", "ComNumber", ""), "ttyUSB1");
    EXPECT_TRUE(ini.ReadBool("Settings", "SwitchOfflineWhenNoAnswer", false));
}
} // namespace
