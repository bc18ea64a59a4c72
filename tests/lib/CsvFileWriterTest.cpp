/*
 * Pins the bytes the CSV writer produces and the moment they replace the file at the target path.
 * Whole tables go through WriteGridContainer, while other tests call the writer's field methods
 * directly. Output becomes visible under the target name when the writer closes, by Close or by
 * its destructor, so tests end the writer's scope or call Close before they read the new bytes. A
 * failed write sticks to the writer, and the old file then stays as it was.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "lib/CsvFileReader.h"
#include "lib/CsvFileWriter.h"
#include "lib/GridIo.h"
#include "platform/TempFolder.h"
#include "lib/GridTestText.h"

namespace {
// With withHeader false the header text must not show up in the expected bytes, which is why that
// case names its header "ignored".
struct WriteCase {
    const char* name;
    Cells header;
    Rows rows;
    bool withHeader;
    std::string bytes;
};

void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

// CR LF stands between lines and not after the last one, so a header without rows is just
// "Name;K". Rows are not padded or cut to the header's length: a one-column header may be followed
// by "x;;z".
const WriteCase kWriteCases[] = {
    {"HeaderWithoutRowsHasNoLineEnd", {"Name", "K"}, {}, true, "Name;K"},
    {"LineEndsBetweenLinesOnly", {"Name", "K", "Offset"}, {{"Sensor A", "1,25", "0"}, {"Sensor B", "0,5", "-3"}}, true,
     "Name;K;Offset\r\nSensor A;1,25;0\r\nSensor B;0,5;-3"},
    {"WithoutHeaderTheFirstRowStartsTheFile", {"ignored"}, {{"1"}, {"2", "3"}}, false, "1\r\n2;3"},
    {"RowsKeepTheirOwnLengths", {"a"}, {{"x", "", "z"}}, true, "a\r\nx;;z"},
    {"TextIsWindows1251", {"Имя"}, {{"Датчик"}}, true, "\xC8\xEC\xFF\r\n\xC4\xE0\xF2\xF7\xE8\xEA"},
};

class CsvWrite : public testing::TestWithParam<WriteCase> {};
} // namespace

TEST_P(CsvWrite, WritesTheBytesOfTheFile)
{
    const WriteCase& c = GetParam();
    TempFolder folder;
    {
        // The inner scope ends the writer before the bytes are read. Close is called explicitly
        // because its result can be checked, which a destructor does not allow.
        TCsvFileWriter writer(folder / "t.csv");
        ASSERT_TRUE(WriteGridContainer(MakeTable(c.header, c.rows), &writer, c.withHeader));
        ASSERT_TRUE(writer.Close());
    }
    EXPECT_EQ(ReadBytes(folder / "t.csv"), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvWrite, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvFileWriter, WhatItWritesReadsBackUnchanged)
{
    TempFolder folder;
    // The row of two empty cells is stored as a lone ";" and must come back as two cells, not as
    // an empty line. The third row is longer than the header and must keep its extra cell.
    const TGridContainer table = MakeTable({"Имя", "K"}, {{"Датчик", "1,5"}, {"", ""}, {"x", "y", "z"}});
    {
        TCsvFileWriter writer(folder / "t.csv");
        ASSERT_TRUE(WriteGridContainer(table, &writer, true));
    } // the destructor puts the file in place
    TCsvFileReader reader(folder / "t.csv");
    TGridContainer back;
    ASSERT_TRUE(ReadGridContainer(back, &reader, true));
    EXPECT_EQ(back, table);
}

TEST(CsvFileWriter, NumbersUseTheDecimalComma)
{
    TempFolder folder;
    {
        TCsvFileWriter writer(folder / "t.csv");
        // Separators and line ends are the caller's job when fields are written one by one. 2.5
        // shows that no trailing zeros are added, and 1/3 that the fraction stops after six
        // digits.
        EXPECT_TRUE(writer.WriteDouble(2.5));
        EXPECT_TRUE(writer.WriteSeparator());
        EXPECT_TRUE(writer.WriteDouble(1.0 / 3.0));
        EXPECT_TRUE(writer.WriteSeparator());
        EXPECT_TRUE(writer.WriteInt(-1234567));
        EXPECT_TRUE(writer.WriteEndOfLine());
    }
    EXPECT_EQ(ReadBytes(folder / "t.csv"), "2,5;0,333333;-1234567\r\n");
}

TEST(CsvFileWriter, AFileThatCannotBeCreatedFailsEveryWrite)
{
    TempFolder folder;
    // The second path is the temporary folder itself, which exists but cannot be opened as a file.
    // Construction must not throw in either case; the failure shows in the results of the calls.
    for (const auto& path : {folder / "no-such-folder" / "t.csv", folder.Path()}) {
        TCsvFileWriter writer(path);
        EXPECT_FALSE(writer.WriteString("a"));
        EXPECT_FALSE(writer.WriteSeparator());
        EXPECT_FALSE(writer.WriteDouble(1));
        EXPECT_FALSE(writer.WriteInt(1));
        EXPECT_FALSE(writer.WriteEndOfLine());
        EXPECT_FALSE(writer.Close());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
    EXPECT_FALSE(WriteGridContainer(MakeTable({"a"}, {}), nullptr, true));
}

// A cell the file cannot hold as it is fails the write, and the old file stays.
TEST(CsvFileWriter, UnstorableCellsFailAndLeaveTheOldFile)
{
    // The last literal is split because "b" is a hex digit and would otherwise become part of the
    // \xFF escape.
    const std::pair<const char*, std::string> cells[] = {
        {"separator", "a;b"}, {"line feed", "a\nb"}, {"carriage return", "a\rb"}, {"not in Windows-1251", "a✓b"},
        {"broken UTF-8", "a\xFF" "b"},
    };
    for (const auto& [what, cell] : cells) {
        SCOPED_TRACE(what);
        TempFolder folder;
        WriteBytes(folder / "t.csv", "old");
        {
            TCsvFileWriter writer(folder / "t.csv");
            // The bad cell sits between two good rows, so text has already been accepted when the
            // failure comes, and the good row after it must not bring the writer back.
            EXPECT_FALSE(WriteGridContainer(MakeTable({"h"}, {{"1"}, {cell}, {"3"}}), &writer, true));
            EXPECT_FALSE(writer.WriteString("more")) << "the writer stays failed";
            EXPECT_FALSE(writer.Close());
        }
        EXPECT_EQ(ReadBytes(folder / "t.csv"), "old");
    }
}

TEST(CsvFileWriter, AnExceptionWhileWritingLeavesTheOldFile)
{
    TempFolder folder;
    WriteBytes(folder / "t.csv", "old");
    try {
        // The writer lives inside the try block, so its destructor runs during unwinding, before
        // the file is read below. A destructor on the normal path puts the file in place even
        // without Close, so here it must tell the two ways out apart.
        TCsvFileWriter writer(folder / "t.csv");
        writer.WriteString("half");
        throw std::runtime_error("caller failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ReadBytes(folder / "t.csv"), "old");
}

TEST(CsvFileWriter, OldFileStaysUntilTheWriterCloses)
{
    TempFolder folder;
    WriteBytes(folder / "t.csv", "old");
    TCsvFileWriter writer(folder / "t.csv");
    ASSERT_TRUE(writer.WriteString("new"));
    ASSERT_TRUE(writer.WriteEndOfLine());
    // The writer is still open here, so this also shows that the target remains readable and
    // unchanged during writing.
    EXPECT_EQ(ReadBytes(folder / "t.csv"), "old");
    ASSERT_TRUE(writer.Close());
    EXPECT_EQ(ReadBytes(folder / "t.csv"), "new\r\n");
    EXPECT_TRUE(writer.Close()) << "closing twice repeats the result";
    EXPECT_FALSE(writer.WriteString("late"));
}
