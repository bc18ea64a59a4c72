// The wizard window's controls: the frame, the intro and final pages, and the
// stage pages as a table of cells (page, control, grid place). The table's
// order within a page is the page's control order.
#include <QVBoxLayout>

#include "app/MmiForm.h"

namespace {

// Creates the wizard's widgets and places them by fixed pixel coordinates. BuildFrame makes the
// bands of the window and the empty sheets, then calls the methods that fill them, so the sheets
// must exist before BuildPages and BuildIntroAndFinalPages run. The stage pages come from the cell
// table through MakeCell, while the intro and final pages are written out by hand. Both ways
// record each control by name in controls_, and BuildPages also lists it under its page.
// WrapRadioCaptions is a separate step that needs the radio buttons built and their texts set.
enum class Cell { Caption, Value, Combo, Edit };
// Bits that can be combined: a cell with both has flags 3. MakeCell tests each by itself, so a
// control can be disabled and still visible.
enum : unsigned { kHidden = 1, kDisabled = 2 };

// One control of a stage page. Cells need not be listed by row, and two may share a place: on page
// 12 the labels for the mass and the volume cutoff lie on the same spot, and ShowCutoffLabels
// shows one of each pair.
struct LayoutCell {
    int page;
    // Also the key in controls_, so it must be unique across the pages; a second cell with the
    // same name would replace the first one there.
    const char* name;
    Cell kind;
    // Index into the arrays of Columns, 0 to 3. Column 3 has a width of 0 on three-column pages,
    // so a cell placed there would not be seen.
    int col;
    int row;
    unsigned flags = 0;
};

// Columns: caption, value control, the MMI map's name, and on the pages that
// need it a fourth for units or the device's previous values. Pages with four
// columns have short captions; the others give their long captions and item
// texts the room.
struct Columns {
    int left[4];
    int width[4];
};
// The columns end at 196, 400 and 598, which leaves a small gap between neighbours and keeps the
// last one inside the window's width of 605.
constexpr Columns kThreeColumns{{8, 198, 404, 0}, {188, 202, 194, 0}};
// The fourth column ends at 450 + 148 = 598, the same right edge as with three columns.
constexpr Columns kFourColumns{{8, 130, 296, 450}, {120, 162, 152, 148}};
// Must name each page that has a cell in column 3. These are the totalizer pages 8 to 11 and pages
// 13 and 14.
bool HasFourColumns(int page) { return (page >= 8 && page <= 11) || page == 13 || page == 14; }
constexpr int kRowTop = 10;
// Larger than kRowHeight by 8, the free space between two rows. The lowest row in use is 4, which
// ends at 10 + 4 * 30 + 22 = 152, within the page control's height of 190.
constexpr int kRowStep = 30;
constexpr int kRowHeight = 22;

using C = Cell;
// clang-format off
constexpr LayoutCell kCells[] = {
    {1, "Label8", C::Caption, 0, 0}, {1, "LabelAdress", C::Value, 1, 0}, {1, "Label9", C::Caption, 2, 0},
    {1, "Label13", C::Caption, 0, 1}, {1, "LabelSpeed", C::Value, 1, 1},
    {1, "Label18", C::Caption, 0, 2}, {1, "LabelParity", C::Value, 1, 2},

    {2, "Label19", C::Caption, 0, 0}, {2, "ComboFloatByteOrder", C::Combo, 1, 0}, {2, "Label5", C::Caption, 2, 0},

    {3, "Label14", C::Caption, 0, 0}, {3, "ComboMassFlow_Units", C::Combo, 1, 0}, {3, "Label37", C::Caption, 2, 0},
    {3, "Label15", C::Caption, 0, 1}, {3, "ComboVolumeFlow_Units", C::Combo, 1, 1}, {3, "Label38", C::Caption, 2, 1},

    {4, "Label17", C::Caption, 0, 0}, {4, "ComboDensity_Units", C::Combo, 1, 0}, {4, "Label44", C::Caption, 2, 0},
    {4, "Label7", C::Caption, 0, 1}, {4, "ComboTemperature_Units", C::Combo, 1, 1}, {4, "Label45", C::Caption, 2, 1},

    {5, "Label34", C::Caption, 0, 0}, {5, "ComboTotal1_Mode", C::Combo, 1, 0}, {5, "Label20", C::Caption, 2, 0},
    {5, "ComboTotal2_Mode", C::Combo, 1, 1, kHidden | kDisabled},
    {5, "ComboTotal3_Mode", C::Combo, 1, 2, kHidden | kDisabled},
    {5, "ComboTotal4_Mode", C::Combo, 1, 3, kHidden | kDisabled},

    {6, "Label35", C::Caption, 0, 0}, {6, "ComboTotals_FailsafeMode", C::Combo, 1, 0},

    {7, "LabelTotalsState", C::Caption, 0, 0}, {7, "ComboTotal1State", C::Combo, 1, 0}, {7, "Label10", C::Caption, 2, 0},
    {7, "ComboTotal2State", C::Combo, 1, 1, kHidden | kDisabled},
    {7, "ComboTotal3State", C::Combo, 1, 2, kHidden | kDisabled},
    {7, "ComboTotal4State", C::Combo, 1, 3, kHidden | kDisabled},

    {8, "LabelPrevTitle1", C::Caption, 3, 0},
    {8, "Label6", C::Caption, 0, 2}, {8, "ComboTotal1_Units", C::Combo, 1, 2, kDisabled}, {8, "Label11", C::Caption, 2, 2},
    {8, "Label_PrevSumUnits1", C::Value, 3, 2},
    {8, "Label46", C::Caption, 0, 1}, {8, "ComboTotal1_Assign", C::Combo, 1, 1, kDisabled},
    {8, "Label_PrevSumAssign1", C::Value, 3, 1},
    {8, "Label47", C::Caption, 0, 3}, {8, "ComboTotal1_Zero", C::Combo, 1, 3}, {8, "Label21", C::Caption, 2, 3},
    {8, "Label1", C::Caption, 0, 4}, {8, "Label_Total1Val", C::Value, 1, 4}, {8, "Label12", C::Caption, 2, 4},
    {8, "Label_PrevTotal1Val", C::Value, 3, 4},

    {9, "LabelPrevTitle2", C::Caption, 3, 0},
    {9, "Label50", C::Caption, 0, 1}, {9, "ComboTotal2_Assign", C::Combo, 1, 1, kDisabled},
    {9, "Label_PrevSumAssign2", C::Value, 3, 1},
    {9, "Label49", C::Caption, 0, 2}, {9, "ComboTotal2_Units", C::Combo, 1, 2, kDisabled}, {9, "Label33", C::Caption, 2, 2},
    {9, "Label_PrevSumUnits2", C::Value, 3, 2},
    {9, "Label48", C::Caption, 0, 3}, {9, "ComboTotal2_Zero", C::Combo, 1, 3}, {9, "Label31", C::Caption, 2, 3},
    {9, "Label2", C::Caption, 0, 4}, {9, "Label_Total2Val", C::Value, 1, 4}, {9, "Label32", C::Caption, 2, 4},
    {9, "Label_PrevTotal2Val", C::Value, 3, 4},

    {10, "LabelPrevTitle3", C::Caption, 3, 0},
    {10, "Label53", C::Caption, 0, 1}, {10, "ComboTotal3_Assign", C::Combo, 1, 1, kDisabled},
    {10, "Label_PrevSumAssign3", C::Value, 3, 1},
    {10, "Label52", C::Caption, 0, 2}, {10, "ComboTotal3_Units", C::Combo, 1, 2, kDisabled},
    {10, "Label41", C::Caption, 2, 2}, {10, "Label_PrevSumUnits3", C::Value, 3, 2},
    {10, "Label51", C::Caption, 0, 3}, {10, "ComboTotal3_Zero", C::Combo, 1, 3},
    {10, "Label3", C::Caption, 0, 4}, {10, "Label_Total3Val", C::Value, 1, 4}, {10, "Label40", C::Caption, 2, 4},
    {10, "Label_PrevTotal3Val", C::Value, 3, 4},

    {11, "LabelPrevTitle4", C::Caption, 3, 0},
    {11, "Label60", C::Caption, 0, 1}, {11, "ComboTotal4_Assign", C::Combo, 1, 1, kDisabled},
    {11, "Label_PrevSumAssign4", C::Value, 3, 1},
    {11, "Label55", C::Caption, 0, 2}, {11, "ComboTotal4_Units", C::Combo, 1, 2, kDisabled},
    {11, "Label56", C::Caption, 2, 2}, {11, "Label_PrevSumUnits4", C::Value, 3, 2},
    {11, "Label54", C::Caption, 0, 3}, {11, "ComboTotal4_Zero", C::Combo, 1, 3},
    {11, "Label4", C::Caption, 0, 4}, {11, "Label_Total4Val", C::Value, 1, 4}, {11, "Label43", C::Caption, 2, 4},
    {11, "Label_PrevTotal4Val", C::Value, 3, 4},

    {12, "Label22", C::Caption, 0, 0}, {12, "ComboFCutoff_Assign", C::Combo, 1, 0},
    {12, "Label25", C::Caption, 0, 3, kHidden}, {12, "EditFCutoff_Shock", C::Edit, 1, 3, kHidden | kDisabled},
    {12, "Label26", C::Caption, 2, 3, kHidden},
    {12, "Label36", C::Caption, 0, 1}, {12, "EditFCutoff_Level", C::Edit, 1, 1},
    {12, "Label_MFCutoffLevel_text", C::Caption, 2, 1}, {12, "Label_VFCutoffLevel_text", C::Caption, 2, 1},
    {12, "Label23", C::Caption, 0, 2}, {12, "ComboFCutoff_Units", C::Combo, 1, 2, kDisabled},
    {12, "Label_MFCutoffUnit_text", C::Caption, 2, 2}, {12, "Label_VFCutoffUnit_text", C::Caption, 2, 2},

    {13, "Label65", C::Caption, 0, 0}, {13, "EditDCutoff_Level", C::Edit, 1, 0}, {13, "Label57", C::Caption, 2, 0},
    {13, "Label66", C::Caption, 3, 0},

    {14, "Label27", C::Caption, 0, 0}, {14, "ComboSlugFlow_State", C::Combo, 1, 0, kDisabled},
    {14, "Label30", C::Caption, 0, 1}, {14, "EditSlugFlow_Time", C::Edit, 1, 1}, {14, "Label68", C::Caption, 2, 1},
    {14, "Label64", C::Caption, 3, 1},
    {14, "Label29", C::Caption, 0, 2}, {14, "EditSlugFlow_LowLevel", C::Edit, 1, 2}, {14, "Label70", C::Caption, 2, 2},
    {14, "Label62", C::Caption, 3, 2},
    {14, "Label28", C::Caption, 0, 3}, {14, "EditSlugFlow_HighLevel", C::Edit, 1, 3}, {14, "Label69", C::Caption, 2, 3},
    {14, "Label63", C::Caption, 3, 3},

    {15, "Label16", C::Caption, 0, 0}, {15, "ComboPressure_Units", C::Combo, 1, 0}, {15, "Label73", C::Caption, 2, 0},
    {15, "Label61", C::Caption, 0, 1}, {15, "Combo_PressCompEnable", C::Combo, 1, 1}, {15, "Label71", C::Caption, 2, 1},
    {15, "Label67", C::Caption, 0, 2}, {15, "EditExternPress", C::Edit, 1, 2}, {15, "Label72", C::Caption, 2, 2},
    {15, "ComboPressure_Units2", C::Combo, 1, 3, kHidden | kDisabled},
};
// clang-format on

TControl* MakeCell(QWidget* sheet, const LayoutCell& cell)
{
    TControl* control = nullptr;
    // Caption and Value both become a TLabel; BuildPages relies on this when it casts.
    switch (cell.kind) {
    case Cell::Caption:
    case Cell::Value: control = new TLabel(sheet, cell.name); break;
    case Cell::Combo: control = new TComboBox(sheet, cell.name); break;
    case Cell::Edit: control = new TEdit(sheet, cell.name); break;
    }
    // The page alone decides the column set, so the cells of one page line up with each other.
    const Columns& columns = HasFourColumns(cell.page) ? kFourColumns : kThreeColumns;
    // Label_PrevTotal1Val, for instance, is on page 8 at column 3, row 4: left 450, top 10 + 4 *
    // 30 = 130, width 148, height 22.
    control->SetBounds(columns.left[cell.col], kRowTop + cell.row * kRowStep, columns.width[cell.col], kRowHeight);
    // A hidden cell is still created and placed, because other code finds it by name and writes to
    // it, as the mode handler does with ComboTotal2_Mode.
    control->SetVisible((cell.flags & kHidden) == 0);
    control->SetEnabled((cell.flags & kDisabled) == 0);
    return control;
}

// Label for running text of several lines. Aligning it to the top keeps a short text at the upper
// edge instead of centred in a tall label.
TLabel* WrappedLabel(QWidget* parent, const char* name)
{
    auto* label = new TLabel(parent, name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

// The bands fill the height without a gap: title 0 to 65, comment 65 to 186, pages 186 to 376,
// buttons 376 to 416. A change to one height has to be carried through to the bands below it and
// to the window size.
void TForm_MMI::BuildFrame()
{
    setFixedSize(605, 416);
    // Changing a window flag hides a window that is already on screen, so the flags are set while
    // the form is being built.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Panel2 = new TPanel(this, "Panel2");
    Panel2->SetBounds(0, 0, 605, 65);
    Panel2->setAutoFillBackground(true);
    // The selector names the panel, so the white background is not applied to the labels inside it
    // as a style of their own.
    Panel2->setStyleSheet("QFrame#Panel2 { background: white; }");
    LabelTitle = new TLabel(Panel2, "LabelTitle");
    LabelTitle->SetBounds(12, 8, 585, 20);
    LabelTitle->SetFontBold(true);
    LabelSubtitle = new TLabel(Panel2, "LabelSubtitle");
    LabelSubtitle->SetBounds(24, 30, 573, 32);
    LabelSubtitle->setWordWrap(true);

    PanelComment = new TPanel(this, "PanelComment");
    PanelComment->SetBounds(0, 65, 605, 121);
    LabelComment = WrappedLabel(PanelComment, "LabelComment");
    LabelComment->SetBounds(10, 6, 585, 110);

    PageControl_MMI = new TPageControl(this, "PageControl_MMI");
    PageControl_MMI->SetBounds(0, 186, 605, 190);
    // Sheets and MmiPages() share their index, and the page numbers in kCells refer to it as well.
    for (int i = 0; i < kMmiPageCount; ++i) {
        Sheets[i] = new TTabSheet(PageControl_MMI, MmiPages()[i].sheet);
        // Without tabs the user cannot jump to a page by clicking on it.
        Sheets[i]->SetTabVisible(false);
    }

    Panel1 = new TPanel(this, "Panel1");
    Panel1->SetBounds(0, 376, 605, 40);
    ButtonPrev = new TButton(Panel1, "ButtonPrev");
    ButtonPrev->SetBounds(336, 8, 82, 25);
    ButtonNext = new TButton(Panel1, "ButtonNext");
    ButtonNext->SetBounds(422, 8, 82, 25);
    ButtonCancel = new TButton(Panel1, "ButtonCancel");
    ButtonCancel->SetBounds(514, 8, 82, 25);

    BuildPages();
    BuildIntroAndFinalPages();
    // Built last so that it lies above its older siblings: it starts at 156 and covers the lower
    // part of the comment band and the whole page area when shown.
    BuildResultPanel();
}

// Turns the table into controls in one pass. It must run once only, since a second pass would
// append another set of controls to pageControls_.
void TForm_MMI::BuildPages()
{
    for (const LayoutCell& cell : kCells) {
        TControl* control = MakeCell(Sheets[cell.page], cell);
        // Appending keeps the table's order, so moving a line within a page in kCells changes this
        // list too.
        pageControls_[cell.page].push_back(control);
        controls_[cell.name] = control;
        // The cast is valid for these two kinds only, as MakeCell gives them a TLabel. Rows are
        // one line high, so a wrapped text would lose its second line.
        if (cell.kind == Cell::Caption || cell.kind == Cell::Value)
            static_cast<TLabel*>(control)->setWordWrap(false);
    }
}

// Measures with the current font and width, so it has to run again after the captions or the font
// change.
void TForm_MMI::WrapRadioCaptions()
{
    // A radio button does not wrap its text: a line break goes in at the last
    // space that lets the first line fit.
    for (TRadioButton* radio : {RadioButton_LongVer, RadioButton_ShortVer, RadioButton_SwitchNow,
                                RadioButton_SwitchLater}) {
        // Takes out the break of an earlier run, so that repeated calls start from the plain text.
        QString text = radio->text().replace('\n', ' ');
        // Set before measuring, because sizeHint below must belong to the same text as the advance
        // taken from it.
        radio->setText(text);
        // The size hint less the text's own width is what the round button and its spacing take;
        // the rest of the widget is room for text. With a width of 585, a hint of 620 and a text
        // of 600, that is 585 - 20 = 565.
        const int room = radio->width() - (radio->sizeHint().width() - radio->fontMetrics().horizontalAdvance(text));
        // Goes from the last space towards the front, so the first hit gives the longest first
        // line. A text that fits whole skips the loop. The test for space > 0 also keeps space - 1
        // from becoming -1, which lastIndexOf would take as the end of the text.
        for (qsizetype space = text.lastIndexOf(' '); space > 0 && radio->fontMetrics().horizontalAdvance(text) > room;
             space = text.lastIndexOf(' ', space - 1)) {
            if (radio->fontMetrics().horizontalAdvance(text.left(space)) <= room) {
                // The space is replaced, not added to, so the length stays the same. One break at
                // most is made.
                text[space] = '\n';
                break;
            }
        }
        // If no space gives a fitting first line, this sets the unbroken text again.
        radio->setText(text);
    }
}

// Each explanation is indented to 30 under its radio button at 10. These controls go into
// controls_ but not into pageControls_.
void TForm_MMI::BuildIntroAndFinalPages()
{
    TTabSheet* intro = Sheets[0];
    LabelAdditionalComment3 = WrappedLabel(intro, "LabelAdditionalComment3");
    LabelAdditionalComment3->SetBounds(10, 6, 585, 18);
    RadioButton_LongVer = new TRadioButton(intro, "RadioButton_LongVer");
    RadioButton_LongVer->SetBounds(10, 28, 585, 20);
    LabelAdditionalComment1 = WrappedLabel(intro, "LabelAdditionalComment1");
    LabelAdditionalComment1->SetBounds(30, 48, 565, 48);
    RadioButton_ShortVer = new TRadioButton(intro, "RadioButton_ShortVer");
    RadioButton_ShortVer->SetBounds(10, 100, 585, 20);
    LabelAdditionalComment2 = WrappedLabel(intro, "LabelAdditionalComment2");
    LabelAdditionalComment2->SetBounds(30, 120, 565, 48);

    TTabSheet* final = Sheets[kMmiFinalPage];
    RadioButton_SwitchNow = new TRadioButton(final, "RadioButton_SwitchNow");
    RadioButton_SwitchNow->SetBounds(10, 16, 585, 36);
    RadioButton_SwitchLater = new TRadioButton(final, "RadioButton_SwitchLater");
    RadioButton_SwitchLater->SetBounds(10, 60, 585, 36);
    // The element type is spelled out because the pointers have different classes, and a plain
    // braced list would not deduce a common one.
    for (TControl* control : std::initializer_list<TControl*>{LabelAdditionalComment3, RadioButton_LongVer,
                                                              LabelAdditionalComment1, RadioButton_ShortVer,
                                                              LabelAdditionalComment2, RadioButton_SwitchNow,
                                                              RadioButton_SwitchLater})
        controls_[control->Name()] = control;
}
