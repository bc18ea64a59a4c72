/*
 * Checks the wizard's two CSV databases from raw bytes up to a finished profile save.
 * DatabasesTest writes code page 1251 bytes into a temporary folder, loads them into a
 * TGridContainer and follows the table through the search for damage, the row selectors, the join
 * with a filter and the write back. ProfileTest builds on that fixture: its SetUp lays down both
 * files, and its Save runs SaveProfile over the members a test has just changed. Whole files are
 * compared byte for byte, so the constants at the top must keep the exact form the writer gives.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "MeasureModuleWizard/ConfigurationDatabases.h"
#include "MeasureModuleWizard/MmConfiguredParams.h"
#include "MeasureModuleWizard/PmConfiguredParams.h"
#include "MeasureModuleWizard/ProfileStore.h"
#include "MeasureModuleWizard/SensorData.h"
#include "WizardTestSupport.h"
#include "platform/Codepage.h"
#include "platform/TempFolder.h"

namespace {
// The conversion result is dereferenced unchecked, so the text must consist of characters that
// code page 1251 has.
std::string Cp1251(const std::string& utf8)
{
    return *Utf8ToCp1251(utf8);
}

// Ten columns and no line end after the last row. Saving gives that same form, so a test can write
// the expected file as this text plus a line break and the new row.
const std::string kPmFile = Cp1251(
    "Тип;Типоразмер;Исполнение;Описание;SensorDiameter;SensorMaxQm_t_h;SensorTmin;SensorTmax;MaxPressure;SensorType\r\n"
    "ВТ;25;Н;Нержавеющая сталь;25;12,500;-60,0;150,0;4,0;0\r\n"
    "ВТ;50;Н;Нержавеющая сталь;50;45,000;-60,0;150,0;4,0;1");

// Sixteen columns; the rows differ in typesize and modification: 25 with А, 25 with Б, 50 with А.
// The last filter id is "07" with its zero, which a reader that turned cells into numbers would
// lose.
const std::string kMmFile = Cp1251(
    "Тип;Типоразмер;Исполнение;Модификация;DriveMode;AmplitudeSetPoint;AGC_Kp;AGC_A3;FeedbackErrorDeltaMax;"
    "FeedbackErrorKi;FeedbackErrorMax;HardwareDelay;StartDriveFreq;MinSensorFrequency;MaxSensorFrequency;FilterId\r\n"
    "ВТ;25;Н;А;1;0,10000;2,500;0,250;0,00100;0,02000;0,50000;12,000;150,000;120,000;180,000;3\r\n"
    "ВТ;25;Н;Б;1;0,12000;2,500;0,250;0,00100;0,02000;0,50000;12,000;150,000;120,000;180,000;4\r\n"
    "ВТ;50;Н;А;1;0,10000;2,500;0,250;0,00100;0,02000;0,50000;12,000;100,000;80,000;130,000;07");

// Nineteen fields, of which the first is the id that the measuring-module rows name in their last
// column.
const std::string kFilterRow3 = "3;150;90;1;2;3;4;5;6;50;0,5;100;0,9;150;1;200;0,9;250;0,5";

class DatabasesTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptedDialogs().Reset(); }

    // Goes through a real file, so each table is parsed from bytes. The check is an EXPECT because
    // an ASSERT cannot stand in a function that returns a value.
    TGridContainer Load(const std::string& name, const std::string& bytes)
    {
        WriteBytes(folder / name, bytes);
        TGridContainer table;
        EXPECT_TRUE(LoadTableFromCsvFile(table, folder / name));
        return table;
    }

    TempFolder folder;
};
} // namespace

TEST_F(DatabasesTest, SavingALoadedTableGivesTheSameBytes)
{
    for (const std::string& bytes : {kPmFile, kMmFile}) {
        TGridContainer table = Load("db.csv", bytes);
        ASSERT_TRUE(SaveTableToCsvFile(table, folder / "copy.csv"));
        // Holds because cells stay texts: "12,500" and "07" come back with their zeros.
        EXPECT_EQ(ReadBytes(folder / "copy.csv"), bytes);
    }
    // A line end after the last line reads the same and is not written back.
    TGridContainer table = Load("db.csv", kPmFile + "\r\n");
    EXPECT_EQ(table.GetRecordsCount(), 2u);
    ASSERT_TRUE(SaveTableToCsvFile(table, folder / "copy.csv"));
    EXPECT_EQ(ReadBytes(folder / "copy.csv"), kPmFile);
}

TEST_F(DatabasesTest, DamagedRowsAndEmptyLinesAreFound)
{
    TGridContainer pm = Load("pm.csv", kPmFile);
    // -1 means that no row is damaged; otherwise the result is the index of the first bad record,
    // counted from 0 without the header.
    EXPECT_EQ(FindDamagedRow(pm, PmFieldsCount), -1);
    // The file holds code page 1251 and the literal is UTF-8, so loading must have converted the
    // cell.
    EXPECT_EQ(pm.GetRecord(0).GetField(PmDescription), "Нержавеющая сталь");

    // The first record has all ten fields, the second stops after seven, hence index 1.
    TGridContainer damaged = Load("bad.csv", Cp1251("h\r\nВТ;25;Н;Д;25;12,5;-60;150;4;0\r\nВТ;25;Н;Д;25;12,5;-60\r\n"));
    EXPECT_EQ(FindDamagedRow(damaged, PmFieldsCount), 1);

    // An empty line inside the file becomes a record with one field. It keeps its place in the
    // count, so the row found at index 1 is the gap itself.
    TGridContainer withEmptyLine = Load("gap.csv", "h\r\n1;2\r\n\r\n3;4");
    ASSERT_EQ(withEmptyLine.GetRecordsCount(), 3u);
    EXPECT_EQ(withEmptyLine.GetRecord(1).GetFieldsCount(), 1u);
    EXPECT_EQ(FindDamagedRow(withEmptyLine, 2), 1);

    // An empty file loads successfully and has nothing to damage, unlike the missing file below,
    // which is a failed load.
    TGridContainer empty = Load("empty.csv", "");
    EXPECT_EQ(empty.GetRecordsCount(), 0u);
    EXPECT_EQ(FindDamagedRow(empty, PmFieldsCount), -1);

    TGridContainer missing;
    missing.AddRecord(Row({"old"}));
    EXPECT_FALSE(LoadTableFromCsvFile(missing, folder / "none.csv"));
}

TEST_F(DatabasesTest, SelectorsNarrowAndJoinGivesTheFullConfiguration)
{
    TGridContainer mm = Load("mm.csv", kMmFile);
    TGridContainer filters = Load("filters.csv", "h\r\n" + kFilterRow3 + "\r\n7;300;200;1;1;1;1;1;1;0;0;0;0;0;0;0;0;0;0");

    // The selectors strike rows out of the table they are given, so they work on a copy. The three
    // rows stay three for the manufacturer, become two for typesize 25, stay two for the
    // configuration and end as one for modification А.
    TGridContainer chosen = mm;
    ASSERT_TRUE(SelectRowsByManufacturer(chosen, "ВТ"));
    ASSERT_TRUE(SelectRowsByTypesize(chosen, "25"));
    ASSERT_TRUE(SelectRowsByConfiguration(chosen, "Н"));
    ASSERT_TRUE(SelectRowsByModification(chosen, "А"));
    ASSERT_EQ(chosen.GetRecordsCount(), 1u);
    EXPECT_EQ(chosen.GetHeader(), mm.GetHeader());

    TGridContainer filter = filters;
    ASSERT_TRUE(SelectRowsByFilterId(filter, chosen.GetRecord(0).GetField(MmFilterId)));
    // The id both rows share is kept once: 16 + 19 - 1 = 34 fields. Field 15 is the id, 16 the
    // filter's second field and 33 its last.
    const TGridRecord joined = JoinRecords(chosen.GetRecord(0), filter.GetRecord(0));
    ASSERT_EQ(joined.GetFieldsCount(), kJoinedMmConfigFieldsCount);
    EXPECT_EQ(joined.GetField(15), "3");
    EXPECT_EQ(joined.GetField(16), "150");
    EXPECT_EQ(joined.GetField(33), "0,5");

    tMmConfiguredParams record;
    EXPECT_TRUE(record.ReadFromRecord(joined));
    EXPECT_EQ(record.FilterMaxFrequency.value, 150.0f);

    // Texts compare byte for byte: "07" is not "7".
    TGridContainer byText = filters;
    EXPECT_FALSE(SelectRowsByFilterId(byText, "07"));
    // When nothing matches, the selector returns false and leaves the table without records but
    // with its header. Selecting again in that empty table is just another false.
    TGridContainer none = mm;
    EXPECT_FALSE(SelectRowsByManufacturer(none, "Нет"));
    EXPECT_EQ(none.GetRecordsCount(), 0u);
    EXPECT_EQ(none.GetHeader(), mm.GetHeader());
    EXPECT_FALSE(SelectRowsByTypesize(none, "25"));

    // A row too short for the column does not match, and nothing throws.
    TGridContainer ragged = mm;
    ragged.AddRecord(Row({"ВТ"}));
    EXPECT_TRUE(SelectRowsByTypesize(ragged, "50"));
    EXPECT_EQ(ragged.GetRecordsCount(), 1u);
}

TEST_F(DatabasesTest, ComposedRowsShareTheKeyAndDifferInColumnThree)
{
    tSensorData data;
    data.manufacturer.value = "ВТ";
    data.typesize.value = "25";
    data.configuration.value = "Н";
    data.description.value = "Описание";
    data.modification.value = "В";
    tPmConfiguredParams pm;
    tMmConfiguredParams mm;

    // Both rows come from the same sensor data: fields 0 to 2 are the common key, while field 3 is
    // the description in one and the modification in the other.
    const TGridRecord pmRow = ComposePmConfigurationRecord(data, pm);
    const TGridRecord mmRow = ComposeMmConfigurationRecord(data, mm);
    ASSERT_EQ(pmRow.GetFieldsCount(), unsigned{PmFieldsCount});
    ASSERT_EQ(mmRow.GetFieldsCount(), unsigned{MmFieldsCount});
    EXPECT_EQ(pmRow.GetField(3), "Описание");
    EXPECT_EQ(mmRow.GetField(3), "В");
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_EQ(pmRow.GetField(i), mmRow.GetField(i));

    TGridContainer pmTable = Load("pm.csv", kPmFile);
    TGridContainer mmTable = Load("mm.csv", kMmFile);
    // Found although the description and the numbers differ from the stored row: the identity here
    // is manufacturer, typesize and configuration. The measuring-module row also counts its
    // modification, so В is new and А is known.
    EXPECT_TRUE(PmConfigurationRecordExists(pmTable, pmRow));
    EXPECT_FALSE(MmConfigurationRecordExists(mmTable, mmRow));
    data.modification.value = "А";
    EXPECT_TRUE(MmConfigurationRecordExists(mmTable, ComposeMmConfigurationRecord(data, mm)));
}

TEST_F(DatabasesTest, CellsThatWouldNotReadBackAreRefusedAndTheFileKept)
{
    WriteBytes(folder / "pm.csv", kPmFile);
    TGridContainer table = Load("pm.csv", kPmFile);
    // A separator or a line feed would split the cell on the next load, and the four-byte UTF-8
    // character at the end of the third text has no code in page 1251.
    for (const char* bad : {"a;b", "two\nlines", "\xE2\x82\xAC\xF0\x9F\x98\x80"}) {
        TGridContainer changed = table;
        changed.AddRecord(Row({bad}));
        EXPECT_FALSE(SaveTableToCsvFile(changed, folder / "pm.csv")) << bad;
        // The refusal must come before the existing file is touched.
        EXPECT_EQ(ReadBytes(folder / "pm.csv"), kPmFile);
    }
}

namespace {
// Starts each test from an identity that neither file holds, ВТ;80;Н;А. The tests change single
// members to reach the other outcomes.
class ProfileTest : public DatabasesTest {
protected:
    void SetUp() override
    {
        DatabasesTest::SetUp();
        WriteBytes(folder / "pm.csv", kPmFile);
        WriteBytes(folder / "mm.csv", kMmFile);
        data.manufacturer.value = "ВТ";
        data.typesize.value = "80";
        data.configuration.value = "Н";
        data.description.value = "Новое";
        data.modification.value = "А";
    }
    ProfileSaveResult Save() { return SaveProfile(folder / "pm.csv", folder / "mm.csv", data, pm, mm); }

    tSensorData data;
    tPmConfiguredParams pm;
    tMmConfiguredParams mm;
};
} // namespace

TEST_F(ProfileTest, NewIdentityGoesIntoBothFiles)
{
    ASSERT_EQ(Save(), ProfileSaveResult::Saved);
    // The old bytes stay as they were and the row follows a line break, with no line end after it.
    // Parameters nobody set are written as zeros with the decimals of their column.
    EXPECT_EQ(ReadBytes(folder / "pm.csv"), kPmFile + Cp1251("\r\nВТ;80;Н;Новое;0;0,000;0,0;0,0;0,0;0"));
    EXPECT_EQ(ReadBytes(folder / "mm.csv"),
              kMmFile + Cp1251("\r\nВТ;80;Н;А;0;0,00000;0,000;0,000;0,00000;0,00000;0,00000;0,000;0,000;0,000;0,000;0"));
}

TEST_F(ProfileTest, NewModificationAddsOnlyTheMeasuringModuleRow)
{
    // ВТ;25;Н is already in the processor-module file, so that file must not get a second row for
    // it; the new modification makes the fourth row of the other one.
    data.typesize.value = "25";
    data.modification.value = "В";
    ASSERT_EQ(Save(), ProfileSaveResult::Saved);
    EXPECT_EQ(ReadBytes(folder / "pm.csv"), kPmFile);
    TGridContainer mmTable;
    ASSERT_TRUE(LoadTableFromCsvFile(mmTable, folder / "mm.csv"));
    EXPECT_EQ(mmTable.GetRecordsCount(), 4u);
}

TEST_F(ProfileTest, ExistingIdentityWritesNothing)
{
    data.typesize.value = "50"; // ВТ;50;Н;А exists in the measuring-module database
    EXPECT_EQ(Save(), ProfileSaveResult::AlreadyExists);
    EXPECT_EQ(ReadBytes(folder / "pm.csv"), kPmFile);
    EXPECT_EQ(ReadBytes(folder / "mm.csv"), kMmFile);
}

TEST_F(ProfileTest, UnreadableDatabaseWritesNothing)
{
    std::filesystem::remove(folder / "mm.csv");
    // Both databases must be readable before either is written, otherwise the processor-module
    // file would gain a row without its partner.
    EXPECT_EQ(Save(), ProfileSaveResult::ReadFailed);
    EXPECT_EQ(ReadBytes(folder / "pm.csv"), kPmFile);
    // The processor-module file given in place of the other opens well, but its rows have 10
    // fields instead of 16, and that too counts as a failed read.
    EXPECT_EQ(SaveProfile(folder / "pm.csv", folder / "pm.csv", data, pm, mm), ProfileSaveResult::ReadFailed);
    EXPECT_EQ(ReadBytes(folder / "pm.csv"), kPmFile);
}

TEST_F(ProfileTest, SecondFileFailingTakesTheFirstBack)
{
    // A modification the measuring-module file cannot hold: the processor-module
    // row is written first and must be taken back.
    data.modification.value = "a;b";
    EXPECT_EQ(Save(), ProfileSaveResult::WriteFailed);
    EXPECT_EQ(ReadBytes(folder / "pm.csv"), kPmFile);
    EXPECT_EQ(ReadBytes(folder / "mm.csv"), kMmFile);
}

TEST_F(ProfileTest, TwoSavesOneAfterTheOtherKeepBothProfiles)
{
    ASSERT_EQ(Save(), ProfileSaveResult::Saved);
    data.typesize.value = "100";
    ASSERT_EQ(Save(), ProfileSaveResult::Saved);
    TGridContainer pmTable, mmTable;
    ASSERT_TRUE(LoadTableFromCsvFile(pmTable, folder / "pm.csv"));
    ASSERT_TRUE(LoadTableFromCsvFile(mmTable, folder / "mm.csv"));
    // Two new typesizes, 80 and 100, make 2 + 2 and 3 + 2 rows. The damage search shows that the
    // second row began on a line of its own.
    EXPECT_EQ(pmTable.GetRecordsCount(), 4u);
    EXPECT_EQ(mmTable.GetRecordsCount(), 5u);
    EXPECT_EQ(FindDamagedRow(pmTable, PmFieldsCount), -1);
    EXPECT_EQ(FindDamagedRow(mmTable, MmFieldsCount), -1);
}

TEST_F(ProfileTest, TwoRunningCopiesLoseNoProfile)
{
    constexpr int kSaves = 25;
    // The prefix keeps the typesizes of the two processes apart, "child0" from "parent0"; equal
    // ones would end in AlreadyExists.
    auto saveMany = [&](const std::string& prefix) {
        bool allSaved = true;
        for (int i = 0; i < kSaves; ++i) {
            data.typesize.value = prefix + std::to_string(i);
            // Save stands left of the &&, so it runs in each round, even after an earlier one
            // failed.
            allSaved = Save() == ProfileSaveResult::Saved && allSaved;
        }
        return allSaved;
    };
    // The child gets its own copy of the fixture's members but works on the same two files.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    // _exit ends the child without destructors or exit handlers, so the fixture and the rest of
    // the test run stay with the parent. The exit code carries the child's result.
    if (child == 0)
        ::_exit(saveMany("child") ? 0 : 1);
    const bool parentSaved = saveMany("parent");
    int status = 0;
    // The files are read after the child has ended, or rows still being written would be missed.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(parentSaved);

    TGridContainer pmTable, mmTable;
    ASSERT_TRUE(LoadTableFromCsvFile(pmTable, folder / "pm.csv"));
    ASSERT_TRUE(LoadTableFromCsvFile(mmTable, folder / "mm.csv"));
    // Each process adds 25 rows: 2 + 50 = 52 and 3 + 50 = 53. If one wrote back a table it had
    // read before the other's save, that save would be lost and the count fall short.
    EXPECT_EQ(pmTable.GetRecordsCount(), 2u + 2 * kSaves);
    EXPECT_EQ(mmTable.GetRecordsCount(), 3u + 2 * kSaves);
}
