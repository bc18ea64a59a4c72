#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <random>
#include <set>

#include "gui/GuiTestApp.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Menu.h"
#include "platform/vcl/ProgressBar.h"
#include "platform/vcl/ScrollBar.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/TreeView.h"

namespace {
void TypeKey(QWidget* target, Qt::Key key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

class VclControls : public GuiTest {
protected:
    TForm form{"FormControls"};
};

TEST_F(VclControls, ComboOnChangeIsTheUsersPickOnly)
{
    auto* combo = new TComboBox(&form, "ComboF1_Assign");
    int changes = 0;
    combo->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, combo);
        ++changes;
    };
    combo->SetItems({"a", "b", "c"});
    EXPECT_EQ(combo->ItemIndex(), -1);
    combo->SetItemIndex(2);
    combo->AddItem("d");
    EXPECT_EQ(combo->ItemIndex(), 2);
    combo->SetItemIndex(7); // beyond the items: no selection, empty text
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    EXPECT_EQ(changes, 0) << "code never fires OnChange";

    combo->SetItemIndex(0);
    TypeKey(combo, Qt::Key_Down); // the user steps to the next item
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
}

// A sheet's combo box is as wide as its longest item whenever its items come:
// before the first show, after it, and again when a shorter list replaces them.
// Until then it builds no popup (each one costs the start-up a list view).
TEST_F(VclControls, ComboWidthFollowsItemsThatComeLater)
{
    const std::string longItem = "Массовый расход, измеренный датчиком";
    for (bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst ? "shown before its items" : "items before its first show");
        TForm host{"FormCombo"};
        auto* combo = new TComboBox(&host, "ComboMethod");
        combo->SetWidthFollowsItems();
        EXPECT_EQ(combo->findChild<QAbstractItemView*>(), nullptr);
        const int empty = combo->sizeHint().width();
        if (shownFirst)
            host.show();
        combo->SetItems({"1", longItem});
        if (!shownFirst) {
            EXPECT_EQ(combo->findChild<QAbstractItemView*>(), nullptr) << "no popup before the first show";
        }
        host.show();
        const int wide = combo->sizeHint().width();
        EXPECT_GT(combo->minimumSizeHint().width(), 0); // a layout asks it while the list is long
        EXPECT_GT(wide, empty + combo->fontMetrics().horizontalAdvance(QString::fromStdString(longItem)) / 2);
        combo->ApplyItems("1\n2");
        EXPECT_LT(combo->sizeHint().width(), wide) << "a shorter list narrows the box";
        EXPECT_LE(combo->minimumSizeHint().width(), combo->sizeHint().width()) << "nor holds it at the longer list";
        EXPECT_EQ(combo->sizeAdjustPolicy(), QComboBox::AdjustToContents);
    }
}

// A path in a label or a status bar panel narrower than itself keeps its start
// and its file name in view, the whole path in the tooltip and in the caption,
// and never widens its layout.
TEST_F(VclControls, PathTooLongForItsLabelIsElidedInTheMiddle)
{
    const std::string path = "/home/service/Измерения стенда калибровки/Расходомер 4711/значения расхода.csv";
    auto* label = new TLabel(&form, "LabelFileName");
    label->SetShowsPath(true);
    TStatusBar bar(&form, "StatusBar");
    bar.AddPanel(160);
    bar.SetPanelShowsPath(0);
    auto* panel = bar.findChild<QLabel*>();
    ASSERT_NE(panel, nullptr);
    form.show();
    label->SetCaption(path);
    bar.SetPanelText(0, path);
    const QString whole = QString::fromStdString(path);
    for (QLabel* shown : {static_cast<QLabel*>(label), panel}) {
        shown->resize(200, shown->sizeHint().height());
        const QString text = shown->text();
        EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
        EXPECT_TRUE(text.startsWith("/home/")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(".csv")) << text.toStdString();
        EXPECT_LE(shown->fontMetrics().horizontalAdvance(text), shown->contentsRect().width());
        EXPECT_EQ(shown->toolTip(), whole);
        EXPECT_LT(shown->minimumSizeHint().width(), 200) << "a long path does not widen the layout";
    }
    EXPECT_EQ(label->Caption(), path);
    EXPECT_EQ(bar.PanelText(0), path);

    // Room enough: the path whole, no tooltip to repeat it.
    label->resize(label->sizeHint());
    EXPECT_EQ(label->text(), whole);
    EXPECT_TRUE(label->toolTip().isEmpty());
    label->SetCaption("");
    EXPECT_EQ(label->Caption(), "");
    EXPECT_TRUE(label->text().isEmpty());
}

// A text that wraps only where its layout lacks the width: it asks for one
// line and gives way down to its longest word.
TEST_F(VclControls, TextWrapsOnlyWhenSqueezed)
{
    auto* label = new TLabel(&form, "LabelValue");
    label->SetWrapsWhenSqueezed(56);
    label->SetCaption("0Ex ia IIB T6…T5 Ga X");
    const int oneLine = label->heightForWidth(QWIDGETSIZE_MAX);
    const QSize wanted = label->sizeHint();
    EXPECT_GE(wanted.width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_EQ(label->heightForWidth(wanted.width()), oneLine) << "the width asked for shows one line";
    EXPECT_EQ(wanted.height(), oneLine);
    const QSize least = label->minimumSizeHint();
    EXPECT_LT(least.width(), wanted.width());
    EXPECT_GE(least.width(), label->fontMetrics().horizontalAdvance("T6…T5"));
    EXPECT_GT(least.height(), oneLine) << "squeezed, it takes more lines";

    label->SetCaption("Да");
    EXPECT_EQ(label->sizeHint().width(), 56) << "never below its least width";
    EXPECT_EQ(label->minimumSizeHint().width(), 56);
}

TEST_F(VclControls, CheckBoxOnClickFollowsEveryChangeOfChecked)
{
    auto* box = new TCheckBox(&form, "CheckBoxMicroSwitch1");
    bool deviceState = false;
    int clicks = 0;
    // A box that only shows a device state puts it back at once, as the
    // switches of the errors page do; the second call finds the same state.
    box->OnClick = [&](TObject*) {
        ++clicks;
        box->SetChecked(deviceState);
    };
    box->SetChecked(true); // code: fires, and the handler restores false (fires again)
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);
    box->SetChecked(false); // no change: nothing fires
    EXPECT_EQ(clicks, 2);
    deviceState = true;
    box->click(); // the user
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(clicks, 3);
}

TEST_F(VclControls, RadioButtonClicksOnlyWhenItBecomesChecked)
{
    auto* water = new TRadioButton(&form, "rbSensorFilled");
    auto* air = new TRadioButton(&form, "rbSensorNotFilled");
    std::vector<TObject*> clicked;
    water->OnClick = air->OnClick = [&](TObject* sender) { clicked.push_back(sender); };
    water->SetChecked(true);
    air->SetChecked(true); // unchecks water, which does not click
    air->SetChecked(false);
    EXPECT_EQ(clicked, (std::vector<TObject*>{water, air}));
}

TEST_F(VclControls, EditKeyFilterReplacesOrDropsTypedKeys)
{
    auto* edit = new TEdit(&form, "edtFlow");
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    edit->OnKeyPress = [](TObject*, char& key) {
        if (key == '.')
            key = ',';
        else if (!(key >= '0' && key <= '9') && key != 8 && key != '-' && key != ',')
            key = 0;
    };
    edit->SetText("12");
    EXPECT_EQ(changes, 1) << "a text set in code fires OnChange, as the VCL's does";
    edit->setCursorPosition(2);
    TypeKey(edit, Qt::Key_Period, ".");
    TypeKey(edit, Qt::Key_A, "a");
    TypeKey(edit, Qt::Key_5, "5");
    TypeKey(edit, Qt::Key_unknown, QString::fromUtf8("ж")); // beyond ASCII: dropped by this filter
    EXPECT_EQ(edit->Text(), "12,5");
    TypeKey(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "12,");
    edit->SetMaxLength(3);
    TypeKey(edit, Qt::Key_7, "7");
    EXPECT_EQ(edit->Text(), "12,");
}

TEST_F(VclControls, MenuItemsCheckAsTheVclDoes)
{
    auto* menu = new TMainMenu(&form, "MainMenu1");
    auto* mode = new TMenuItem(menu, "N2", "Журнал");
    auto* all = new TMenuItem(mode, "MenuAll", "Всё");
    auto* errors = new TMenuItem(mode, "MenuErrors", "Ошибки");
    auto* offline = new TMenuItem(mode, "MenuSwitchOfflineWhenNoAnswer", "Отключать");
    auto* separator = new TMenuItem(mode, "N3", "-");
    for (TMenuItem* item : {all, errors})
        item->RadioItem = true;
    offline->AutoCheck = true;
    std::vector<std::pair<std::string, bool>> clicks;
    for (TMenuItem* item : {all, errors, offline})
        item->OnClick = [&clicks](TObject* sender) {
            auto* item = dynamic_cast<TMenuItem*>(sender);
            clicks.emplace_back(item->Name(), item->Checked());
        };

    all->SetChecked(true);
    errors->SetChecked(true);
    EXPECT_FALSE(all->Checked()) << "checking a radio item unchecks its group";
    EXPECT_TRUE(clicks.empty()) << "Checked set in code fires nothing";

    offline->Action()->trigger(); // the user: the mark toggles before the handler runs
    all->Action()->trigger();     // not AutoCheck: the mark stays as it was
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0], std::make_pair(std::string("MenuSwitchOfflineWhenNoAnswer"), true));
    EXPECT_EQ(clicks[1], std::make_pair(std::string("MenuAll"), false));
    EXPECT_FALSE(all->Action()->isChecked());
    EXPECT_TRUE(separator->Action()->isSeparator());
    EXPECT_TRUE(separator->Action()->text().isEmpty()) << "a style would draw the \"-\" beside the line";
    EXPECT_EQ(separator->Caption(), "-");
    EXPECT_EQ(mode->Count(), 4);
}

TEST_F(VclControls, TimerRunsOnlyWhenEnabledWithIntervalAndHandler)
{
    TTimer timer(&form, "TimerOp");
    EXPECT_FALSE(timer.Running()) << "no handler yet";
    int ticks = 0;
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, &timer);
        if (++ticks == 3)
            timer.SetEnabled(false); // a handler may stop its own timer
    });
    EXPECT_TRUE(timer.Running());
    EXPECT_TRUE(SpinUntil([&] { return !timer.Running(); }));
    EXPECT_EQ(ticks, 3);
    timer.SetInterval(0);
    timer.SetEnabled(true);
    EXPECT_FALSE(timer.Running()) << "interval 0 never fires";
}

TEST_F(VclControls, TreeNodesCarryDataAndAbsoluteIndexes)
{
    auto* tree = new TTreeView(&form, "TreeView1");
    TTreeNode* start = tree->Add("Начало", 0);
    TTreeNode* outputs = tree->Add("Выходы", 15);
    TTreeNode* out1 = tree->AddChild(outputs, "Выход 1", 16);
    tree->AddChild(out1, "Импульсный", 17);
    TTreeNode* out2 = tree->AddChild(outputs, "Выход 2", 20);
    TTreeNode* errors = tree->Add("Ошибки", 5);
    ASSERT_EQ(tree->Count(), 6);
    EXPECT_EQ(out2->AbsoluteIndex(), 4) << "children of closed nodes count";
    EXPECT_EQ(errors->AbsoluteIndex(), 5);
    EXPECT_EQ(tree->Item(4), out2);
    EXPECT_EQ(tree->Item(4)->Data, 20);
    EXPECT_EQ(tree->Item(6), nullptr);
    EXPECT_EQ(out1->Level(), 1);
    EXPECT_EQ(out2->Index(), 1);
    EXPECT_EQ(tree->GetFirstNode(), start);

    int changes = 0;
    tree->OnChange = [&](TObject*) { ++changes; };
    tree->SetSelected(errors);
    EXPECT_EQ(tree->Selected(), errors);
    EXPECT_EQ(changes, 1) << "selecting in code fires OnChange, as the VCL's does";

    // Off line the page tree refuses to open nodes; code opens them freely.
    int asked = 0;
    tree->OnExpanding = [&](TObject*, TTreeNode* node, bool& allow) {
        EXPECT_EQ(node, outputs);
        ++asked;
        allow = false;
    };
    outputs->setExpanded(true); // as the user's click on the expand button reports it
    EXPECT_FALSE(outputs->Expanded());
    EXPECT_EQ(asked, 1);
    outputs->SetExpanded(true);
    EXPECT_TRUE(outputs->Expanded());
    EXPECT_EQ(asked, 1);

    int clicks = 0;
    tree->OnClick = [&](TObject*) { ++clicks; };
    form.resize(300, 300);
    tree->setGeometry(0, 0, 300, 300);
    form.Show();
    LeftClickAt(tree->viewport(), tree->visualItemRect(start).center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tree->Selected(), start);

    changes = 0;
    tree->Clear(); // a refill starts here: no OnChange with nothing selected
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(tree->Count(), 0);
    EXPECT_EQ(tree->Selected(), nullptr);
    form.Hide();
}

TEST_F(VclControls, GridCellsTitlesAndSelectionVeto)
{
    auto* grid = new TStringGrid(&form, "GridAdc");
    grid->SetColCount(4);
    grid->SetRowCount(3);
    grid->SetCell(0, 0, "Время");
    grid->SetCell(3, 2, "12,5");
    grid->SetCell(9, 9, "outside"); // ignored, as a cell beyond the grid holds nothing
    EXPECT_EQ(grid->Cell(0, 0), "Время");
    EXPECT_EQ(grid->Cell(3, 2), "12,5");
    EXPECT_EQ(grid->Cell(2, 1), "");
    EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsSelectable) << "row 0 is a title row";
    EXPECT_FALSE(grid->item(1, 0)->flags() & Qt::ItemIsSelectable) << "column 0 is a title column";
    grid->SetFixedCols(0);
    EXPECT_TRUE(grid->item(1, 0) == nullptr || (grid->item(1, 0)->flags() & Qt::ItemIsSelectable));

    grid->SetRowCount(5);
    EXPECT_EQ(grid->Cell(3, 2), "12,5") << "growing keeps the cells";
    grid->SetRowCount(2);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cell(3, 2), "");

    grid->SetCurrentCell(1, 1);
    grid->OnSelectCell = [](TObject*, int col, int, bool& canSelect) { canSelect = col != 3; };
    grid->SetCurrentCell(3, 1);
    EXPECT_EQ(grid->Col(), 1) << "a refused cell is not entered";
    grid->SetCurrentCell(2, 1);
    EXPECT_EQ(grid->Col(), 2);
}

TEST_F(VclControls, TitleRowStaysInViewWhileAGrowingGridScrolls)
{
    auto* grid = new TStringGrid(&form, "GridLive");
    grid->SetColCount(7);
    grid->SetRowCount(2);
    grid->SetCell(0, 0, "чч:мм:сс");
    grid->SetObject(1, 0, 4); // the unit code kept with a title cell
    grid->setGeometry(0, 0, 400, 150);
    form.Show();
    for (int r = 1; r < 60; ++r) {
        grid->SetCell(0, r, "10:00:" + std::to_string(r));
        grid->SetRowCount(r + 2);
        grid->SetRow(r + 1); // the new empty row, scrolled into view
    }
    QApplication::processEvents();
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_EQ(grid->Row(), 60);
    EXPECT_EQ(grid->Col(), 1) << "the current cell keeps out of the title column";
    EXPECT_EQ(grid->Object(1, 0), 4);
    EXPECT_EQ(grid->Object(2, 0), 0);
    // What the top of the grid shows is the title row, not the row scrolled there.
    auto* titles = grid->findChild<QTableView*>("titleRows");
    ASSERT_NE(titles, nullptr);
    EXPECT_TRUE(titles->isVisible());
    EXPECT_EQ(titles->geometry().top(), grid->viewport()->geometry().top());
    EXPECT_EQ(titles->height(), grid->rowHeight(0));
    EXPECT_EQ(titles->indexAt(QPoint(5, 5)).row(), 0);
    EXPECT_EQ(titles->indexAt(QPoint(5, 5)).data().toString(), QString::fromUtf8("чч:мм:сс"));
    grid->SetFixedRows(0);
    EXPECT_FALSE(titles->isVisible());
    form.Hide();
}

// Collects what a widget is asked to paint.
class PaintedArea : public QObject {
public:
    explicit PaintedArea(QWidget* widget) { widget->installEventFilter(this); }
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

// A live grid grows by a row a poll cycle. Drawing the whole viewport for it
// was most of the window's CPU on line, so an append leaves the rows above
// the new one undrawn; what is on screen must still be what a full drawing
// gives, also when the grid scrolls to follow the new row, when the oldest
// row goes at the cap, and when the user has scrolled up.
TEST_F(VclControls, AnAppendedRowLeavesTheRowsAboveUndrawnAndTheScreenRight)
{
    auto* grid = new TStringGrid(&form, "GridLive");
    grid->SetColCount(7);
    grid->SetRowCount(2);
    grid->SetFixedCols(0);
    grid->SetDefaultRowHeight(15);
    grid->SetCell(0, 0, "title");
    grid->setGeometry(0, 0, 500, 300);
    form.resize(500, 300);
    form.Show();
    QApplication::processEvents();
    // What the window shows, not a fresh drawing of it.
    const auto screen = [&] {
        QApplication::processEvents();
        return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto redrawn = [&] { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // As the live page does it: fill the empty last row, add the next, drop
    // the oldest at the cap, follow the new row.
    const auto append = [&](int n, int drop, bool follow = true) {
        grid->SetCell(0, grid->RowCount() - 1, "10:00:" + std::to_string(n));
        grid->SetCell(1, grid->RowCount() - 1, std::to_string(n) + ",5");
        grid->AppendRow();
        grid->DeleteRows(1, drop);
        if (follow)
            grid->SetRow(grid->RowCount() - 1);
    };
    int n = 0;
    for (; n < 8; ++n) // the rows fill the top of the viewport
        append(n, 0);
    EXPECT_EQ(screen(), redrawn()) << "filled";
    PaintedArea painted(grid->viewport());
    const int filled = grid->rowViewportPosition(grid->RowCount() - 1);
    append(n++, 0);
    const QImage shown = screen();
    const QRect drawn = painted.region.boundingRect(); // before a fresh drawing adds to it
    EXPECT_GE(drawn.top(), filled) << "the rows above the new one are drawn again";
    EXPECT_EQ(shown, redrawn()) << "filling";

    for (; n < 40; ++n) // past the bottom: the grid scrolls to the new row
        append(n, 0);
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_EQ(screen(), redrawn()) << "following the new row";
    for (int k = 0; k < 3; ++k) // at the cap the oldest data row goes
        append(n++, 1);
    EXPECT_EQ(screen(), redrawn()) << "dropping the oldest";
    EXPECT_EQ(grid->Cell(0, 1), "10:00:3");
    grid->DeleteRows(1, 1); // a row gone before an append, both drawn at once
    append(n++, 0);
    EXPECT_EQ(screen(), redrawn()) << "dropping, then appending";
    grid->verticalScrollBar()->setValue(5); // to read older rows
    screen();
    for (int k = 0; k < 3; ++k)
        append(n++, 0, false);
    EXPECT_EQ(grid->verticalScrollBar()->value(), 5);
    EXPECT_EQ(screen(), redrawn()) << "scrolled up";
    form.Hide();
}

// A grid that follows its new rows moves what it drew up under its title rows
// and draws only the strip that comes into view. What the window shows must
// stay what a full drawing gives, whatever the row height and a viewport that
// is not a whole number of rows high, through a long run of appends, the
// oldest rows going at the cap, and the user scrolling back up.
TEST_F(VclControls, AGridFollowingItsNewRowsDrawsOnlyTheNewStrip)
{
    struct Case {
        int rowHeight;
        int height;
        bool perPixel;
    };
    for (const Case c : {Case{15, 300, false}, Case{24, 251, false}, Case{17, 203, true}}) {
        SCOPED_TRACE("row height " + std::to_string(c.rowHeight) + ", height " + std::to_string(c.height));
        auto* grid = new TStringGrid(&form, "GridFollow");
        grid->SetColCount(6);
        grid->SetRowCount(2);
        grid->SetFixedCols(0);
        grid->SetDefaultRowHeight(c.rowHeight);
        if (c.perPixel)
            grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        for (int col = 0; col < 6; ++col)
            grid->SetCell(col, 0, "title " + std::to_string(col));
        grid->setGeometry(0, 0, 420, c.height);
        form.resize(420, c.height);
        form.Show();
        const auto screen = [&] {
            QApplication::processEvents();
            return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        };
        const auto redrawn = [&] { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        int n = 0;
        const auto append = [&](int drop) {
            const int last = grid->RowCount() - 1;
            for (int col = 0; col < 6; ++col)
                grid->SetCell(col, last, std::to_string(n) + "." + std::to_string(col));
            ++n;
            grid->AppendRow();
            grid->DeleteRows(1, drop);
            grid->SetRow(grid->RowCount() - 1);
        };
        for (int k = 0; k < 30; ++k) {
            append(0);
            screen(); // a poll cycle apart: each append is drawn on its own
        }
        ASSERT_GT(grid->verticalScrollBar()->value(), 0);
        EXPECT_EQ(screen(), redrawn()) << "following";
        // A new row draws the row just filled and the new empty one; at the
        // cap, where the oldest row goes with each new one, also the strip the
        // rows' move up uncovers. Never the whole view.
        const auto drawsOneRow = [&](int drop, const char* what) {
            PaintedArea painted(grid->viewport());
            append(drop);
            const QImage shown = screen();
            const QRect drawn = painted.region.boundingRect();
            EXPECT_LE(drawn.height(), (drop + 2) * c.rowHeight) << what << ", drawn: " << drawn.top() << ".." << drawn.bottom();
            EXPECT_EQ(shown, redrawn()) << what;
        };
        drawsOneRow(0, "one more row");
        for (int k = 0; k < 25; ++k) {
            append(0);
            if (k % 5 == 0)
                screen();
        }
        EXPECT_EQ(screen(), redrawn()) << "several rows between two drawings";
        for (int k = 0; k < 12; ++k) { // at the cap: the oldest row goes with each new one
            append(1);
            screen();
        }
        EXPECT_EQ(screen(), redrawn()) << "at the cap";
        drawsOneRow(1, "one more row at the cap");
        EXPECT_EQ(grid->Cell(0, 1), "13.0");
        EXPECT_EQ(grid->Row(), grid->RowCount() - 1) << "the current cell is the new empty row";
        {
            PaintedArea painted(grid->viewport());
            grid->DeleteRows(1, 1); // the oldest row goes before the next is filled
            append(0);
            const QImage shown = screen();
            EXPECT_LE(painted.region.boundingRect().height(), 3 * c.rowHeight) << "dropped, then a new row";
            EXPECT_EQ(shown, redrawn()) << "dropped, then a new row";
        }
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() - 3); // the user reads back
        EXPECT_EQ(screen(), redrawn()) << "scrolled back up";
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        EXPECT_EQ(screen(), redrawn()) << "scrolled down again";
        form.Hide();
        delete grid;
    }
}

// The grid is a general control: a cell of an older row may change between
// an append and the next layout (the view does not draw it then; the layout
// is to), with or without rows going at the cap and the grid following its
// new rows. A seeded random drive compares what the window shows with a full
// drawing after each cycle.
TEST_F(VclControls, ACellChangedWhileAnAppendWaitsIsDrawn)
{
    auto* grid = new TStringGrid(&form, "GridDriven");
    grid->SetColCount(5);
    grid->SetRowCount(2);
    grid->SetFixedCols(0);
    grid->SetDefaultRowHeight(16);
    grid->SetCell(0, 0, "title");
    grid->setGeometry(0, 0, 360, 220);
    form.resize(360, 220);
    form.Show();
    // Twice: a new scroll range is laid out by an event the first pass posts.
    const auto screen = [&] {
        QApplication::processEvents();
        QApplication::processEvents();
        return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto redrawn = [&] { return form.grab().toImage().convertToFormat(QImage::Format_RGB32); };
    screen();
    std::mt19937 random(20261216);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int stale = 0;
    for (int cycle = 0; cycle < 120; ++cycle) {
        const int last = grid->RowCount() - 1;
        if (pick(2) == 0) // the row filled before its append, as the live pages do
            grid->SetCell(pick(5), last, std::to_string(cycle));
        grid->AppendRow();
        if (grid->RowCount() > 20 && pick(3) == 0) // the oldest row goes at the cap
            grid->DeleteRows(1, 1);
        // Older rows change after the append: in view or out of it, one cell or two.
        for (int k = pick(3); k > 0; --k)
            grid->SetCell(pick(5), 1 + pick(grid->RowCount() - 1), "0." + std::to_string(cycle) + std::to_string(k));
        if (pick(4) != 0)
            grid->SetRow(grid->RowCount() - 1);
        const QImage shown = screen();
        if (shown != redrawn())
            ++stale;
    }
    EXPECT_EQ(stale, 0) << "of 120 cycles";
    form.Hide();
}

TEST_F(VclControls, OwnerDrawnCellsArePaintedByTheHandler)
{
    auto* grid = new TStringGrid(&form, "StringGridResults");
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->setGeometry(0, 0, 200, 80);
    grid->DefaultDrawing = false;
    std::vector<std::pair<int, int>> drawn;
    grid->OnDrawCell = [&](TObject*, int col, int row, TGridDrawCell& cell) {
        drawn.emplace_back(col, row);
        cell.painter->fillRect(cell.rect, col == 1 && row == 1 ? Qt::red : Qt::white);
    };
    grid->SetCell(1, 1, "x");
    const QImage image = grid->grab().toImage();
    EXPECT_EQ(std::set(drawn.begin(), drawn.end()).size(), 4u) << "every cell goes through the handler";
    const QRect cell = grid->visualItemRect(grid->item(1, 1));
    const QPoint centre = grid->viewport()->mapTo(grid, cell.center());
    EXPECT_EQ(image.pixelColor(centre), QColor(Qt::red));
}

TEST_F(VclControls, ProgressAndScrollPositionsStayInRange)
{
    auto* progress = new TProgressBar(&form, "ProgressBarCom");
    progress->SetMax(8);
    progress->SetPosition(12);
    EXPECT_EQ(progress->Position(), 8);
    auto* scroll = new TScrollBar(&form, "ScrollContrast");
    scroll->SetMin(0);
    scroll->SetMax(63);
    int changes = 0;
    scroll->OnChange = [&](TObject*) { ++changes; };
    scroll->SetPosition(100);
    EXPECT_EQ(scroll->Position(), 63);
    EXPECT_EQ(changes, 1);
}

TEST(VclFileDialogs, VclFiltersAndDefaultExtension)
{
    struct Case {
        const char* vcl;
        const char* qt;
    } cases[] = {
        {"CSV (*.csv)|*.csv", "CSV (*.csv)"},
        {"Файлы CSV|*.csv|Все файлы|*.*", "Файлы CSV (*.csv);;Все файлы (*.*)"},
        {"Образы|*.mbr;*.dsp", "Образы (*.mbr *.dsp)"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VclFilterToQt(c.vcl), c.qt) << c.vcl;

    FileDialogRequest seen;
    SetFileDialogRunner([&](const FileDialogRequest& request) -> std::optional<std::string> {
        seen = request;
        return std::string("/tmp/values");
    });
    TSaveDialog save(nullptr, "SaveDialogCommon");
    save.DefaultExt = "csv";
    save.Filter = "CSV|*.csv";
    ASSERT_TRUE(save.Execute());
    EXPECT_TRUE(seen.save);
    EXPECT_EQ(seen.filter, "CSV (*.csv)");
    EXPECT_EQ(save.FileName, "/tmp/values.csv");

    SetFileDialogRunner([](const FileDialogRequest&) { return std::optional<std::string>(); });
    TOpenDialog open(nullptr, "OpenDialogCommon");
    open.FileName = "kept.csv";
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, "kept.csv");
    SetFileDialogRunner(nullptr);
}
} // namespace
