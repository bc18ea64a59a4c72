/*
 * Tests the two kinds of semicolon-separated files: grids of text cells and chart series of
 * numbers. Most checks go both ways, from values to text and back, and the saved files are also
 * compared byte by byte, as Windows-1251 with CR LF line ends. Reading is lenient: cut lines,
 * missing fields and fields that are no number are accepted, while a file that cannot be read
 * gives no value at all. Saving returns a result with a reason and must leave an existing file
 * intact when it fails.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "../platform/TempFolder.h"

#include <unistd.h>

#include <cmath>

#include "window/model/ChartFiles.h"
#include "window/model/GridFiles.h"
#include "platform/FormatFloat.h"
#include "support/NumericLocale.h"

TEST(GridFiles, CellsAreQuotedOnlyWhenTheyMustBe)
{
    struct Case {
        const char* cell;
        const char* written;
    };
    // Blanks, tabs, line feeds, semicolons and quotes call for quoting; a comma or a slash does
    // not. Quotes inside are doubled.
    for (const Case& c : {Case{"", ""}, Case{"12,5", "12,5"}, Case{"т/ч", "т/ч"}, Case{"a b", "\"a b\""},
                          Case{"a;b", "\"a;b\""}, Case{"say \"hi\"", "\"say \"\"hi\"\"\""}, Case{"\t", "\"\t\""},
                          Case{"line\nbreak", "\"line\nbreak\""}}) {
        EXPECT_EQ(QuoteGridCell(c.cell), c.written);
        // The added line feed ends the row and must not start a second, empty one.
        EXPECT_EQ(ParseGridText(std::string(c.written) + "\n"), (GridRows{{c.cell}})) << c.written;
    }
    EXPECT_EQ(JoinGridCells({"Время", "", "ТС"}), "Время;;ТС");
}

TEST(GridFiles, SavedAtomicallyInWindows1251AndLoadedBackExactly)
{
    TempFolder folder;
    // Rows may differ in width. The last one holds a single empty cell and is written as an empty
    // line, which explains the two line ends at the end of the file.
    const GridRows rows = {{"Время", "ТС", "Robr", "Ug", "IT", "VM", "Diag"},
                           {"10:00:01", "-5", "1", "2", "3", "4", "5"},
                           {"", "a b", "x;y", "\"q\"", "", "", "end"},
                           {""}};
    ASSERT_TRUE(SaveGridFile(folder / "adc.csv", rows).ok);
    const std::string bytes = ReadBytes(folder / "adc.csv");
    const std::string header = "\xC2\xF0\xE5\xEC\xFF;\xD2\xD1;Robr;Ug;IT;VM;Diag\r\n";
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    EXPECT_TRUE(bytes.ends_with("end\r\n\r\n"));
    EXPECT_EQ(LoadGridFile(folder / "adc.csv"), rows);
    // The temporary file must not stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(folder / "adc.csv.tmp"));
}

TEST(GridFiles, LoadingKeepsALastLineWithoutLineEndAndReadsOldFiles)
{
    EXPECT_EQ(ParseGridText("a;b\nc;d"), (GridRows{{"a", "b"}, {"c", "d"}}));
    // An empty line is a row with one empty cell, whereas an empty text has no rows at all.
    EXPECT_EQ(ParseGridText("a;b\n\nc;"), (GridRows{{"a", "b"}, {""}, {"c", ""}}));
    EXPECT_EQ(ParseGridText(""), GridRows{});
    EXPECT_EQ(ParseGridText("\"open;quote"), (GridRows{{"open;quote"}})); // a cut file loses nothing more
    EXPECT_EQ(ParseGridText("x\"y\";z"), (GridRows{{"x\"y\"", "z"}}));  // quotes inside a plain cell stay
    TempFolder folder;
    WriteBytes(folder / "old.csv", "\xC2\xF0\xE5\xEC\xFF;1\r\n2;3");
    EXPECT_EQ(LoadGridFile(folder / "old.csv"), (GridRows{{"Время", "1"}, {"2", "3"}}));
    // No value means unreadable, which keeps a missing file or a folder apart from an empty file.
    EXPECT_EQ(LoadGridFile(folder / "missing.csv"), std::nullopt);
    EXPECT_EQ(LoadGridFile(folder.Path()), std::nullopt);
}

TEST(GridFiles, SurplusFieldsEndInTheLastColumn)
{
    // With two columns "b" and "c" give way to "d", the last field. A row that is too short is not
    // padded.
    EXPECT_EQ(FitGridRow({"a", "b", "c", "d"}, 2), (GridRow{"a", "d"}));
    EXPECT_EQ(FitGridRow({"a"}, 7), (GridRow{"a"}));
}

TEST(GridFiles, AFailedSaveSaysWhyAndLeavesTheOldFile)
{
    TempFolder folder;
    ASSERT_TRUE(SaveGridFile(folder / "grid.csv", {{"old"}}).ok);
    const FileWriteResult result = SaveGridFile(folder / "missing" / "grid.csv", {{"new"}});
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.empty());
    ::chmod(folder.Path().c_str(), 0500);
    // Mode 0500 takes away the right to create files in the folder, so the save has to fail for an
    // ordinary user.
    if (::access(folder.Path().c_str(), W_OK) != 0) { // root writes anyway
        EXPECT_FALSE(SaveGridFile(folder / "grid.csv", {{"new"}}).ok);
    }
    ::chmod(folder.Path().c_str(), 0700);
    EXPECT_EQ(LoadGridFile(folder / "grid.csv"), (GridRows{{"old"}}));
}

TEST(ChartFiles, RoundTripIsExactAndShorterSeriesLeaveEmptyFields)
{
    TempFolder folder;
    ChartSeriesValues series(2);
    // Floats widened to double often need many digits in decimal, which puts the exact round trip
    // to the test.
    for (int i = 0; i < 1000; ++i)
        series[0].push_back(static_cast<double>(static_cast<float>(std::sin(i * 0.01) * 1000.0)));
    // The first series now has 1001 values against three in the second, so the last line ends in
    // an empty field.
    series[0].push_back(-2147483648.0);
    series[1] = {0.1, 1e-7, 123456789012.0};
    ASSERT_TRUE(SaveChartFile(folder / "signals.csv", series).ok);
    const std::string text = ReadBytes(folder / "signals.csv");
    EXPECT_TRUE(text.ends_with("\n-2147483648;\r\n"));
    EXPECT_NE(text.find("0,1\r\n") , std::string::npos) << text.substr(0, 80);
    // Empty fields add no points, so the short series comes back with its three values and not
    // padded.
    EXPECT_EQ(LoadChartFile(folder / "signals.csv", 2), series);
    const std::string again = ChartFileText(*LoadChartFile(folder / "signals.csv", 2));
    EXPECT_EQ(again, text);
}

// A value that needs seventeen digits keeps the program's separator whatever
// locale the window's toolkit has set.
TEST(ChartFiles, ExactValuesIgnoreTheProcessLocale)
{
    NumericLocale locale;
    if (!locale.Available())
        GTEST_SKIP() << "localedef could not make the test locale";
    // The nearest double to this sum is 0.30000000000000004, a value that fewer than seventeen
    // digits would not bring back.
    EXPECT_EQ(ChartValueText(0.1 + 0.2), "0,30000000000000004");
    EXPECT_EQ(ChartValueText(0.5), "0,5");
}

TEST(ChartFiles, FieldsThatAreNoNumberAddNoPoint)
{
    // Each column gathers its own numbers, so rows do not stay aligned. The surplus 3 of the first
    // line joins the second column, while "x" and the empty field add nothing.
    EXPECT_EQ(ParseChartText("1;2;3\r\nx;4\r\n;5\n6", 2), (ChartSeriesValues{{1, 6}, {2, 3, 4, 5}}));
    EXPECT_EQ(ParseChartText("1,5;NAN\n", 2), (ChartSeriesValues{{1.5}, {}}));
    EXPECT_EQ(ChartValueText(8), "8");
    EXPECT_EQ(ChartValueText(0.5), "0,5");
}
