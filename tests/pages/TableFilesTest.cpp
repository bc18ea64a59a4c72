// Fluid-table and GFM coefficient files: round trips, and damaged files that
// are refused whole with the reason.
#include <gtest/gtest.h>

#include "lib/DecimalSeparators.h"
#include "lib/Exception.h"
#include "window/model/FluidTable.h"
#include "window/model/GfmPoly.h"
#include "window/model/GridFiles.h"
#include "platform/TempFolder.h"

namespace {

class TableFilesTest : public ::testing::Test {
protected:
    void SetUp() override { InitDecimalSeparators(); }
    TempFolder folder;
};

TEST_F(TableFilesTest, FluidTableKeepsAllTwentyRowsAndItsHeader)
{
    FluidGrid grid{};
    // Every row differs, for example row 3 is "15" and "997", so a shifted or swapped row shows
    // up.
    for (int r = 0; r < kFluidPoints; ++r)
        grid[r] = {std::to_string(r * 5), std::to_string(1000 - r)};
    // A blank row in the middle must come back blank in its place; dropping it would move rows 8
    // to 19 up.
    grid[7] = {"", ""};
    const auto file = folder / "target.csv";
    ASSERT_TRUE(SaveFluidTable(file, grid, "d, кг/м3").ok);
    // The number sign is the single byte B9 in Windows-1251 but three bytes in UTF-8, so the first
    // two bytes are enough to tell the encodings apart.
    EXPECT_EQ(ReadBytes(file).substr(0, 2), "\xB9;") << "Windows-1251";
    EXPECT_EQ(LoadGridFile(file)->at(0), (GridRow{"№", "t, °C", "d, кг/м3"})) << "the header reads back unquoted";
    const FluidFileRows loaded = LoadFluidTable(file);
    ASSERT_EQ(loaded.error, "");
    ASSERT_EQ(loaded.rows.size(), 20u);
    for (int r = 0; r < kFluidPoints; ++r)
        EXPECT_EQ(loaded.rows[r], grid[r]) << r;
}

TEST_F(TableFilesTest, DamagedFluidFilesAreRefusedWhole)
{
    struct Case {
        std::string text;
        std::string reason;
    } cases[] = {
        {"№;t;d\r\n", "holds 0 points"},
        {"№;t;d\r\n1;20;998\r\n2;30\r\n", "Line 3"},
        {std::string("№;t;d\r\n") + [] {
             std::string rows;
             for (int r = 1; r <= 21; ++r)
                 rows += std::to_string(r) + ";1;2\r\n";
             return rows;
         }(),
         "holds 21 points"},
    };
    const auto file = folder / "bad.csv";
    for (const Case& c : cases) {
        WriteBytes(file, c.text);
        const FluidFileRows loaded = LoadFluidTable(file);
        // In the second case the good first point must not be returned either, or a caller could
        // fill half a table.
        EXPECT_TRUE(loaded.rows.empty());
        EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << loaded.error;
    }
    WriteBytes(file, "№;t;d\r\n1;20;998\r\n"); // an older file of fewer rows
    EXPECT_EQ(LoadFluidTable(file).rows.size(), 1u);
    EXPECT_NE(LoadFluidTable(folder / "absent.csv").error, "");
}

TEST_F(TableFilesTest, GfmFileFillsUpToSixteenAndRefusesABadFieldWhole)
{
    const auto file = folder / "gfm.csv";
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += std::to_string(i) + ",5E-03;x;y\r\n";
    WriteBytes(file, twenty);
    GfmFileValues values = LoadGfmFile(file);
    ASSERT_EQ(values.error, "");
    ASSERT_EQ(values.cells.size(), 16u);
    EXPECT_EQ(values.cells[1], "1,5000000E-03");

    // The blank line takes up no cell, so 2.5 lands in the second one, and a decimal point is read
    // as well as a comma.
    WriteBytes(file, "1\r\n\r\n2.5\r\n3\r\n");
    values = LoadGfmFile(file);
    EXPECT_EQ(values.cells, (std::vector<std::string>{"1,0000000E+00", "2,5000000E+00", "3,0000000E+00"}));

    WriteBytes(file, "1\r\nabc;2\r\n3\r\n");
    values = LoadGfmFile(file);
    EXPECT_TRUE(values.cells.empty()) << "nothing is filled from a damaged file";
    EXPECT_NE(values.error.find("Line 2"), std::string::npos) << values.error;
    EXPECT_NE(values.error.find("abc"), std::string::npos);
    // A file with no values at all is an error, not an empty success.
    WriteBytes(file, "\r\n");
    EXPECT_NE(LoadGfmFile(file).error, "");
}

TEST_F(TableFilesTest, GfmCells)
{
    // Compared as bits, since a NaN is unequal even to itself as a float. Letter case does not
    // matter, but the leading space below does.
    for (const char* nan : {"nan", "NaN", "nAN"})
        EXPECT_EQ(ParseGfmCell(nan).AsUInt(), kNanPattern);
    EXPECT_THROW(ParseGfmCell(" nan"), Exception);
    EXPECT_THROW(ParseGfmCell(""), Exception);
    // Well-formed digits can still be refused.
    EXPECT_THROW(ParseGfmCell("100000001"), Exception);
    EXPECT_EQ(ParseGfmCell("-1,5e2").AsFloat(), -150.0f);
    // Rows are numbered from 0, so 15 names the last of the sixteen.
    EXPECT_EQ(GfmRowName(true, 15), "GvfPoly15");
    EXPECT_EQ(GfmRowName(false, 0), "FlowPoly0");
}

} // namespace
