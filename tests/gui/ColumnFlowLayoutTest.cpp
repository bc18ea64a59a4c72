// Columns that fit side by side stay in one band; in a narrower width the
// later ones go below, the page grows downwards, and no column is squeezed
// below its least width.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/GuiTestApp.h"
#include "platform/vcl/ColumnFlowLayout.h"

namespace {
struct FlowCase {
    int width;
    int bands; // the bands the three columns take
};

TEST(ColumnFlowLayout, ColumnsGoBelowWhereTheyDoNotFitSideBySide)
{
    EnsureGuiApp();
    QWidget page;
    auto* flow = new ColumnFlowLayout(&page);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(4);
    std::vector<QWidget*> columns;
    for (const int least : {300, 250, 200}) {
        auto* column = new QVBoxLayout;
        auto* box = new QWidget;
        box->setMinimumSize(least, 100);
        column->addWidget(box);
        flow->addLayout(column);
        columns.push_back(box);
    }
    const FlowCase cases[] = {{1000, 1}, {758, 1}, {757, 2}, {554, 2}, {454, 2}, {453, 3}, {100, 3}};
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.width);
        page.resize(c.width, flow->heightForWidth(c.width));
        flow->activate();
        flow->setGeometry(page.rect());
        int bands = 1;
        for (std::size_t i = 1; i < columns.size(); ++i)
            if (columns[i]->y() > columns[i - 1]->y())
                ++bands;
        EXPECT_EQ(bands, c.bands);
        EXPECT_EQ(flow->heightForWidth(c.width), c.bands * 100 + (c.bands - 1) * 4);
        for (QWidget* column : columns) {
            EXPECT_GE(column->width(), column->minimumWidth());
            if (c.width >= 300) {
                EXPECT_TRUE(page.rect().contains(column->geometry()));
            }
        }
    }
    EXPECT_EQ(flow->minimumSize(), QSize(300, 100));
    EXPECT_EQ(flow->sizeHint().width(), 758);
}

// A filling column (a page of its own before the group boxes) takes the
// width its band leaves and the height the layout has to spare.
TEST(ColumnFlowLayout, AFillingColumnTakesWhatItsBandLeaves)
{
    EnsureGuiApp();
    QWidget page;
    auto* flow = new ColumnFlowLayout(&page);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(4);
    auto* column = new QVBoxLayout;
    auto* box = new QWidget;
    box->setFixedSize(200, 100);
    column->addWidget(box);
    column->addStretch(1);
    flow->addLayout(column);
    auto* filling = new QWidget;
    filling->setMinimumSize(300, 200);
    flow->insertFillingWidget(0, filling);

    // Side by side: the box keeps its size right of the filling column.
    flow->setGeometry(QRect(0, 0, 800, 500));
    EXPECT_EQ(filling->geometry(), QRect(0, 0, 596, 500));
    EXPECT_EQ(box->geometry(), QRect(600, 0, 200, 100));
    EXPECT_EQ(flow->heightForWidth(800), 200);
    // Below: the filling column takes the whole width and the spare height.
    flow->setGeometry(QRect(0, 0, 450, 500));
    EXPECT_EQ(filling->geometry(), QRect(0, 0, 450, 396));
    EXPECT_EQ(box->geometry(), QRect(0, 400, 200, 100));
    EXPECT_EQ(flow->heightForWidth(450), 304);
}

// In a scroll area the page that flows needs no sideways scrolling down to
// its widest column, and scrolls up and down instead.
TEST(ColumnFlowLayout, AScrollAreaScrollsDownRatherThanSideways)
{
    EnsureGuiApp();
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* page = new QWidget;
    auto* flow = new ColumnFlowLayout(page);
    flow->setSpacing(4);
    for (int i = 0; i < 4; ++i) {
        auto* column = new QVBoxLayout;
        auto* box = new QWidget;
        box->setMinimumSize(200, 150);
        column->addWidget(box);
        flow->addLayout(column);
    }
    area.setWidget(page);
    area.resize(450, 300);
    area.show();
    QApplication::processEvents();
    EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area.verticalScrollBar()->isVisible());
    EXPECT_LE(page->width(), area.viewport()->width());
}
} // namespace
