/*
 * Drives the errors page and the indicator panel through a simulated device and compares what the
 * widgets show with the registers set. In the tests that connect, values go into the simulator
 * with SetValue, IndicatorCycle brings them into the program, and the grid, lamps, labels or log
 * file are then read back. The switch check boxes need UpdateMicroSwitchesStates after the cycle
 * as well. StartPages comes before a page is touched, and Connect chooses the device whose
 * register map and boards the rest of the test depends on.
 */
#include <gtest/gtest.h>

#include "gui/LivePagesSimFixture.h"

#include <QColor>
#include <QEvent>
#include <QTableView>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "lib/IndicatorLog.h"
#include "platform/Codepage.h"
#include "pages/PageWidgets.h"
#include "window/model/MicroSwitches.h"
#include "window/model/IndicatorLogLines.h"
#include "platform/IniFile.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/StringGrid.h"

namespace {
using ErrorsPageTest = PagesSimTest;

// Takes what follows the first colon of the style sheet and drops the semicolon, so
// "background-color: #D00000;" gives #D00000. This holds for a sheet of one declaration: the text
// of a second one would stay in the string and the colour would be invalid.
QColor Background(const QWidget* panel)
{
    const QString style = panel->styleSheet();
    return QColor(style.section(':', 1).remove(';').trimmed());
}

// Counts the restyles of a widget: each new style sheet is one.
class RestyleCounter : public QObject {
public:
    // The counter does not own the widget. Qt drops the filter when the counter is destroyed, so
    // it counts just within its own scope.
    explicit RestyleCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::StyleChange ? 1 : 0;
        // False passes the event on, so the widget still takes its new style while it is counted.
        return false;
    }
};

// Reads in binary so that the code page bytes and the "\r\n" line ends reach the comparison
// unchanged. A file that cannot be opened gives an empty string.
std::string ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST_F(ErrorsPageTest, ListGridHasItsFiguresAndTitles)
{
    StartPages();
    TStringGrid* grid = errorsPage->StringGridErrors;
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->RowCount(), 9);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 1);
    const int widths[] = {20, 210, 20, 210};
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(grid->ColWidth(col), widths[col]) << col;
    EXPECT_EQ(grid->RowHeight(1), 18);
    EXPECT_EQ(grid->Cell(1, 0), "Тип события");
    EXPECT_EQ(grid->Cell(2, 0), "№");
    EXPECT_EQ(grid->Cell(3, 0), "Событие");
}

// In English the number column widens to its title "No.", and the held title
// row draws its separators where the grid's columns are.
TEST_F(ErrorsPageTest, TitlesReadWholeAndLineUpWithTheColumnsInEnglish)
{
    CopyLanguageModule();
    StartPages();
    Main().MenuEnglish->Click();
    TStringGrid* grid = errorsPage->StringGridErrors;
    ASSERT_EQ(grid->Cell(2, 0), "No.");
    const auto* titles = grid->findChild<QTableView*>("titleRows");
    ASSERT_NE(titles, nullptr);
    // The frame takes its width on both sides, so the grid must be two frames plus its four
    // columns wide.
    int width = 2 * grid->frameWidth();
    for (int col = 0; col < 4; ++col) {
        EXPECT_GE(grid->ColWidth(col), grid->fontMetrics().horizontalAdvance(QString::fromStdString(grid->Cell(col, 0))) + 6)
            << col;
        EXPECT_EQ(titles->columnWidth(col), grid->ColWidth(col)) << col;
        width += grid->ColWidth(col);
    }
    EXPECT_EQ(grid->width(), width) << "the whole list still shows without scrolling";
    // Going back to Russian must undo the widening: the column does not keep the width that "No."
    // needed.
    Main().MenuRussian->Click();
    EXPECT_EQ(grid->ColWidth(2), 20);
}

// The low four bits of "CommonNotice" are the notice count: 0x002A gives 10 and 0x0053 gives 3.
// There are eight notice registers, so a count of 10 fills eight rows while the labels still say
// 10. In these cases 0x002A lights LabelPE and turns the lamps red, 0x0053 lights LabelSW and
// LabelPW and turns them orange, and 0x1201 has a notice but lights no label and leaves the lamps
// green.
TEST_F(ErrorsPageTest, LampsCountsAndRowsFollowTheDevice)
{
    StartPages();
    Connect(10, 7);
    const TEventsDescription& events = objects->EventsDescription;
    // Eight notices, the last one past its kind's list.
    const std::uint16_t notices[8] = {0x1000, 0x2000, 0x4000, 0x8000, 0x2001, 0x1001, 0x8001, 0x40FF};
    for (int i = 0; i < 8; ++i)
        sim->SetValue("Notice" + std::to_string(i + 1), notices[i]);

    struct Case {
        std::uint16_t common;
        std::uint32_t colour;
        const char* count;
        bool se, sw, pe, pw;
        int rows;
    };
    // The row counts fall from 8 to 3, 1 and 0 on the same grid, so a row left over from the case
    // before fails the checks for empty cells.
    const Case cases[] = {
        {0x002A, 0x0000D0, "10", false, false, true, false, 8},
        {0x0053, 0x0080FF, "3", false, true, false, true, 3},
        {0x1201, 0x00C000, "1", false, false, false, false, 1},
        {0x0000, 0x00C000, "0", false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.common);
        sim->SetValue("CommonNotice", c.common);
        IndicatorCycle();
        // The table's colours hold red in the lowest byte: 0x0080FF is red 255, green 128, blue 0.
        const QColor expected = QColor(int(c.colour & 0xFF), int((c.colour >> 8) & 0xFF), int(c.colour >> 16));
        EXPECT_EQ(Background(errorsPage->ShapeError), expected);
        EXPECT_EQ(Background(Main().ShapeErrorI), expected);
        EXPECT_EQ(errorsPage->LabelErrCnt->Caption(), c.count);
        EXPECT_EQ(Main().LabelErrCntI->Caption(), c.count);
        EXPECT_EQ(Main().LabelSE->isEnabled(), c.se);
        EXPECT_EQ(Main().LabelSW->isEnabled(), c.sw);
        EXPECT_EQ(Main().LabelPE->isEnabled(), c.pe);
        EXPECT_EQ(Main().LabelPW->isEnabled(), c.pw);
        {
            // The same state again restyles nothing.
            RestyleCounter page(errorsPage->ShapeError);
            // Both counters are installed after the cycle that brought the new colour, so that
            // restyle is not counted and the sum holds just what the repeated cycle does.
            RestyleCounter indicator(Main().ShapeErrorI);
            IndicatorCycle();
            EXPECT_EQ(page.count + indicator.count, 0);
            EXPECT_EQ(Background(errorsPage->ShapeError), expected);
        }
        TStringGrid* grid = errorsPage->StringGridErrors;
        for (int row = 1; row <= 8; ++row) {
            const bool filled = row <= c.rows;
            EXPECT_EQ(grid->Cell(0, row), filled ? std::to_string(row) : "") << row;
            if (!filled) {
                EXPECT_EQ(grid->Cell(3, row), "") << row;
                continue;
            }
            // A notice is its kind in the high byte and its index in the low one: 0x2001 is kind
            // 0x20, index 1.
            const auto kind = static_cast<std::uint8_t>(notices[row - 1] >> 8);
            const auto index = static_cast<std::uint8_t>(notices[row - 1] & 0xFF);
            const int number = events.GetNumber(kind, index);
            if (row == 8) {
                // An index past the list keeps its kind's title, but has no number and gets a text
                // made from the index, 255 for 0x40FF. Only the first case has eight rows and
                // comes here.
                EXPECT_EQ(grid->Cell(1, row), "Предупреждение системы");
                EXPECT_EQ(grid->Cell(3, row), "Неизвестное сообщение 255");
                EXPECT_EQ(grid->Cell(2, row), "");
            } else {
                ASSERT_NE(number, 0) << row;
                EXPECT_EQ(grid->Cell(2, row), std::to_string(number));
                EXPECT_EQ(grid->Cell(3, row), events.GetMessage(kind, index, 0));
            }
        }
    }
    if (std::getenv("KANTRELO_SHOTS_DIR")) {
        // The last case left the list empty, so the first state is set again to fill the page for
        // the picture.
        sim->SetValue("CommonNotice", 0x002A);
        IndicatorCycle();
        Main().UpdateMicroSwitchesStates();
        Main().PageControl1->SetActivePageIndex(PageIndexOf("PageErrors"));
        QApplication::processEvents();
        Shot(&Main(), "errors-page-online");
    }
}

// 0x3005 is index 5 of kind 0x30, which has no title, so the row shows the kind in hexadecimal.
// The count of 2 in 0x0022 brings in the known notice after it.
TEST_F(ErrorsPageTest, AnUnknownKindIsARowAndOneJournalLinePerCause)
{
    StartPages();
    Connect(10, 7);
    sim->SetValue("CommonNotice", 0x0022);
    sim->SetValue("Notice1", 0x3005);
    sim->SetValue("Notice2", 0x2000);
    // The notice stays the same over three cycles, so journalling it on each read would give three
    // lines instead of one.
    for (int cycle = 0; cycle < 3; ++cycle)
        IndicatorCycle();
    TStringGrid* grid = errorsPage->StringGridErrors;
    EXPECT_EQ(grid->Cell(1, 1), "0x30");
    EXPECT_EQ(grid->Cell(3, 1), "Неизвестное сообщение 5");
    EXPECT_EQ(grid->Cell(1, 2), "Ошибка процесса"); // the list goes on past it
    int lines = 0;
    for (int i = 0; i < Main().ListBoxLog->ItemCount(); ++i)
        lines += Main().ListBoxLog->Item(i).find("0x30") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(Shown().empty()); // no box in a poll cycle
}

// The three ways a device reports its switches, read by the errors read.
TEST_F(ErrorsPageTest, SwitchesComeFromTheRegisterTheDeviceHas)
{
    auto checked = [this] {
        std::array<bool, 3> on{};
        for (int i = 0; i < 3; ++i)
            on[i] = Control<TCheckBox>("CheckBoxMicroSwitch" + std::to_string(i + 1))->Checked();
        return on;
    };
    StartPages();
    Connect(10, 7); // board 7150: "SwitchesState"
    // Bit 0 is switch 1 and bit 2 is switch 3, so 0x0005 leaves just switch 2 off.
    sim->SetValue("SwitchesState", 0x0005);
    IndicatorCycle();
    Main().UpdateMicroSwitchesStates();
    EXPECT_EQ(checked(), (std::array<bool, 3>{true, false, true}));
    // A click is put back at once.
    Control<TCheckBox>("CheckBoxMicroSwitch2")->SetChecked(true);
    EXPECT_EQ(checked(), (std::array<bool, 3>{true, false, true}));
}

TEST_F(ErrorsPageTest, SwitchesOfBoard6220WithModule6230ComeFromTheModulesWord)
{
    StartPages();
    Connect(4, 7);
    objects->FunctionsVersions.SetPmVersion({4, 2, 8, 25, 27, 7, 17}); // a firmware of set 4 itself
    // The source of the switches depends on both conditions: the map must lack "SwitchesState" and
    // the module must be 6230, or the word set below would not decide the boxes.
    ASSERT_FALSE(HasPmSwitchesState(objects->FunctionsVersions));
    ASSERT_TRUE(IsMmBoard6230(objects->FunctionsVersions));
    // Bit 1 of this word is switch 3, not switch 2 as in "SwitchesState", so 0x0002 checks the
    // third box.
    sim->SetValue("Bf_SwitchesState", 0x0002);
    IndicatorCycle();
    Main().UpdateMicroSwitchesStates();
    EXPECT_FALSE(Control<TCheckBox>("CheckBoxMicroSwitch1")->Checked());
    EXPECT_FALSE(Control<TCheckBox>("CheckBoxMicroSwitch2")->Checked());
    EXPECT_TRUE(Control<TCheckBox>("CheckBoxMicroSwitch3")->Checked());
    EXPECT_TRUE(IsStandardLinkSwitchOn());
}

TEST_F(ErrorsPageTest, SwitchesOfSet1ComeFromTheAnalogueLevel)
{
    StartPages();
    Connect(1, 1);
    // The codes stand on both sides of each threshold: up to 303 both switches are on, from 304 to
    // 429 the first, from 430 to 769 the second, and from 770 neither.
    const std::tuple<std::uint16_t, bool, bool> levels[] = {
        {303, true, true}, {304, true, false}, {429, true, false}, {430, false, true}, {769, false, true},
        {770, false, false}};
    for (const auto& [code, first, second] : levels) {
        sim->SetValue("CodeInternalAdc", code);
        IndicatorCycle();
        Main().UpdateMicroSwitchesStates();
        EXPECT_EQ(Control<TCheckBox>("CheckBoxMicroSwitch1")->Checked(), first) << code;
        EXPECT_EQ(Control<TCheckBox>("CheckBoxMicroSwitch2")->Checked(), second) << code;
        EXPECT_FALSE(Control<TCheckBox>("CheckBoxMicroSwitch3")->Checked()) << code;
    }
}

using IndicatorPanelTest = PagesSimTest;

TEST_F(IndicatorPanelTest, FieldsShowTheChosenQuantityAndTotalsOnlyWhenAssigned)
{
    StartPages();
    Connect(10, 7);
    const ParamTextFn text = PmValueText(Main());
    sim->SetValue("SumAssign2", 0);
    IndicatorField& third = Main().Indicators[2];
    third.selector->SetItemIndex(7); // "Сумматор 2"
    IndicatorCycle();
    EXPECT_EQ(third.value->Caption(), "- - - - - - -");
    EXPECT_EQ(third.unit->Caption(), "- - - - -");
    // The dashes concern just the field whose total is unassigned; the first field goes on showing
    // the mass flow.
    EXPECT_EQ(Main().Indicators[0].value->Caption(), text("MassFlow", 0));
    EXPECT_EQ(Main().Indicators[0].unit->Caption(), text("UnitMassFlow", 0));

    sim->SetValue("SumAssign2", 1);
    IndicatorCycle();
    EXPECT_EQ(third.value->Caption(), text("Sum2", kTextTotalsOption));
    EXPECT_EQ(third.unit->Caption(), text("SumUnit2", 0));
    // The comparison above would also hold for two empty texts.
    EXPECT_FALSE(third.unit->Caption().empty());

    // A new choice shows the stored value at once, with no read.
    auto choose = [&third](int item) {
        // Qt emits activated for a user's choice but not for setCurrentIndex, so the signal has to
        // be sent by hand.
        third.selector->setCurrentIndex(item);
        Q_EMIT third.selector->activated(item); // as the user's pick
    };
    choose(10);
    EXPECT_EQ(third.value->Caption(), text("Frequency", 0));
    EXPECT_EQ(third.unit->Caption(), "Гц");
    choose(11);
    EXPECT_EQ(third.unit->Caption(), "");
}

TEST_F(IndicatorPanelTest, LogGetsAHeaderAfterEachSwitchingOnAndOneLinePerCycle)
{
    StartPages();
    Connect(10, 7);
    const DateTime at{2026, 12, 14, 10, 0, 5, 0};
    // With the clock fixed, one expected row can stand for all four cycles, as long as the stored
    // values do not change between them.
    indicatorPanel->Now = [at] { return at; };
    Main().MenuLogInd->Click();
    ASSERT_EQ(Main().StatusBar1->PanelText(3), "Лог индикатора");
    for (int cycle = 0; cycle < 3; ++cycle)
        IndicatorCycle();
    Main().MenuLogInd->Click(); // off and on again: a second header
    Main().MenuLogInd->Click();
    IndicatorCycle();

    const ParamTextFn text = PmValueText(Main());
    const std::string header = Utf8ToCp1251Replacing(IndicatorLogHeader(text)).first;
    const std::string row = Utf8ToCp1251Replacing(IndicatorLogRow(text, at)).first;
    // The file is named by the real date, while its rows carry the fixed time.
    const auto file = folder / "IndicatorLogs" / (FormatDateTime("yyyy_mm_dd", DateTime::Now()) + ".txt");
    EXPECT_EQ(ReadBytes(file), header + row + row + row + header + row);
    // A tab follows each field, the last one too, so 21 tabs are 21 fields, the time being the
    // first.
    EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 21);
    EXPECT_EQ(row.substr(row.size() - 3), "\t\r\n");
    EXPECT_EQ(row.substr(0, 9), "10:00:05\t");
}

TEST_F(IndicatorPanelTest, AFailedLogWriteSwitchesTheLogOffAndSaysWhy)
{
    StartPages();
    Connect(10, 7);
    Main().MenuLogInd->Click();
    ASSERT_NE(IndicatorLogFile, nullptr);
    // A full disk: every write fails.
    std::fclose(IndicatorLogFile);
    // Opening /dev/full succeeds and writing to it fails for lack of space, so the failure comes
    // in the cycle.
    IndicatorLogFile = std::fopen("/dev/full", "a");
    ASSERT_NE(IndicatorLogFile, nullptr);
    IndicatorCycle();
    EXPECT_FALSE(Main().MenuLogInd->Checked());
    EXPECT_EQ(IndicatorLogFile, nullptr);
    EXPECT_EQ(Main().StatusBar1->PanelText(3), "");
    // The empty default tells a missing key from a stored "0".
    EXPECT_EQ(IniFile(folder / "Kantrelo.ini").ReadString("Settings", "SwitchLogIndicators", ""), "0");
    bool said = false;
    for (int i = 0; i < Main().ListBoxLog->ItemCount(); ++i)
        said = said || Main().ListBoxLog->Item(i).find("Запись лога индикатора прекращена") != std::string::npos;
    EXPECT_TRUE(said);
}
} // namespace
