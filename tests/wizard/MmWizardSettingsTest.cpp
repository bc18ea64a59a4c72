/*
 * Checks how the wizard settings are loaded, repaired, changed and saved, using real files in a
 * temporary folder. Load takes values from the settings file, falls back to defaults in the
 * program folder, and then needs a criteria file that lists the current board. If that file is
 * missing or unsuitable, Load asks through dialogs, whose answers must be queued beforehand.
 * Callers edit the result through GetLocalSettings, and Save writes it back. The tests then read
 * the file again to see what really reached the disk.
 */
#include <gtest/gtest.h>

#include "MeasureModuleWizard/MmWizardSettings.h"
#include "WizardTestSupport.h"
#include "lib/Assert.h"
#include "platform/IniFile.h"
#include "platform/TempFolder.h"

namespace {
// The same value goes to the constructor and to Load; the tests set nothing in it but the board
// id.
tFunctionsVersions Board(std::uint16_t board)
{
    tFunctionsVersions versions;
    versions.mmBoardId = board;
    return versions;
}

// Each test gets its own fixture object and so its own folder, with criteria files for 6130 and
// 6230 but no settings file until the test writes one.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptedDialogs().Reset();
        // Loaded folder paths end with a separator, so the expected program path needs one too.
        program = folder.Path().string() + "/";
        settingsPath = program + "MmWizardSettings.ini";
        WriteCriteria(folder.Path(), "Criteria_6130.ini", "6130");
        WriteCriteria(folder.Path(), "Criteria_6230.ini", "6230");
    }
    void TearDown() override { ScriptedDialogs().Reset(); }

    static void WriteCriteria(const std::filesystem::path& dir, const char* name, const char* boards)
    {
        // The boards text is pasted in unchanged, so a caller can add lines through it:
        // "6230\r\nBoard2=7250" yields two keys and a file that serves two boards.
        WriteBytes(dir / name, std::string("[FileDestination]\r\nBoard1=") + boards + "\r\n[SourceSignals]\r\n");
    }
    void WriteSettings(const std::string& text) { WriteBytes(settingsPath, text); }
    std::string Stored(const char* section, const char* key)
    {
        // Opening the file anew for each query reads the disk, not the state held by the settings
        // object. The default text makes an absent key fail the comparison visibly.
        return IniFile(settingsPath).ReadString(section, key, "<missing>");
    }

    TempFolder folder;
    std::string program;
    std::string settingsPath;
};
} // namespace

TEST_F(SettingsTest, WithoutAFileEverythingIsInTheProgramFolder)
{
    // Board 7250 has no default name of its own and shares the one of 6230.
    struct Case {
        std::uint16_t board;
        const char* criteria;
    } cases[] = {{6130, "Criteria_6130.ini"}, {6230, "Criteria_6230.ini"}, {7250, "Criteria_6230.ini"}};
    // Replaces the file from SetUp, which lists 6230 alone; with that one, loading for 7250 would
    // stop to ask for another folder.
    WriteCriteria(folder.Path(), "Criteria_6230.ini", "6230\r\nBoard2=7250");
    for (const Case& c : cases) {
        TMmWizardSettings settings(program, settingsPath, Board(c.board));
        ASSERT_TRUE(settings.Load(Board(c.board))) << c.board;
        const LocalSettings& s = settings.GetLocalSettings();
        EXPECT_EQ(s.databasesDirPath, program);
        EXPECT_EQ(s.pmConfigDbFileName, "pm_configs.csv");
        EXPECT_EQ(s.mmConfigDbFileName, "mm_configs.csv");
        EXPECT_EQ(s.filtersDbFileName, "filters.csv");
        EXPECT_EQ(s.criteriaFilesDirPath, program);
        EXPECT_EQ(s.criteriaFileName, c.criteria);
        EXPECT_EQ(s.lastReportPath, program);
        EXPECT_EQ(s.reportPath, program);
        EXPECT_TRUE(s.saveAsArchive);
    }
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty());
    EXPECT_FALSE(std::filesystem::exists(settingsPath)) << "loading writes nothing";
}

TEST_F(SettingsTest, ArchiveSwitchIsOnOnlyForTrue)
{
    // Just three spellings switch the archive on, so "1", "yes" and "tRue" count as off. A missing
    // key is different: it leaves the switch on, as the test without a file shows.
    for (const char* text : {"true", "True", "TRUE", "1", "yes", "tRue", "", "false"}) {
        WriteSettings(std::string("[GENERAL]\r\nsaveAsArchive=") + text + "\r\n");
        TMmWizardSettings settings(program, settingsPath, Board(6130));
        ASSERT_TRUE(settings.Load(Board(6130)));
        const bool on = std::string(text) == "true" || std::string(text) == "True" || std::string(text) == "TRUE";
        EXPECT_EQ(settings.GetLocalSettings().saveAsArchive, on) << '"' << text << '"';
    }
}

TEST_F(SettingsTest, StoredValuesAreReadAndWrittenBack)
{
    const auto db = folder / "db";
    std::filesystem::create_directory(db);
    // The folder is stored without a trailing separator, which Load must add. Old.ini does not
    // exist on disk, yet causes no question, because it belongs to board 6130 and not to the
    // loaded 6230.
    WriteSettings("[GENERAL]\r\ndatabasesDirPath=" + db.string() + "\r\npmConfigDbFileName=pm2.csv\r\n"
                  "saveAsArchive=false\r\n[RANGES_FILES]\r\n6230=Other.ini\r\n6130=Old.ini\r\n");
    WriteCriteria(folder.Path(), "Other.ini", "6230");
    TMmWizardSettings settings(program, settingsPath, Board(6230));
    ASSERT_TRUE(settings.Load(Board(6230)));
    // A non-const reference into the settings object: the edits below reach Save through it
    // without a setter.
    LocalSettings& s = settings.GetLocalSettings();
    EXPECT_EQ(s.databasesDirPath, db.string() + "/") << "a folder carries its separator";
    EXPECT_EQ(s.pmConfigDbFileName, "pm2.csv");
    EXPECT_EQ(s.criteriaFileName, "Other.ini");
    EXPECT_FALSE(s.saveAsArchive);

    s.reportPath = db.string() + "/";
    s.saveAsArchive = true;
    settings.Save();
    // The edited reportPath is stored under the key lastReportPath, so the next run starts from
    // it.
    EXPECT_EQ(Stored("GENERAL", "lastReportPath"), db.string() + "/");
    EXPECT_EQ(Stored("GENERAL", "saveAsArchive"), "true");
    EXPECT_EQ(Stored("GENERAL", "mmConfigDbFileName"), "mm_configs.csv");
    EXPECT_EQ(Stored("RANGES_FILES", "criteriaFilesDirPath"), program);
    EXPECT_EQ(Stored("RANGES_FILES", "6230"), "Other.ini");
    EXPECT_EQ(Stored("RANGES_FILES", "6130"), "Old.ini") << "another board's key stays";
    // Keys already in the file keep their positions and the missing ones are appended, here the
    // last three.
    EXPECT_EQ(IniFile(settingsPath).ReadSection("GENERAL"),
              (std::vector<std::string>{"databasesDirPath", "pmConfigDbFileName", "saveAsArchive",
                                        "mmConfigDbFileName", "filtersDbFileName", "lastReportPath"}));
}

TEST_F(SettingsTest, MissingFoldersAndUnsafeNamesAreReportedAndKeptInTheFile)
{
    // Two folders that do not exist and four file names that are not plain names. Each is replaced
    // by its default for this run, and loading still succeeds.
    WriteSettings("[GENERAL]\r\ndatabasesDirPath=/no/such/folder/\r\nlastReportPath=C:\\Reports\\\r\n"
                  "pmConfigDbFileName=../../etc/passwd\r\nmmConfigDbFileName=..\r\nfiltersDbFileName=sub\\f.csv\r\n"
                  "[RANGES_FILES]\r\n6130=/tmp/Criteria_6130.ini\r\n");
    TMmWizardSettings settings(program, settingsPath, Board(6130));
    ASSERT_TRUE(settings.Load(Board(6130)));
    const LocalSettings& s = settings.GetLocalSettings();
    EXPECT_EQ(s.databasesDirPath, program);
    EXPECT_EQ(s.reportPath, program);
    EXPECT_EQ(s.pmConfigDbFileName, "pm_configs.csv");
    EXPECT_EQ(s.mmConfigDbFileName, "mm_configs.csv");
    EXPECT_EQ(s.filtersDbFileName, "filters.csv");
    EXPECT_EQ(s.criteriaFileName, "Criteria_6130.ini");

    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u) << "one message for all of them";
    // The refused ".." is not in this list, as it would match inside "../../etc/passwd" anyway and
    // prove nothing.
    for (const char* named : {"/no/such/folder/", "C:\\Reports\\", "../../etc/passwd", "sub\\f.csv", "/tmp/Criteria"})
        EXPECT_NE(shown[0].text.find(named), std::string::npos) << named;

    settings.Save();
    // Save does not write a fallback over the refused text. Otherwise a folder that is unavailable
    // for one run, such as an unplugged drive, would be lost from the settings for good.
    EXPECT_EQ(Stored("GENERAL", "databasesDirPath"), "/no/such/folder/");
    EXPECT_EQ(Stored("GENERAL", "lastReportPath"), "C:\\Reports\\");
    EXPECT_EQ(Stored("GENERAL", "pmConfigDbFileName"), "../../etc/passwd");
    EXPECT_EQ(Stored("RANGES_FILES", "6130"), "/tmp/Criteria_6130.ini");

    // A value the run changed is written as changed.
    std::filesystem::create_directory(folder / "reports");
    // Once a value differs from its fallback, it replaces the refused text: f2.csv takes the place
    // of sub\f.csv.
    settings.GetLocalSettings().reportPath = (folder / "reports").string() + "/";
    settings.GetLocalSettings().filtersDbFileName = "f2.csv";
    settings.Save();
    EXPECT_EQ(Stored("GENERAL", "lastReportPath"), (folder / "reports").string() + "/");
    EXPECT_EQ(Stored("GENERAL", "filtersDbFileName"), "f2.csv");
}

TEST_F(SettingsTest, MissingCriteriaFileAsksForItsFolder)
{
    const auto criteria = folder / "criteria";
    std::filesystem::create_directory(criteria);
    WriteCriteria(criteria, "Criteria_7250.ini", "7250");
    WriteSettings("[RANGES_FILES]\r\n7250=Criteria_7250.ini\r\n");

    // Both replies are queued before Load because the dialogs open inside it: first the question,
    // then the folder choice.
    ScriptedDialogs().QueueAnswer(IDYES);
    ScriptedDialogs().QueueInput(criteria.string());
    TMmWizardSettings settings(program, settingsPath, Board(7250));
    ASSERT_TRUE(settings.Load(Board(7250)));
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Файл критериев не найден!\n\nЖелаете указать новое расположение?\n"
                             "При отказе работа мастера будет прекращена.");
    EXPECT_EQ(shown[0].caption, "Ошибка");
    EXPECT_EQ(shown[0].flags, unsigned{MB_YESNO | MB_ICONSTOP});
    EXPECT_EQ(shown[1].caption, "Выберите путь к файлам критериев:");

    // Save was not called: after a new folder is chosen, Load itself writes the settings,
    // including the defaults under GENERAL. The chosen path gains its separator on the way.
    EXPECT_EQ(Stored("RANGES_FILES", "criteriaFilesDirPath"), criteria.string() + "/");
    EXPECT_EQ(Stored("RANGES_FILES", "7250"), "Criteria_7250.ini");
    EXPECT_EQ(Stored("GENERAL", "databasesDirPath"), program);
    EXPECT_EQ(Stored("GENERAL", "saveAsArchive"), "true");
}

TEST_F(SettingsTest, UnsuitableCriteriaFileRefusedUnlessAnotherFolderIsGiven)
{
    // 7250 shares the default file name with 6230, but this file serves 6230 only.
    struct Case {
        std::vector<int> answers;
        bool chooseFolder;
        bool loaded;
        std::size_t messages;
    } cases[] = {
        {{IDNO}, false, false, 1},
        {{IDYES}, false, false, 2},       // the folder dialog cancelled
        {{IDYES, IDNO}, true, false, 3},  // the chosen folder holds the same unsuitable file
    };
    for (const Case& c : cases) {
        // Drops replies and records left from the previous case, which would otherwise shift the
        // message count. In the third case the count is question, folder dialog, then the question
        // again for the same file, which makes 3.
        ScriptedDialogs().Reset();
        for (int answer : c.answers)
            ScriptedDialogs().QueueAnswer(answer);
        if (c.chooseFolder)
            ScriptedDialogs().QueueInput(program);
        TMmWizardSettings settings(program, settingsPath, Board(7250));
        EXPECT_EQ(settings.Load(Board(7250)), c.loaded);
        const auto shown = ScriptedDialogs().TakeShown();
        ASSERT_EQ(shown.size(), c.messages);
        EXPECT_NE(shown[0].text.find("не подходит для текущей аппаратной версии"), std::string::npos);
    }
}

TEST_F(SettingsTest, UnknownBoardIsAnImpossibleState)
{
    // Construction stands outside the try block, so it must accept the unknown board; the
    // assertion is expected from Load.
    TMmWizardSettings settings(program, settingsPath, Board(1234));
    try {
        settings.Load(Board(1234));
        // FAIL returns from the test rather than throwing, so the handler below does not catch it.
        FAIL() << "no assertion";
    } catch (const AssertionFailure& failure) {
        // The reported expression and place are compared exactly, so a change to what this
        // assertion reports has to be repeated here.
        EXPECT_EQ(failure.Expression(), "false");
        EXPECT_EQ(failure.File(), "MeasureModuleWizard\\MmWizardSettings");
        EXPECT_EQ(failure.Line(), 256);
    }
}
