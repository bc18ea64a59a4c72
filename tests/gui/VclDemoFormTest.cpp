/*
 * Builds one form out of most of the control layer's widgets, fills them with sample data, shows
 * the form and saves a grab of it as a PNG. The widgets hang in a tree below the form: a menu, a
 * row with the tree view beside a page, and a status bar underneath. The checks ask that the
 * picture can be saved and is larger than 10000 bytes, so positions, texts and colours are left to
 * the eye.
 */
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>
#include <filesystem>

#include "gui/GuiTestApp.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Menu.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/StatusBar.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TreeView.h"

namespace {
// A small form in the main window's manner, built as the forms build theirs,
// grabbed offscreen so that a person can look at how the layer draws.
TEST(VclDemoForm, GrabsASaneDesktopForm)
{
    EnsureGuiApp();
    TForm form("FormDemo");
    form.SetCaption("Сервисная программа");
    auto* menu = new TMainMenu(&form, "MainMenu1");
    auto* file = new TMenuItem(menu, "N1", "Файл");
    new TMenuItem(file, "N19", "Выход");
    new TMenuItem(menu, "N2", "Режим");
    new TMenuItem(menu, "N3", "Связь");
    new TMenuItem(menu, "MenuLanguage", "Language");
    form.SetMenu(menu);

    // Made without a parent; adding it to the form's layout further down reparents it, and from
    // then on the form deletes it with all it holds.
    auto* client = new QWidget;
    auto* row = new QHBoxLayout(client);
    auto* tree = new TTreeView(client, "TreeView1");
    tree->setFixedWidth(190);
    TTreeNode* outputs = tree->Add("Выходы", 15);
    tree->AddChild(outputs, "Выход 1", 16);
    tree->AddChild(outputs, "Выход 2", 20);
    tree->Add("Измеряемые величины", 6);
    tree->Add("Графики", 4);
    outputs->SetExpanded(true);
    // Index 4 lies beyond the three top-level nodes, so children count too: the two outputs take 1
    // and 2, and 4 is the last node.
    tree->SetSelected(tree->Item(4));
    row->addWidget(tree);

    auto* pages = new TPageControl(client, "PageControl1");
    auto* sheet = new TTabSheet(pages, "PageMainVars", "Величины");
    pages->Pages(0)->SetTabVisible(false);
    row->addWidget(pages, 1);
    auto* box = new TGroupBox(sheet, "GroupBox1");
    box->SetCaption("Единицы измерения");
    box->SetBounds(8, 6, 330, 150);
    const char* names[] = {"Массовый расход", "Плотность", "Температура"};
    const std::vector<std::vector<std::string>> units = {{"кг/ч", "т/ч"}, {"кг/м3"}, {"°C", "K"}};
    for (int i = 0; i < 3; ++i) {
        auto* label = new TLabel(box, "Label" + std::to_string(i));
        label->SetCaption(names[i]);
        // Label and combo share a centre line: for i = 0 the label spans 28 to 50 and the combo 26
        // to 52, both centred on 39. The last combo ends at 112, above the check box at 118.
        label->SetBounds(12, 28 + i * 30, 150, 22);
        auto* combo = new TComboBox(box, "ComboUnit" + std::to_string(i));
        combo->SetItems(units[i]);
        combo->SetItemIndex(0);
        combo->SetBounds(170, 26 + i * 30, 140, 26);
    }
    auto* check = new TCheckBox(box, "CheckBoxPoll");
    check->SetCaption("Опрашивать");
    check->SetChecked(true);
    check->SetBounds(12, 118, 200, 22);

    auto* values = new TGroupBox(sheet, "GroupBox2");
    values->SetCaption("Значения");
    // The gaps are 8 pixels: the first box ends at 8 + 330 = 338, and this one ends at 646, as
    // does the chart below (8 + 638).
    values->SetBounds(346, 6, 300, 150);
    auto* edit = new TEdit(values, "EditDensity");
    edit->SetText("998,2");
    edit->SetBounds(12, 28, 120, 26);
    auto* save = new TButton(values, "ButtonSave");
    save->SetCaption("Записать");
    save->SetBounds(140, 27, 100, 28);
    auto* grid = new TStringGrid(values, "GridLive");
    grid->SetColCount(3);
    grid->SetRowCount(3);
    // The column comes before the row: row 0 holds the headings, row 1 the sample values, and row
    // 2 gets no text.
    grid->SetCell(0, 0, "чч:мм:сс");
    grid->SetCell(1, 0, "Расход");
    grid->SetCell(2, 0, "Плотность");
    grid->SetCell(0, 1, "10:20:30");
    grid->SetCell(1, 1, "12,500");
    grid->SetCell(2, 1, "998,20");
    grid->SetColWidth(0, 80);
    grid->SetBounds(12, 62, 276, 78);

    auto* chart = new TChart(sheet, "ChartMassFlow");
    chart->SetTitleLine(0, "Массовый расход");
    chart->SetBounds(8, 164, 638, 250);
    TFastLineSeries* series = chart->AddSeries();
    series->SetTitle("кг/ч");
    series->SetColor(clNavy);
    // The values stay within 12.5 plus or minus 2.3, a slow wave with a small ripple on it.
    for (int i = 0; i < 2000; ++i)
        series->AddXY(i, 12.5 + 2 * std::sin(i / 120.0) + 0.3 * std::sin(i / 7.0));
    chart->Flush();

    // The cast is needed because the stretch argument belongs to box layouts; stretch 1 gives the
    // client area the spare height above the status bar.
    static_cast<QVBoxLayout*>(form.layout())->addWidget(client, 1);
    auto* status = new TStatusBar(&form, "StatusBar1");
    for (int width : {120, 120, 160, 0})
        status->AddPanel(width);
    status->SetPanelText(0, "ttyUSB0");
    status->SetPanelText(1, "Оффлайн");
    status->SetPanelText(3, "Готово");
    form.layout()->addWidget(status);
    form.resize(880, 520);
    form.Show();
    // Lets pending layout and paint events run before the grab.
    QApplication::processEvents();

    const auto png = std::filesystem::temp_directory_path() / "kantrelo-vcl-demo.png";
    QPixmap shot = form.grab();
    ASSERT_TRUE(shot.save(QString::fromStdString(png.string())));
    // A blank picture of this size compresses to far less, so the floor catches a form that drew
    // nothing.
    EXPECT_GT(std::filesystem::file_size(png), 10000u);
    form.Hide();
}
} // namespace
