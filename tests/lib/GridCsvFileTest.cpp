/*
 * Pins TGridCsvFile, which loads and saves whole tables under stricter rules than the plain reader
 * and writer. Rows must have as many cells as the header, cells are limited in length, an empty
 * line ends the table and a trailing separator adds no cell. Load keeps the rows read before a bad
 * line, whereas Save refuses the whole table and leaves the existing file alone. The two are tied
 * together: Save has to turn down tables that Load would give back differently.
 */
#include <gtest/gtest.h>

#include "lib/GridCsvFile.h"
#include "platform/TempFolder.h"
#include "lib/GridTestText.h"

namespace {
// With loads false, rows holds what was read before the failure, so a refused file may still leave
// rows behind. An empty header here means that the header is not checked.
struct LoadCase {
    const char* name;
    std::string bytes;
    bool loads;
    Cells header;
    Rows rows;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// The two sides of the length limit: 98 characters still load, 99 fail.
const std::string k98(98, 'x');
const std::string k99(99, 'x');

// In the case with a cell less, "1;2;3" is kept, "1;2" stops the load and "4;5;6" is never
// reached. A line that fails at its last cell leaves no partial row. The bytes EF BB BF count as
// three Windows-1251 characters, so the first header cell becomes "п»їName" and no byte-order mark
// is skipped.
const LoadCase kLoadCases[] = {
    {"HeaderAndRows", "Name;K\r\nA;1,25\r\nB;0,5\r\n", true, {"Name", "K"}, {{"A", "1,25"}, {"B", "0,5"}}},
    {"LastLineWithoutLineEnd", "a;b\n1;2", true, {"a", "b"}, {{"1", "2"}}},
    {"TrailingSeparatorGivesNoCell", "a;b\nx;y;\n", true, {"a", "b"}, {{"x", "y"}}},
    {"EmptyMiddleCell", "a;b;c\nx;;z\n", true, {"a", "b", "c"}, {{"x", "", "z"}}},
    {"EmptyLineEndsTheTable", "a\n1\n2\n\n3\n", true, {"a"}, {{"1"}, {"2"}}},
    {"CrLfEmptyLineEndsTheTable", "a\r\n1\r\n\r\n3\r\n", true, {"a"}, {{"1"}}},
    {"CrOnlyLineEnds", "Name;K\rA;1,25\rB;0,5\r", true, {"Name", "K"}, {{"A", "1,25"}, {"B", "0,5"}}},
    {"CrOnlyEmptyLineEndsTheTable", "a\r1\r\r3\r", true, {"a"}, {{"1"}}},
    {"CtrlZEndsTheText", "a\r\n1\r\n\x1A", true, {"a"}, {{"1"}}},
    {"Windows1251IsDecoded", "\xC8\xEC\xFF\n\xC4\n", true, {"Имя"}, {{"Д"}}},
    {"MarkBytesOfAWindows1251FileAreText", "\xEF\xBB\xBFName;\xC8\r\n1;2\r\n", true, {"п»їName", "И"}, {{"1", "2"}}},
    {"CellOf98CharactersIsKept", "a;b\n" + k98 + ";" + k98 + "\n", true, {"a", "b"}, {{k98, k98}}},
    {"RowWithACellLessFails", "a;b;c\n1;2;3\n1;2\n4;5;6\n", false, {"a", "b", "c"}, {{"1", "2", "3"}}},
    {"RowWithACellMoreFails", "a\n1;2\n", false, {"a"}, {}},
    {"CellOf99CharactersFails", "a;b\n1;2\n" + k99 + ";x\n", false, {"a", "b"}, {{"1", "2"}}},
    {"LastCellOf99CharactersFails", "a;b\nx;" + k99 + "\n", false, {"a", "b"}, {}},
    {"OverlongHeaderCellFails", k99 + ";b\n", false, {}, {}},
    {"EmptyFileHasNoHeader", "", false, {}, {}},
    {"EmptyFirstLineIsNoHeader", "\na;b\n", false, {}, {}},
};

class GridCsvLoad : public testing::TestWithParam<LoadCase> {};
} // namespace

TEST_P(GridCsvLoad, LoadsOrRefusesTheFile)
{
    const LoadCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "t.csv", c.bytes);
    // The old row must vanish even when loading fails, since the rows are compared in both
    // outcomes.
    TGridContainer table = MakeTable({"old"}, {{"old"}});
    TGridCsvFile file;
    EXPECT_EQ(file.Load(&table, folder / "t.csv"), c.loads);
    // Cases whose header line is itself refused say nothing about the header left in the table.
    if (!c.header.empty()) {
        EXPECT_EQ(ToCells(table.GetHeader()), c.header);
    }
    EXPECT_EQ(RowsOf(table), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridCsvLoad, testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GridCsvFile, MissingFileOrNullTableFails)
{
    TempFolder folder;
    TGridCsvFile file;
    TGridContainer table;
    EXPECT_FALSE(file.Load(&table, folder / "missing.csv"));
    EXPECT_FALSE(file.Load(nullptr, folder / "missing.csv"));
    // A null table must be turned down before a file is created, which the check below confirms.
    EXPECT_FALSE(file.Save(nullptr, folder / "t.csv"));
    EXPECT_FALSE(std::filesystem::exists(folder / "t.csv"));
}

TEST(GridCsvFile, SaveEndsEveryLineWithCrLfAndLoadsBack)
{
    TempFolder folder;
    // The second row starts with an empty cell. That is allowed because the separator after it
    // keeps its place; an empty last cell would be refused.
    const TGridContainer table = MakeTable({"Амплитуда", "Задержка"}, {{"0,5", "12"}, {"", "1"}});
    TGridCsvFile file;
    ASSERT_TRUE(file.Save(table, folder / "t.csv"));
    // The last row also ends with CR LF, unlike the output of WriteGridContainer, which puts line
    // ends only between lines.
    EXPECT_EQ(ReadBytes(folder / "t.csv"),
              "\xC0\xEC\xEF\xEB\xE8\xF2\xF3\xE4\xE0;\xC7\xE0\xE4\xE5\xF0\xE6\xEA\xE0\r\n0,5;12\r\n;1\r\n");
    TGridContainer back;
    ASSERT_TRUE(file.Load(&back, folder / "t.csv"));
    EXPECT_EQ(back, table);
}

// Whatever Save accepts, Load gives back cell for cell, also where the bytes
// on disk would suggest another reading: "С°" in Windows-1251 is valid UTF-8,
// and "п»ї" is the UTF-8 byte-order mark.
TEST(GridCsvFile, WhatSaveWritesLoadReadsBack)
{
    const std::string k98(98, 'x');
    // "С°" is stored as the bytes D1 B0, which UTF-8 would read as a single other letter, so Load
    // must not guess the encoding from the bytes. For the table whose only header cell is "п»ї",
    // skipping a mark would leave an empty first line, and Load would fail.
    const TGridContainer tables[] = {
        MakeTable({"a", "b", "c"}, {{"", "", "z"}, {"x", "", "y"}}),
        MakeTable({"a"}, {{"1"}, {"2"}}),
        MakeTable({"t"}, {{"С°"}, {"15 С°"}}),
        MakeTable({"п»їName", "K"}, {{"A", "1,25"}}),
        MakeTable({"п»ї"}, {}),
        MakeTable({k98, "b"}, {{"1", k98}}),
    };
    TempFolder folder;
    TGridCsvFile file;
    for (const TGridContainer& table : tables) {
        // The distance from the start of the array is the table's index, so the files are t0.csv,
        // t1.csv and so on, and no table can be read from another's file.
        const auto name = folder / ("t" + std::to_string(&table - tables) + ".csv");
        ASSERT_TRUE(file.Save(table, name)) << testing::PrintToString(table.GetHeader()[0]);
        TGridContainer back;
        ASSERT_TRUE(file.Load(&back, name)) << testing::PrintToString(table.GetHeader()[0]);
        EXPECT_EQ(back, table);
    }
}

// Tables the line form cannot hold are refused, and the file stays as it was.
TEST(GridCsvFile, SaveRefusesWhatLoadWouldReadOtherwise)
{
    // Each reason follows from a loading rule. The row {"1", ""} would become "1;", which loads as
    // one cell under a two-column header. In the one-column table the empty second row would
    // become an empty line, and "3" would be lost.
    const struct {
        const char* why;
        TGridContainer table;
    } cases[] = {
        {"an empty last cell is lost with the trailing ';'", MakeTable({"a", "b"}, {{"1", "2"}, {"1", ""}})},
        {"an empty one-column row ends the table", MakeTable({"a"}, {{"1"}, {""}, {"3"}})},
        {"an empty last header cell", MakeTable({"a", ""}, {})},
        {"no header", MakeTable({}, {})},
        {"a row shorter than the header", MakeTable({"a", "b"}, {{"1"}})},
        {"a row longer than the header", MakeTable({"a"}, {{"1", "2"}})},
        {"a row without cells", MakeTable({"a"}, {{}})},
        {"a cell over the limit", MakeTable({"a"}, {{std::string(99, 'x')}})},
        {"a Ctrl-Z ends the file", MakeTable({"a"}, {{"x\x1Ay"}})},
    };
    TempFolder folder;
    WriteBytes(folder / "t.csv", "old");
    TGridCsvFile file;
    // The cases share one target, so the old content has to survive all the refusals in turn.
    for (const auto& c : cases) {
        EXPECT_FALSE(file.Save(c.table, folder / "t.csv")) << c.why;
        EXPECT_EQ(ReadBytes(folder / "t.csv"), "old") << c.why;
    }
}

TEST(GridCsvFile, SaveOfATableWithoutRowsWritesTheHeaderLine)
{
    TempFolder folder;
    TGridCsvFile file;
    ASSERT_TRUE(file.Save(MakeTable({"a", "b"}, {}), folder / "t.csv"));
    EXPECT_EQ(ReadBytes(folder / "t.csv"), "a;b\r\n");
}

TEST(GridCsvFile, AFailedSaveLeavesTheOldFile)
{
    TempFolder folder;
    WriteBytes(folder / "t.csv", "old");
    TGridCsvFile file;
    // Both tables have a valid shape, and it is the cell text that cannot be stored: one contains
    // the separator, the other a character that Windows-1251 lacks.
    EXPECT_FALSE(file.Save(MakeTable({"a"}, {{"x;y"}}), folder / "t.csv"));
    EXPECT_FALSE(file.Save(MakeTable({"a"}, {{"✓"}}), folder / "t.csv"));
    EXPECT_EQ(ReadBytes(folder / "t.csv"), "old");
    EXPECT_FALSE(file.Save(MakeTable({"a"}, {}), folder / "no-such-folder" / "t.csv"));
}
