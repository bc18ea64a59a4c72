/*
 * Pins how delimited text on disk becomes a TGridContainer, and what the reader reports field by
 * field. The table cases write raw bytes into a temporary folder, read them through
 * ReadGridContainer and compare the result as nested lists of strings. The remaining tests call
 * the reader directly, where the order of calls matters: a successful read moves on to the next
 * field, and the end-of-line state describes the field just read.
 */
#include <gtest/gtest.h>

#include "lib/CsvFileReader.h"
#include "lib/GridIo.h"
#include "platform/TempFolder.h"
#include "lib/GridTestText.h"

namespace {
// The bytes are the exact file content, line ends included. The expected header counts only when
// withHeader is true, so cases without one leave it empty.
struct ReadCase {
    const char* name;
    std::string bytes;
    bool withHeader;
    Cells header;
    Rows rows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. Failures then show the case name instead of a dump of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

// "Имя" in Windows-1251 and in UTF-8.
const std::string kNameCp1251 = "\xC8\xEC\xFF";
const std::string kNameUtf8 = "Имя";

// Names become test names, so they must be unique and made of letters, digits or underscores. The
// Ctrl-Z literal is split because a hex escape takes in the hex digits after it: unsplit, the "3"
// would join \x1A.
const ReadCase kReadCases[] = {
    {"HeaderOnlyWithLineEnd", "a;b\n", true, {"a", "b"}, {}},
    {"HeaderOnlyWithoutLineEnd", "a;b", true, {"a", "b"}, {}},
    {"EmptyMiddleCell", "x;;z\n", false, {}, {{"x", "", "z"}}},
    {"TrailingSeparatorGivesEmptyLastCell", "x;y;\n", false, {}, {{"x", "y", ""}}},
    {"RowsOfDifferentLengths", "h1;h2\n1\n2;3;4\n", true, {"h1", "h2"}, {{"1"}, {"2", "3", "4"}}},
    {"CrLfIsOneLineEnd", "Name;K\r\nA;1,25\r\nB;0,5\r\n", true, {"Name", "K"}, {{"A", "1,25"}, {"B", "0,5"}}},
    {"LoneCrEndsTheLine", "a\rb;c\n", false, {}, {{"a"}, {"b", "c"}}},
    {"CrOnlyLineEnds", "Name;K\rA;1,25\rB;0,5\r", true, {"Name", "K"}, {{"A", "1,25"}, {"B", "0,5"}}},
    {"CtrlZEndsTheText", "a;b\r\n1;2\r\n\x1A" "3;4\r\n", true, {"a", "b"}, {{"1", "2"}}},
    {"EmptyLineInsideGivesOneEmptyCell", "a\n\nb\n", false, {}, {{"a"}, {""}, {"b"}}},
    {"SpacesAreKept", " a ; b \n", false, {}, {{" a ", " b "}}},
    {"Windows1251IsDecoded", kNameCp1251 + ";x\n", false, {}, {{kNameUtf8, "x"}}},
    {"Utf8IsAccepted", kNameUtf8 + ";x\n", false, {}, {{kNameUtf8, "x"}}},
    {"EmptyFile", "", true, {}, {}},
};

class CsvRead : public testing::TestWithParam<ReadCase> {};
} // namespace

TEST_P(CsvRead, ReadsTheTableAsWritten)
{
    const ReadCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "t.csv", c.bytes);
    TCsvFileReader reader(folder / "t.csv");
    TGridContainer table;
    // This marker shows whether the header was touched. Without a header read it must survive;
    // with one it must be replaced, and the empty file replaces it with an empty header.
    table.SetHeader(ToRecord({"kept"}));
    ASSERT_TRUE(ReadGridContainer(table, &reader, c.withHeader));
    EXPECT_EQ(ToCells(table.GetHeader()), c.withHeader ? c.header : Cells{"kept"});
    EXPECT_EQ(RowsOf(table), c.rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, CsvRead, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvFileReader, MissingFileOrNullReaderFails)
{
    TempFolder folder;
    TCsvFileReader reader(folder / "missing.csv");
    TGridContainer table = MakeTable({"h"}, {{"old"}});
    EXPECT_FALSE(ReadGridContainer(table, &reader, true));
    EXPECT_FALSE(ReadGridContainer(table, &reader, false));
    EXPECT_FALSE(ReadGridContainer(table, nullptr, false));
    std::string field = "x";
    EXPECT_FALSE(reader.ReadString(field));
}

TEST(CsvFileReader, FieldsReportTheirLineEnds)
{
    TempFolder folder;
    // The last field has no line end, so after "c" IsEndOfLine is false while IsEof is true. A
    // loop that waits for IsEndOfLine alone would miss the last line here.
    WriteBytes(folder / "t.csv", "a;b\nc");
    TCsvFileReader reader(folder / "t.csv");
    std::string field;
    ASSERT_TRUE(reader.ReadString(field));
    EXPECT_EQ(field, "a");
    EXPECT_FALSE(reader.IsEndOfLine());
    ASSERT_TRUE(reader.ReadString(field));
    EXPECT_EQ(field, "b");
    EXPECT_TRUE(reader.IsEndOfLine());
    ASSERT_TRUE(reader.ReadString(field));
    EXPECT_EQ(field, "c");
    EXPECT_FALSE(reader.IsEndOfLine());
    EXPECT_TRUE(reader.IsEof());
    ASSERT_TRUE(reader.ReadString(field)) << "reading at the end gives an empty field";
    EXPECT_EQ(field, "");
}

TEST(CsvFileReader, NumbersUseTheDecimalComma)
{
    TempFolder folder;
    // The dot ends a number, so "2.5" gives 2, and ReadInt stops at the comma, so "7,9" gives 7.
    // The field "abc" is still consumed, otherwise ReadInt would not find -3 next.
    WriteBytes(folder / "t.csv", "2,5;2.5;abc;-3;7,9\n");
    TCsvFileReader reader(folder / "t.csv");
    double a = 0, b = 0, c = 42;
    int i = 0, j = 0;
    ASSERT_TRUE(reader.ReadDouble(a));
    ASSERT_TRUE(reader.ReadDouble(b));
    ASSERT_TRUE(reader.ReadDouble(c)) << "a field that is no number is not a read failure";
    ASSERT_TRUE(reader.ReadInt(i));
    ASSERT_TRUE(reader.ReadInt(j));
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 2.0);
    EXPECT_EQ(c, 42.0) << "left unchanged";
    EXPECT_EQ(i, -3);
    EXPECT_EQ(j, 7);
}
