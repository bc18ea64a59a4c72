/*
 * Pins the in-memory table: rows that grow on demand, bounds-checked access, searching by column
 * values and collecting the distinct values of a column. Most table tests start from the same
 * small set of rows, whose repeated values make the search results differ from one criterion to
 * the next. Output arguments are filled with old content beforehand where a test must show that a
 * call replaces it rather than adding to it.
 */
#include <gtest/gtest.h>

#include "lib/GridContainer.h"

namespace {
// Relies on SetField growing the row: writing indices 0, 1, 2 in turn appends the cells.
TGridRecord Row(std::initializer_list<const char*> cells)
{
    TGridRecord row;
    unsigned i = 0;
    for (const char* cell : cells)
        row.SetField(i++, cell);
    return row;
}

// Id "10" and board "6130" occur twice each, but only row C has both, so a search that ignored one
// of two criteria would return two rows.
TGridContainer Sensors()
{
    TGridContainer table;
    table.SetHeader(Row({"Id", "Board", "Name"}));
    table.AddRecord(Row({"10", "6230", "A"}));
    table.AddRecord(Row({"2", "6130", "B"}));
    table.AddRecord(Row({"10", "6130", "C"}));
    return table;
}
} // namespace

TEST(GridRecord, SetFieldGrowsTheRowWithEmptyCells)
{
    TGridRecord row;
    // Writing index 5 into an empty row must create indices 0 to 4 as well, which gives six
    // fields. The last index is the count less one, hence -1 for an empty row.
    row.SetField(5, "x");
    ASSERT_EQ(row.GetFieldsCount(), 6u);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_EQ(row[i], "");
    EXPECT_EQ(row[5], "x");
    EXPECT_EQ(row.GetLastFieldIndex(), 5);
    EXPECT_EQ(TGridRecord().GetLastFieldIndex(), -1);
}

TEST(GridRecord, EraseFieldRefusesIndicesOutsideTheRow)
{
    TGridRecord row = Row({"a", "b", "c"});
    EXPECT_FALSE(row.EraseField(-1));
    EXPECT_FALSE(row.EraseField(3));
    EXPECT_EQ(row, Row({"a", "b", "c"}));
    EXPECT_TRUE(row.EraseField(1));
    EXPECT_EQ(row, Row({"a", "c"}));
}

TEST(GridRecord, AccessPastTheEndThrowsOutOfRange)
{
    TGridRecord row = Row({"a"});
    EXPECT_THROW(row.GetField(1), std::out_of_range);
    EXPECT_THROW(row[7], std::out_of_range);
    TGridContainer table;
    EXPECT_THROW(table.GetRecord(0), std::out_of_range);
}

TEST(GridContainer, ClearKeepsTheHeader)
{
    TGridContainer table = Sensors();
    table.Clear();
    EXPECT_EQ(table.GetRecordsCount(), 0u);
    EXPECT_TRUE(table.HasHeader());
    EXPECT_FALSE(TGridContainer().HasHeader());
}

TEST(GridContainer, FindRecordsCopiesTheHeaderAndTheMatchingRowsInOrder)
{
    const TGridContainer table = Sensors();
    TGridContainer found;
    // A leftover row that must be gone after the search.
    found.AddRecord(Row({"stale"}));

    EXPECT_TRUE(table.FindRecords({{0, "10"}}, &found));
    EXPECT_EQ(found.GetHeader(), table.GetHeader());
    ASSERT_EQ(found.GetRecordsCount(), 2u);
    EXPECT_EQ(found.GetRecord(0)[2], "A");
    EXPECT_EQ(found.GetRecord(1)[2], "C");

    // Criteria are joined by "and": column 0 alone leaves A and C, and column 1 then drops A with
    // its "6230".
    EXPECT_TRUE(table.FindRecords({{0, "10"}, {1, "6130"}}, &found));
    ASSERT_EQ(found.GetRecordsCount(), 1u);
    EXPECT_EQ(found.GetRecord(0)[2], "C");

    // A search without a match returns false and still empties the target, so the row found before
    // does not linger.
    EXPECT_FALSE(table.FindRecords({{2, "c"}}, &found)) << "comparison is case-sensitive";
    EXPECT_EQ(found.GetRecordsCount(), 0u);

    // No criteria means that no row is excluded, so the result equals the whole table.
    EXPECT_TRUE(table.FindRecords({}, &found));
    EXPECT_EQ(found, table);
    EXPECT_FALSE(table.FindRecords({}, nullptr));
}

TEST(GridContainer, FindRecordsThrowsOnARowTooShortForACriterion)
{
    TGridContainer table = Sensors();
    // The row has no column 1. It is not passed over as a mismatch; the search throws.
    table.AddRecord(Row({"10"}));
    TGridContainer found;
    EXPECT_THROW(table.FindRecords({{1, "6130"}}, &found), std::out_of_range);
}

TEST(GridContainer, FieldValuesAreDistinctInByteOrder)
{
    const TGridContainer table = Sensors();
    std::set<std::string> values{"old"};
    table.GetFieldValues(0, &values);
    // Values are compared as text, so "10" sorts before "2".
    EXPECT_EQ(values, (std::set<std::string>{"10", "2"}));
    table.GetFieldValues(3, &values);
    EXPECT_TRUE(values.empty()) << "the header has no fourth column";
    table.GetFieldValues(0, nullptr);

    // Column 1 exists in the header but not in the added row, and that throws, unlike a column
    // beyond the header, which just gives an empty set.
    TGridContainer shortRow = table;
    shortRow.AddRecord(Row({"x"}));
    EXPECT_THROW(shortRow.GetFieldValues(1, &values), std::out_of_range);
}

TEST(GridContainer, AllRecordsHaveFieldsCountsEveryRowButTheHeader)
{
    TGridContainer table = Sensors();
    EXPECT_TRUE(AllRecordsHaveFields(table, 3));
    // The count must match exactly: rows with three fields do not pass for two. A table without
    // rows passes for any count.
    EXPECT_FALSE(AllRecordsHaveFields(table, 2));
    table.AddRecord(Row({"1", "2", "3", "4"}));
    EXPECT_FALSE(AllRecordsHaveFields(table, 3));
    EXPECT_TRUE(AllRecordsHaveFields(TGridContainer(), 5));
}
