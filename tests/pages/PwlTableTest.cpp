// The PWL correction table: compaction, insert, key filter, checks and sorting.
#include <gtest/gtest.h>

#include "lib/DecimalSeparators.h"
#include "window/model/PwlTable.h"

namespace {

// Sets the decimal separators before each test, because the table's numbers are parsed from text,
// and builds full grids from a few rows.
class PwlTableTest : public ::testing::Test {
protected:
    void SetUp() override { InitDecimalSeparators(); }

    // Fills the rows not given with 0.0, the text an unused row holds. The index is not checked,
    // so a caller must not pass more rows than the grid has.
    static PwlGrid Grid(std::initializer_list<TableRow> rows)
    {
        PwlGrid grid{};
        std::size_t i = 0;
        for (const TableRow& row : rows)
            grid[i++] = row;
        for (; i < grid.size(); ++i)
            grid[i] = {"0.0", "0.0"};
        return grid;
    }
};

TEST_F(PwlTableTest, CompactionTakesOutRowsWithAnEmptyCell)
{
    // One empty cell is enough to drop a row: the second and third go, the fourth moves up to
    // index 1, and the end is filled with unused rows.
    PwlGrid grid = Grid({{"0,1", "5"}, {"0,2", ""}, {"", "7"}, {"0,3", "8"}});
    CompactPwlRows(grid);
    EXPECT_EQ(grid[0], (TableRow{"0,1", "5"}));
    EXPECT_EQ(grid[1], (TableRow{"0,3", "8"}));
    for (int r = 2; r < kPwlPoints; ++r)
        EXPECT_EQ(grid[r], (TableRow{"0.0", "0.0"})) << r;
}

TEST_F(PwlTableTest, InsertUsesAFreeLastRowBeyondTheCount)
{
    PwlGrid grid = Grid({{"0,1", "1"}, {"0,3", "3"}});
    // With a count of 2 the last row is free, so the rows from index 1 on move down by one and a
    // blank row opens there.
    ASSERT_TRUE(InsertPwlRow(grid, 1, "2"));
    EXPECT_EQ(grid[0], (TableRow{"0,1", "1"}));
    EXPECT_EQ(grid[1], (TableRow{"", ""}));
    EXPECT_EQ(grid[2], (TableRow{"0,3", "3"}));

    PwlGrid full = Grid({{"0,1", "1"}, {"0,2", "1"}, {"0,3", "1"}, {"0,4", "1"}, {"0,5", "1"}, {"0,6", "1"},
                         {"0,7", "1"}, {"0,8", "1"}});
    // This copy shows that a refused insert changes nothing.
    const PwlGrid before = full;
    EXPECT_FALSE(InsertPwlRow(full, 0, "8")) << "text 141";
    EXPECT_EQ(full, before);
    // The last row holds zeros here, but the count of 8 includes it, so shifting would lose a
    // point.
    PwlGrid zeroCounted = Grid({{"0,1", "1"}});
    EXPECT_FALSE(InsertPwlRow(zeroCounted, 0, "8")) << "a last row inside the count is not free";
}

TEST_F(PwlTableTest, KeyFilter)
{
    struct Case {
        char in;
        // Either separator typed becomes the comma passed as the current one. No value means the
        // key is swallowed; backspace and bytes above ASCII pass through.
        std::optional<char> out;
    } cases[] = {{'.', ','}, {',', ','}, {'-', '-'}, {'5', '5'}, {' ', std::nullopt}, {'+', std::nullopt},
                 {'A', std::nullopt}, {'z', std::nullopt}, {'\b', '\b'}, {'\xD0', '\xD0'}};
    for (const Case& c : cases)
        EXPECT_EQ(FilterTableKey(c.in, ',', '.'), c.out) << int(c.in);
}

TEST_F(PwlTableTest, ChecksRefuseWithTheCellAndSortingSwapsTheSmallestUp)
{
    struct Case {
        PwlGrid grid;
        std::string count;
        PwlCheck::Status status;
        // Row counts from 0 and column from 1, so a bad first cell of the first row is 0 and 1.
        // Row -1 means that no single cell is at fault, as with a count of 9. Both are compared
        // only for refused cases.
        int row, column;
        std::string message;
    } cases[] = {
        {Grid({{"0,1", "1"}}), "0", PwlCheck::Accepted, -1, 0, ""},
        {Grid({{"0,1", "1"}, {"0,1", "2"}}), "2", PwlCheck::Accepted, -1, 0, ""},
        {Grid({{"0,3", "1"}, {"0,1", "2"}}), "2", PwlCheck::Unsorted, -1, 0, ""},
        {Grid({{"0,1", "1"}}), "9", PwlCheck::Refused, -1, 0, "9"},
        {Grid({{"0", "1"}}), "1", PwlCheck::Refused, 0, 1, "Недопустимое значение: 0"},
        {Grid({{"1", "1"}}), "1", PwlCheck::Refused, 0, 1, "1"},
        {Grid({{"1,5", "1"}}), "1", PwlCheck::Refused, 0, 1, "1,5"},
        {Grid({{"0,5", "1001"}}), "1", PwlCheck::Refused, 0, 2, "1001"},
        {Grid({{"0,5", "1"}}), "2", PwlCheck::Refused, 1, 1, "Недопустимое значение: 0.0"},
    };
    for (Case& c : cases) {
        const PwlCheck check = CheckPwlPoints(c.grid, c.count);
        EXPECT_EQ(check.status, c.status) << c.count << " " << check.message;
        if (c.status == PwlCheck::Refused) {
            EXPECT_EQ(check.row, c.row) << check.message;
            EXPECT_EQ(check.column, c.column) << check.message;
            EXPECT_NE(check.message.find(c.message), std::string::npos) << check.message;
        }
    }
    PwlGrid unsorted = Grid({{"0,5", "a"}, {"0,2", "b"}, {"0,5", "c"}, {"0,1", "d"}, {"0,9", "e"}});
    // Pass by pass: d swaps with a, which lands at index 3; b stays; c is found before a among the
    // equal 0,5 flows and stays. The order is d, b, c, a, so equal flows do not keep their
    // original order.
    SortPwlRows(unsorted, 4);
    EXPECT_EQ(unsorted[0][1], "d");
    EXPECT_EQ(unsorted[1][1], "b");
    // A selection sort by swaps: among equal flows the first found is taken.
    EXPECT_EQ(unsorted[2][1], "c");
    EXPECT_EQ(unsorted[3][1], "a");
    EXPECT_EQ(unsorted[4][1], "e") << "beyond n stays";
}

} // namespace
