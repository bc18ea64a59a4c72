/*
 * Checks how TJournal formats, filters and stores its lines. Each fixture test writes through a
 * journal whose clock is a plain variable and whose list is an in-memory sink, then compares the
 * file's bytes and the collected lines. The fixture attaches the sink but neither opens a file nor
 * sets a level, so tests do that themselves and can also check the state before it. Error boxes
 * are caught by the scripted dialogs, reset for every fixture test. The last two tests work
 * without the fixture: one drives the program-wide journal, the other writes from a second thread.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/ProgramDir.h"
#include "platform/TempFolder.h"
#include "support/ScriptedDialogs.h"

namespace {
// One-digit month, hour, minute and second show the zero padding in "2022_01_13.txt" and
// "09:05:07".
const DateTime kMorning{2022, 1, 13, 9, 5, 7, 0};
// Ends in a line feed, so a failed line reaches the sink as one string that holds two lines of
// text.
const char kPrefix[] = "[ошибка записи в файл журнала следующей записи]\n";

class ListSink : public IJournalSink {
public:
    void ShowLine(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

class JournalTest : public testing::Test {
protected:
    // The lambda reads the member at each call, so a test moves time by assigning to now.
    JournalTest() : journal([this] { return now; }) { journal.SetSink(&list); ScriptedDialogs().Reset(); }

    std::filesystem::path TodaysFile() const { return folder / "Logs" / "2022_01_13.txt"; }

    TempFolder folder;
    DateTime now = kMorning;
    ListSink list;
    // Declared last, so it is destroyed first, while the clock, the sink and the folder it refers
    // to still exist.
    TJournal journal;
};
} // namespace

TEST_F(JournalTest, WritesTheLineInWindows1251WithCrLf)
{
    ASSERT_TRUE(journal.Open(folder.Path()));
    journal.SetLevel(2);
    journal.Write("Нет ответа от расходомера", 1);
    EXPECT_EQ(ReadBytes(TodaysFile()),
              "09:05:07 --> [err] \xCD\xE5\xF2 \xEE\xF2\xE2\xE5\xF2\xE0 \xEE\xF2 "
              "\xF0\xE0\xF1\xF5\xEE\xE4\xEE\xEC\xE5\xF0\xE0\r\n");
    // The list gets the UTF-8 text without the CR LF that the file line carries.
    EXPECT_EQ(list.lines, std::vector<std::string>{"09:05:07 --> [err] Нет ответа от расходомера"});
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty());
}

TEST(JournalLine, TagsEveryKindButTwoAsAnError)
{
    // Zero, negative and unknown kinds such as 7 take the error tag too.
    const std::pair<int, const char*> kinds[] = {{2, "[inf] "}, {1, "[err] "}, {7, "[err] "}, {0, "[err] "}, {-5, "[err] "}};
    for (const auto& [kind, tag] : kinds)
        EXPECT_EQ(TJournal::FormatLine({2022, 1, 13, 23, 59, 0, 0}, "x", kind), std::string("23:59:00 --> ") + tag + "x")
            << kind;
}

// Which kinds reach the list at which level; the file gets every line.
TEST_F(JournalTest, LevelFiltersTheListOnly)
{
    struct Case {
        int level, kind;
        bool listed;
    };
    // A line is listed when its kind is not above the level: kind 2 is held back at level 1, kind
    // -5 passes at level 0. Kind 7 is held back at level 1 although it is tagged as an error.
    const Case cases[] = {{2, 2, true}, {2, 1, true}, {1, 2, false}, {1, 1, true}, {0, 2, false},
                          {0, 1, false}, {0, 0, true}, {1, 7, false}, {0, -5, true}};
    ASSERT_TRUE(journal.Open(folder.Path()));
    std::size_t fileLines = 0;
    for (const auto& c : cases) {
        list.lines.clear();
        journal.SetLevel(c.level);
        journal.Write("t", c.kind);
        EXPECT_EQ(list.lines.size(), c.listed ? 1u : 0u) << "level " << c.level << " kind " << c.kind;
        ++fileLines;
    }
    const std::string bytes = ReadBytes(TodaysFile());
    EXPECT_EQ(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')), fileLines);
}

TEST_F(JournalTest, WithoutAFileLinesStillReachTheList)
{
    journal.SetLevel(2);
    journal.Write("a", 2);
    EXPECT_EQ(list.lines, std::vector<std::string>{"09:05:07 --> [inf] a"});
    // Writing alone must leave nothing on disk; the folder comes with Open.
    EXPECT_FALSE(std::filesystem::exists(folder / "Logs"));
}

TEST_F(JournalTest, BeforeTheLevelIsSetOnlyKindZeroOrLessIsListed)
{
    // An unset level behaves as 0, which holds back kinds 1 and 2.
    journal.Write("a", 1);
    journal.Write("b", 2);
    journal.Write("c", 0);
    EXPECT_EQ(list.lines, std::vector<std::string>{"09:05:07 --> [err] c"});
}

TEST_F(JournalTest, AppendsToTodaysExistingFileAndKeepsItAfterMidnight)
{
    std::filesystem::create_directory(folder / "Logs");
    WriteBytes(TodaysFile(), "earlier\r\n");
    ASSERT_TRUE(journal.Open(folder.Path()));
    // The file name is settled by the clock at Open, the stamp by the clock at each write. The
    // line of 00:00:01 on the 14th therefore lands in the file of the 13th.
    now = {2022, 1, 14, 0, 0, 1, 0};
    journal.Write("after midnight", 2);
    EXPECT_EQ(ReadBytes(TodaysFile()), "earlier\r\n00:00:01 --> [inf] after midnight\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "Logs" / "2022_01_14.txt"));
}

TEST_F(JournalTest, ATextEndingInCrLfGivesAnEmptyLineAfterIt)
{
    ASSERT_TRUE(journal.Open(folder.Path()));
    // The journal adds its own line end without stripping the one in the text, hence two CR LF
    // pairs.
    journal.Write("bye\r\n", 2);
    EXPECT_EQ(ReadBytes(TodaysFile()), "09:05:07 --> [inf] bye\r\n\r\n");
}

TEST_F(JournalTest, AFailedWriteIsListedWithThePrefixAtEveryLevel)
{
    std::filesystem::create_directory(folder / "Logs");
    // On Linux /dev/full can be opened but refuses every write with "no space", so Open succeeds
    // and only Write fails.
    std::filesystem::create_symlink("/dev/full", TodaysFile());
    ASSERT_TRUE(journal.Open(folder.Path()));
    journal.SetLevel(0);
    journal.Write("lost", 2);
    EXPECT_EQ(list.lines, std::vector<std::string>{kPrefix + std::string("09:05:07 --> [inf] lost")});
}

TEST_F(JournalTest, ATextWindows1251LacksIsWrittenWithReplacementAndFlagged)
{
    ASSERT_TRUE(journal.Open(folder.Path()));
    journal.SetLevel(0);
    // The euro sign exists in Windows-1251 as 0x88. The check mark does not, and 0xFF is never
    // valid in UTF-8, so each of these becomes one question mark.
    journal.Write("5 € ✓, \xFF!", 2);
    EXPECT_EQ(ReadBytes(TodaysFile()), "09:05:07 --> [inf] 5 \x88 ?, ?!\r\n");
    // The list keeps the text as it was given, stray byte included.
    EXPECT_EQ(list.lines, std::vector<std::string>{kPrefix + std::string("09:05:07 --> [inf] 5 € ✓, \xFF!")});
    list.lines.clear();
    // Level 0 holds back kind 2, so this line would show up in the list only if it had failed as
    // well.
    journal.Write("next", 2);
    EXPECT_TRUE(list.lines.empty()) << "the next line tries the file again";
}

TEST_F(JournalTest, AFolderThatCannotBeMadeShowsTheSystemError)
{
    // Open makes "Logs" but not its parent; with "missing" absent the system answers ENOENT.
    ASSERT_FALSE(journal.Open(folder / "missing"));
    EXPECT_FALSE(journal.IsOpen());
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "GetLastError");
    EXPECT_EQ(shown[0].text, std::generic_category().message(ENOENT));
    EXPECT_EQ(shown[0].flags, MB_OK | MB_ICONINFORMATION);
    journal.SetLevel(2);
    journal.Write("still listed", 2);
    EXPECT_EQ(list.lines.size(), 1u);
}

TEST_F(JournalTest, AFileThatCannotBeOpenedIsJournalledToTheList)
{
    std::filesystem::create_directories(TodaysFile()); // a folder where the file should be
    journal.SetLevel(1);
    ASSERT_FALSE(journal.Open(folder.Path()));
    // One failure is reported twice, in a box and as an error line naming the path. No file is
    // open, so that line can reach only the list.
    EXPECT_EQ(ScriptedDialogs().TakeShown().size(), 1u);
    EXPECT_EQ(list.lines,
              std::vector<std::string>{"09:05:07 --> [err] Ошибка при создании файла журнала " + TodaysFile().string()});
}

TEST(ProgramJournal, OpensUnderTheProgramFolderAndClosesOnShutdown)
{
    TempFolder folder;
    // Must come before OpenLogFile, which takes its folder from here.
    SetProgramFolder(folder.Path());
    ListSink list;
    Journal().SetSink(&list);
    Journal().SetLevel(2);
    OpenLogFile();
    ASSERT_TRUE(Journal().IsOpen());
    EXPECT_EQ(Journal().FileName().parent_path(), folder / "Logs");
    WriteToLog("closing", LogInfo);
    CloseLogFile();
    EXPECT_FALSE(Journal().IsOpen());
    // The file name has to outlive the closing, since the path is asked for again here.
    const std::string bytes = ReadBytes(Journal().FileName());
    EXPECT_TRUE(bytes.ends_with(" --> [inf] closing\r\n")) << bytes;
    EXPECT_EQ(list.lines.size(), 1u);
    // The program-wide journal outlives this test while the sink is a local, so it must be
    // detached before the sink goes.
    Journal().SetSink(nullptr);
    SetProgramFolder({});
}

// The list is a widget: a line from another thread is a fault a debug build stops at.
TEST(JournalThreadDeathTest, ALineFromAnotherThreadIsStopped)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is in debug builds only";
#else
    // This style runs the test binary afresh for the child instead of only forking, which suits a
    // body that starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TJournal journal([] { return kMorning; });
            std::thread([&] { journal.Write("x", LogInfo); }).join();
        },
        "main thread only");
#endif
}
