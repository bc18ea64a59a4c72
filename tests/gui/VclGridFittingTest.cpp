// The string grid's key-down handler and the shared column fitting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include "gui/GuiTestApp.h"
#include "platform/vcl/GridFitting.h"
#include "platform/vcl/StringGrid.h"

namespace {

class VclGrid : public GuiTest {
protected:
    static TStringGrid* MakeGrid(int width, int cols, int fixed)
    {
        auto* grid = new TStringGrid(nullptr, "Grid");
        grid->SetColCount(cols);
        grid->SetFixedCols(fixed);
        grid->horizontalHeader()->setMinimumSectionSize(1);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setFixedWidth(width);
        return grid;
    }
};

// 300 pixels, five columns, one fixed, first 70: the grid lines take 9, the
// middle columns 55 each, the last what is left.
TEST_F(VclGrid, FitGridColumnsSpreadsTheWidth)
{
    std::unique_ptr<TStringGrid> grid(MakeGrid(300, 5, 1));
    FitGridColumns(grid.get(), 70);
    EXPECT_EQ(grid->ColWidth(0), 70);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(grid->ColWidth(c), 55);
    EXPECT_EQ(grid->ColWidth(4), 300 - (70 + 3 * 55 + 9));
    EXPECT_EQ(GetLastColumnWidth(grid.get()), grid->ColWidth(4));

    // Too narrow for its columns: no width below 0; nothing beyond the
    // fixed columns: the widths stay.
    std::unique_ptr<TStringGrid> narrow(MakeGrid(40, 4, 1));
    FitGridColumns(narrow.get(), 70);
    for (int c = 1; c < 4; ++c)
        EXPECT_GE(narrow->ColWidth(c), 0);
    std::unique_ptr<TStringGrid> single(MakeGrid(300, 1, 1));
    single->SetColWidth(0, 33);
    FitGridColumns(single.get(), 70);
    EXPECT_EQ(single->ColWidth(0), 33);
}

// Enter in a cell editor reaches the key-down handler after the typed text is
// in the cell; a key set to 0 is swallowed.
TEST_F(VclGrid, KeyDownSeesTheCommittedCell)
{
    TStringGrid grid(nullptr, "Grid");
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.SetEditing(true);
    grid.show();
    std::vector<std::pair<int, std::string>> seen;
    grid.OnKeyDown = [&](TObject*, int& key) {
        seen.emplace_back(key, grid.Cell(1, 1));
        if (key == Qt::Key_Insert)
            key = 0;
    };
    grid.SetCell(1, 1, "0,5");
    grid.SetCurrentCell(1, 1);
    grid.editItem(grid.item(1, 1));
    QApplication::processEvents();
    auto* editor = grid.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("0,25");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(int(Qt::Key_Return), std::string("0,25")));

    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(&grid, &insert);
    EXPECT_TRUE(insert.isAccepted());
    EXPECT_EQ(seen.back().first, int(Qt::Key_Insert));
}

} // namespace
