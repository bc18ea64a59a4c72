/*
 * Checks the poll grid's helpers: turning cell text into curve points, finding the newest header
 * row and finding where a curve's data begins.
 */
#include <gtest/gtest.h>

#include <limits>

#include "window/model/PollGrid.h"
#include "platform/FormatFloat.h"

namespace {
// Puts the process-wide decimal separator back on leaving the test, so later tests are not
// affected.
struct SeparatorScope {
    explicit SeparatorScope(char separator) : before(DecimalSeparator()) { SetDecimalSeparator(separator); }
    ~SeparatorScope() { SetDecimalSeparator(before); }
    char before;
};
} // namespace

TEST(PollGrid, OnlyFiniteNumbersBecomeCurvePoints)
{
    SeparatorScope comma(',');
    EXPECT_FLOAT_EQ(*CurvePointValue("12,5"), 12.5f);
    EXPECT_FLOAT_EQ(*CurvePointValue("-3"), -3.0f);
    // 1e39 is a valid number but beyond the float range of about 3.4e38, so it would become
    // infinite.
    for (const char* text : {"", "-----", "кг/ч", "NaN", "INF", "Время", "1e39"})
        EXPECT_FALSE(CurvePointValue(text).has_value()) << text;
}

TEST(PollGrid, TheLastHeaderOfALoadedFileLeadsTheList)
{
    // Two blocks; the grid's last row is the empty one the next cycle fills.
    const GridRows rows = {{"Время", "A"},       {"10:00:00", "1"}, {""},
                           {"Время", "B", "C"}, {"10:00:02", "2"}, {""}};
    EXPECT_EQ(LoadedHeaderRow(rows), 3u);
    EXPECT_EQ(LoadedHeaderRow({{"Время", "A"}, {"10:00:00", "1"}, {""}}), 0u);
    EXPECT_EQ(LoadedHeaderRow({}), 0u);
    EXPECT_EQ(LoadedHeaderRow({{"Время"}}), 0u);
}

TEST(PollGrid, ACurveStartsBelowTheLastHeaderNamingIt)
{
    const std::vector<std::string> column = {"MassFlow", "1", "2", "", "Density", "3", "MassFlow", "4", "5"};
    auto cell = [&](int row) { return column[row]; };
    // The search runs upwards from the given row: from 8 it meets the name at row 6 and answers 7,
    // from 5 it meets row 0 and answers 1. A name not found gives 0.
    EXPECT_EQ(CurveStartRow(cell, "MassFlow", 8), 7);
    EXPECT_EQ(CurveStartRow(cell, "MassFlow", 5), 1);
    EXPECT_EQ(CurveStartRow(cell, "Temperature", 8), 0);
}
