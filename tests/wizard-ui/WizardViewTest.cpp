// The status window and the chart, grid and key helpers of the wizard windows.
#include <QCloseEvent>
#include <QCoreApplication>

#include "gui/GuiTestApp.h"
#include "gui/TextFit.h"
#include "lib/Utilities.h"
#include "support/ScriptedDialogs.h"
#include "wizard-ui/MmConfigWizardFrm.h"
#include "wizard-ui/StatusForm.h"
#include "wizard-ui/WizardViewHelpers.h"

class WizardViewTest : public GuiTest {};

// Off line no device was set up for the window: shown all the same, it says
// why it cannot run and goes, instead of starting stages on nothing.
TEST_F(WizardViewTest, WizardShownWithoutADeviceSaysSoAndCloses)
{
    // Emptied first, so that the count of one dialog below belongs to this test alone.
    ScriptedDialogs().Reset();
    TMmConfigWizardFrm form(nullptr);
    form.Show();
    // The window is not expected to be gone when Show returns: SpinUntil waits until the lambda
    // finds it hidden, and the dialogs are read after that.
    EXPECT_TRUE(SpinUntil([&] { return !form.isVisible(); }));
    const auto shown = ScriptedDialogs().TakeShown();
    // An ASSERT, because shown[0] below must not be read from an empty list.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10193));
    EXPECT_EQ(shown[0].caption, LoadStdString(10185));
    EXPECT_EQ(form.wizard, nullptr);
}

TEST_F(WizardViewTest, StatusWindowRefusesItsCloseBoxAndKeepsItsPlaceWhileShown)
{
    TForm owner("Owner");
    owner.setGeometry(100, 100, 800, 600);
    owner.Show();
    TStatusForm status(&owner);
    EXPECT_EQ(status.size(), QSize(265, 50));
    EXPECT_TRUE(status.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(status.StatusText(), "Загрузка...");

    status.SetStatusText("Запись...");
    // The first text has shown the window, so this is its centred place. The next text finds it
    // already visible and must leave it where the user dragged it, 30 pixels right and down.
    const QPoint first = status.pos();
    status.move(first + QPoint(30, 30));
    status.SetStatusText("Перезапуск...");
    EXPECT_EQ(status.StatusText(), "Перезапуск...");
    EXPECT_EQ(status.pos(), first + QPoint(30, 30)); // centred only when shown anew

    // A close request is refused and the window stays up; Hide is what takes it down. The next
    // text then shows it anew, which brings it back to the first place although it had been moved.
    status.close();
    EXPECT_TRUE(status.isVisible());
    status.Hide();
    status.SetStatusText("Чтение...");
    EXPECT_EQ(status.pos(), first);
}

// A status wider than the window's usual width widens it, up to a limit
// beyond which it wraps: shown whole in either case, centred anew.
TEST_F(WizardViewTest, StatusWindowShowsALongStatusWhole)
{
    TForm owner("Owner");
    owner.setGeometry(100, 100, 800, 600);
    owner.Show();
    TStatusForm status(&owner);
    // The first text makes the window grow in width, the second is too long for the widest window
    // and has to wrap.
    for (const char* text : {"Searching for the configuration...",
                                    "Searching for the configuration of the measuring module in the databases "
                                    "of the program folder and in those of the chosen folder..."}) {
        status.SetStatusText(text);
        // Lets pending layout and resize events run, so that the sizes measured below are the
        // settled ones.
        QApplication::processEvents();
        EXPECT_LE(status.width(), TStatusForm::kWidestClientWidth) << text;
        EXPECT_EQ(textfit::LabelCut(*status.Panel1Caption), "") << text;
        // heightForWidth gives the height the wrapped text needs at the label's present width; a
        // lower label would hide its last lines.
        EXPECT_GE(status.Panel1Caption->height(), status.Panel1Caption->heightForWidth(status.Panel1Caption->width()))
            << text;
        // Two pixels are allowed for the rounding of half widths.
        EXPECT_NEAR(status.geometry().center().x(), owner.geometry().center().x(), 2) << text;
    }
    // The window still holds the second text here, so its height is that of the wrapped status.
    EXPECT_GT(status.height(), TStatusForm::kClientHeight) << "the longest wraps";
}

TEST_F(WizardViewTest, KeyFiltersPassNumbersAndOneSeparator)
{
    // The text already in the field, the key typed after it, and what the filter must leave in the
    // key; 0 means that the key is swallowed.
    struct Case {
        const char* text;
        char key;
        char expected;
    };
    // A point typed after "12" turns into a comma, while after "12,5" either separator is dropped.
    // A minus passes even after "1", so the filter does not judge its place. Backspace (8) passes
    // and Enter (13) does not.
    const Case floats[] = {
        {"12", '.', ','}, {"12", ',', ','}, {"12,5", ',', 0}, {"12,5", '.', 0}, {"1", '7', '7'},
        {"1", '-', '-'},  {"1", 8, 8},      {"1", 'a', 0},    {"1", ' ', 0},    {"1", 13, 0},
    };
    for (const Case& c : floats) {
        // The filter changes the key in place, so it gets a copy and the table keeps the typed one
        // for the message.
        char key = c.key;
        FilterFloatKey(c.text, key);
        EXPECT_EQ(key, c.expected) << c.text << " + " << int(c.key);
    }
    // The integer filter sees the key without the field's text, and both separators are swallowed.
    for (const auto& [key, expected] : std::initializer_list<std::pair<char, char>>{
             {'5', '5'}, {'-', '-'}, {8, 8}, {'.', 0}, {',', 0}, {'x', 0}}) {
        char typed = key;
        FilterIntegerKey(typed);
        EXPECT_EQ(typed, expected) << int(key);
    }
}

TEST_F(WizardViewTest, GridShowsTheTableUnderItsHeader)
{
    TStringGrid grid(nullptr);
    TGridContainer table;
    TGridRecord header;
    for (unsigned i = 0; i < 3; ++i)
        header.SetField(i, "h" + std::to_string(i));
    table.SetHeader(header);
    FillGridFromTable(&grid, &table);
    // A table with a header and no records still gives one grid row: the header is row 0 and
    // record n goes to row n + 1.
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.Cell(2, 0), "h2");

    TGridRecord shortRow;
    shortRow.SetField(0, "a");
    shortRow.SetField(1, "b");
    table.AddRecord(shortRow);
    // Put where the short record has no third field: the fill must blank such a cell, or text of
    // an earlier table would show as data of this one.
    grid.SetCell(2, 1, "stale");
    FillGridFromTable(&grid, &table);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Cell(1, 1), "b");
    EXPECT_EQ(grid.Cell(2, 1), "");
    // Without a table the grid keeps the two rows it has.
    FillGridFromTable(&grid, nullptr);
    EXPECT_EQ(grid.RowCount(), 2);

    grid.setFixedWidth(300);
    SetGridFixedCells(&grid, 1);
    SpreadGridColumns(&grid);
    // The three widths and the 7 pixels set aside make up 300: 293 / 3 gives 97 for the first two
    // columns, and the last takes what is left, 300 - (194 + 7) = 99.
    const int w = (300 - (2 * 2 + 3)) / 3;
    EXPECT_EQ(grid.ColWidth(0), w);
    EXPECT_EQ(grid.ColWidth(1), w);
    EXPECT_EQ(grid.ColWidth(2), 300 - (2 * w + 2 * 2 + 3));
    // Clearing blanks the texts, the header's too, but leaves the number of rows.
    ClearGridCells(&grid);
    EXPECT_EQ(grid.Cell(0, 0), "");
    EXPECT_EQ(grid.RowCount(), 2);
}

TEST_F(WizardViewTest, ChartAxesFollowTheSignals)
{
    TChart chart(nullptr);
    NamedSignal wide("X");
    wide.samples.assign(1000, 0.0);
    AddSignalSeries(&chart, wide);
    // A thousand samples fix the bottom axis at the signal's length; the 20 samples further down
    // leave it automatic.
    EXPECT_FALSE(chart.BottomAxis().Automatic());
    EXPECT_EQ(chart.BottomAxis().Maximum(), 1000.0);
    EXPECT_EQ(chart.Series(0)->Title(), "X");

    // Besides removing the series, this must undo the fixed bottom axis, or the next short signal
    // would be drawn in a corner of the old range.
    ClearChart(&chart);
    EXPECT_EQ(chart.SeriesCount(), 0);
    EXPECT_TRUE(chart.BottomAxis().Automatic());
    NamedSignal few("Y");
    // The samples run from 9 to 11, with the middle at 10. Zooming by 50 puts the left axis 50 to
    // either side of that middle, from -40 to 60.
    few.samples = {9.0, 11.0, 10.0};
    few.samples.resize(20, 10.0);
    AddSignalSeries(&chart, few);
    EXPECT_TRUE(chart.BottomAxis().Automatic());
    ZoomLeftAxis(&chart, 50.0);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Minimum(), -40.0);
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 60.0);

    ClearChart(&chart);
    NamedSignal flat("Z");
    // All samples are equal, so there is no span to zoom and the axis stays automatic.
    flat.samples.assign(10, 3.0);
    AddSignalSeries(&chart, flat);
    ZoomLeftAxis(&chart, 50.0);
    EXPECT_TRUE(chart.LeftAxis().Automatic());
}

TEST_F(WizardViewTest, CheckCellsTakeTheirVerdictAndWhiteWhereTheMatrixHasNoBit)
{
    // Two value columns: the first with two rows, the second with one.
    const std::vector<std::vector<bool>> matrix = {{true, false}, {false}};
    struct Case {
        int column, row;
        TColor colour;
    };
    // The matrix is indexed by column, then row. Cell (1, 1) lies past the end of the shorter
    // second column, (2, 0) past the last column, and negative indexes must be caught before they
    // reach a vector.
    const Case cases[] = {{0, 0, kPassedCellColor}, {0, 1, kFailedCellColor}, {1, 0, kFailedCellColor},
                          {1, 1, kNoCheckCellColor}, {2, 0, kNoCheckCellColor}, {-1, 0, kNoCheckCellColor},
                          {0, -1, kNoCheckCellColor}};
    for (const Case& c : cases)
        EXPECT_EQ(GetCheckCellColor(matrix, c.column, c.row), c.colour) << c.column << "," << c.row;
    EXPECT_EQ(GetCheckCellColor({}, 0, 0), kNoCheckCellColor);
}

TEST_F(WizardViewTest, AWideRangeAfterANarrowOneIsScaledAtOnce)
{
    // A chart that showed a signal of a few units, then one of millions: the
    // axis must not be laid out with the old step over the new range.
    TChart chart(nullptr);
    NamedSignal small("S");
    small.samples = {0.0, 1.0, 0.5};
    AddSignalSeries(&chart, small);
    // Makes the chart take in the narrow range first; without it there would be no old step to go
    // wrong.
    chart.Flush();
    ClearChart(&chart);
    NamedSignal large("L");
    for (int i = 0; i < 1000; ++i)
        large.samples.push_back(1.5e6 * ((i % 2) ? 1 : -1));
    AddSignalSeries(&chart, large);
    chart.Flush();
    EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), 1.5e6);
    EXPECT_EQ(chart.Series(0)->Count(), 1000);
}
