/*
 * Checks the two steps that lead from a filter table to a chosen filter. ParseFilterTable turns
 * text rows into FilterInformation entries, and SelectFilterForFrequency picks one such entry for
 * a frequency. In both, id 0 stands for no filter, whether a row gave none or no band suited.
 * Dialogs are recorded in a shared script object, so the parsing tests reset it before they parse
 * and read it afterwards.
 */
#include <gtest/gtest.h>

#include "MeasureModuleWizard/FilterSelection.h"
#include "WizardTestSupport.h"

namespace {
TGridContainer FilterTable(const std::vector<std::vector<std::string>>& rows)
{
    TGridContainer table;
    table.SetHeader(Row({"FilterId", "FilterMaxFrequency", "FilterMinFrequency"}));
    for (const auto& row : rows)
        table.AddRecord(Row(row));
    return table;
}
} // namespace

TEST(FilterSelection, RowsReadWithBlanksAnywhere)
{
    ScriptedDialogs().Reset();
    // Blanks inside a number are dropped too, so "1 50" gives 150, and the sign of "-12" is lost,
    // giving id 12. The no-break space literal is split because its hex escape would otherwise run
    // on into the digits of 200.
    const auto filters = ParseFilterTable(FilterTable({
        {" 12 ", " 150,5 ", "\t90 "},
        {"-12", "150", "90"},
        {"", "150", "90"},
        {"4", "1 50", "9 0"},
        {"5", "\xC2\xA0" "200", "100"}, // a no-break space in UTF-8 goes with the blanks
        {"6"},
    }));
    ASSERT_EQ(filters.size(), 6u);
    EXPECT_EQ(filters[0].id, 12);
    EXPECT_EQ(filters[0].maxFrequency, 150.5f);
    EXPECT_EQ(filters[0].minFrequency, 90.0f);
    EXPECT_EQ(filters[1].id, 12);
    EXPECT_EQ(filters[2].id, 0);
    // Without an id the row's readable 150 is dropped as well.
    EXPECT_EQ(filters[2].maxFrequency, 0.0f);
    EXPECT_EQ(filters[3].maxFrequency, 150.0f);
    EXPECT_EQ(filters[3].minFrequency, 90.0f);
    EXPECT_EQ(filters[4].maxFrequency, 200.0f);
    EXPECT_EQ(filters[5].id, 0);
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty());
}

TEST(FilterSelection, RefusedCellsGiveNoFilterAndOneMessage)
{
    ScriptedDialogs().Reset();
    const auto filters = ParseFilterTable(FilterTable({
        {"3", "150.5", "90"}, // a point, not the comma: refused rather than read as 150
        {"4", "300", "abc"},
        {"5", "300", "200"},
    }));
    // A refused row keeps its place as an entry with id 0, so the third row is still found at
    // index 2.
    EXPECT_EQ(filters[0].id, 0);
    EXPECT_EQ(filters[1].id, 0);
    EXPECT_EQ(filters[2].id, 5);
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("150.5"), std::string::npos);
    EXPECT_NE(shown[0].text.find("abc"), std::string::npos);
}

TEST(FilterSelection, ChoiceByFrequency)
{
    // Entries hold id, upper edge, lower edge, so the centres are 120 and 220. A band competes
    // only above its centre: 153.7 lies within 140 to 300, yet gets no filter, being below 220 and
    // too far past 150.
    const std::vector<FilterInformation> bands = {{1, 150, 90}, {2, 300, 140}};
    // At 149.5 both upper edges, 150 and 149, are 0.5 away, so position in the list decides.
    const std::vector<FilterInformation> tie = {{1, 150, 90}, {2, 149, 100}};
    struct Case {
        const char* what;
        const std::vector<FilterInformation>* filters;
        float frequency;
        int id;
    } cases[] = {
        {"only the first band's centre lies below", &bands, 145.0f, 1},
        {"equal distances: the earlier wins", &tie, 149.5f, 1},
        {"frequency on the band centre is no candidate", &bands, 120.0f, 0},
        {"just inside the widened edge", &bands, 153.6f, 1},
        {"just beyond the widened edge", &bands, 153.7f, 0},
        {"the nearer upper edge wins", &bands, 225.0f, 2},
        {"no frequency", &bands, 0.0f, 0},
        {"above every band", &bands, 400.0f, 0},
    };
    for (const Case& c : cases) {
        const FilterInformation chosen = SelectFilterForFrequency(*c.filters, c.frequency);
        EXPECT_EQ(chosen.id, c.id) << c.what << " at " << c.frequency;
        if (c.id == 0) {
            EXPECT_EQ(chosen.maxFrequency, 0.0f);
            EXPECT_EQ(chosen.minFrequency, 0.0f);
        }
    }
    EXPECT_EQ(SelectFilterForFrequency({}, 145.0f).id, 0);
    EXPECT_EQ(SelectFilterForFrequency({FilterInformation{}}, 145.0f).id, 0);
}
