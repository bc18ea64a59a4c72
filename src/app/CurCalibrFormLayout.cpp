// The calibration wizard's controls: five pages without tabs above the
// exchange log and the status line, the navigation buttons at the bottom, in
// a fixed client area of 513 x 328.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/CurCalibrForm.h"

namespace {
// Word wrap lets a long or translated text grow downwards instead of widening the page.
TLabel* WrappedLabel(QWidget* parent, const char* name)
{
    auto* label = new TLabel(parent, name);
    label->setWordWrap(true);
    return label;
}

// An entry row: caption, edit, unit, then the row's buttons.
QHBoxLayout* EntryRow(TLabel* caption, TEdit* edit, TLabel* unit)
{
    auto* row = new QHBoxLayout;
    // The caption may be null, and the row then starts with the edit; the 4 and 20 mA pages use it
    // that way.
    if (caption)
        row->addWidget(caption);
    edit->setFixedWidth(70);
    row->addWidget(edit);
    row->addWidget(unit);
    return row;
}
} // namespace

// The sheets are created in wizard order, and that order is a rule: ActiveStep casts the page
// index to a CalibrationPage. A new page needs a matching place in both.
void TFormCurCalibr::BuildPages()
{
    PageControl1 = new TPageControl(this, "PageControl1");
    PageStart = new TTabSheet(PageControl1, "PageStart");
    PageSet4mA = new TTabSheet(PageControl1, "PageSet4mA");
    PageSet20mA = new TTabSheet(PageControl1, "PageSet20mA");
    PageCount = new TTabSheet(PageControl1, "PageCount");
    PageTest = new TTabSheet(PageControl1, "PageTest");
    // With the tabs hidden, the user moves only through the wizard's buttons, whose handlers also
    // set the button states.
    for (TTabSheet* sheet : {PageStart, PageSet4mA, PageSet20mA, PageCount, PageTest})
        sheet->SetTabVisible(false);

    auto* start = new QVBoxLayout(PageStart);
    Label1 = WrappedLabel(PageStart, "Label1");
    Label6 = WrappedLabel(PageStart, "Label6");
    start->addWidget(Label1);
    start->addWidget(Label6);
    start->addStretch(1);

    // The 4 and 20 mA pages are alike: instructions, the measured current, send and repeat.
    auto buildSetPage = [](TTabSheet* page, TLabel*& first, TLabel*& second, TLabel*& unit, TEdit*& edit,
                           TButton*& send, TButton*& repeat, const char* const names[6]) {
        // The pointers come in by reference, so the lambda fills the form's own members. The names
        // array needs six entries in the order first, second, edit, unit, send, repeat, which
        // differs from the parameter order: names[2] is the edit although unit is passed before
        // it.
        auto* box = new QVBoxLayout(page);
        first = WrappedLabel(page, names[0]);
        second = WrappedLabel(page, names[1]);
        // Qt's default tab order follows creation, so the focus goes from the edit to send and
        // then to repeat.
        edit = new TEdit(page, names[2]);
        unit = new TLabel(page, names[3]);
        send = new TButton(page, names[4]);
        repeat = new TButton(page, names[5]);
        box->addWidget(first);
        box->addWidget(second);
        QHBoxLayout* row = EntryRow(nullptr, edit, unit);
        row->addWidget(send);
        // The stretch keeps send beside the unit and pushes repeat to the right edge, apart from
        // it.
        row->addStretch(1);
        row->addWidget(repeat);
        box->addLayout(row);
        box->addStretch(1);
    };
    const char* const set4[] = {"Label2", "Label3", "EditFact4mA", "Label4", "ButtonSend4mA", "Button4"};
    buildSetPage(PageSet4mA, Label2, Label3, Label4, EditFact4mA, ButtonSend4mA, Button4, set4);
    const char* const set20[] = {"Label7", "Label8", "EditFact20mA", "Label9", "ButtonSend20mA", "Button6"};
    buildSetPage(PageSet20mA, Label7, Label8, Label9, EditFact20mA, ButtonSend20mA, Button6, set20);
    // These are only starting texts. Measured4mA and Measured20mA do not change until a send
    // button reads the edit.
    EditFact4mA->SetText("4");
    EditFact20mA->SetText("20");

    auto* count = new QVBoxLayout(PageCount);
    Label10 = WrappedLabel(PageCount, "Label10");
    count->addWidget(Label10);
    // Captions stand in column 0, the measured values in column 1 and the labels after them in
    // column 2; row 0 is filled only in its first two columns.
    auto* table = new QGridLayout;
    Label11 = new TLabel(PageCount, "Label11");
    Label12 = new TLabel(PageCount, "Label12");
    Label13 = new TLabel(PageCount, "Label13");
    LabelFact4mA = new TLabel(PageCount, "LabelFact4mA");
    Label15 = new TLabel(PageCount, "Label15");
    LabelFact20mA = new TLabel(PageCount, "LabelFact20mA");
    Label14 = new TLabel(PageCount, "Label14");
    Label16 = new TLabel(PageCount, "Label16");
    table->addWidget(Label11, 0, 0);
    table->addWidget(Label12, 0, 1);
    table->addWidget(Label13, 1, 0);
    table->addWidget(LabelFact4mA, 1, 1);
    table->addWidget(Label14, 1, 2);
    table->addWidget(Label15, 2, 0);
    table->addWidget(LabelFact20mA, 2, 1);
    table->addWidget(Label16, 2, 2);
    // Column 3 holds no widget and takes the spare width, so the three used columns stay together
    // at the left.
    table->setColumnStretch(3, 1);
    count->addLayout(table);
    Label17 = WrappedLabel(PageCount, "Label17");
    ButtonCount = new TButton(PageCount, "ButtonCount");
    auto* countRow = new QHBoxLayout;
    // The stretch gives the wrapped text the width the button leaves over.
    countRow->addWidget(Label17, 1);
    countRow->addWidget(ButtonCount);
    count->addLayout(countRow);
    Label18 = WrappedLabel(PageCount, "Label18");
    // Stays hidden until Timer1Timer reports a success that enables both forward and finish; a
    // failure of that command hides it again.
    Label18->SetVisible(false);
    count->addWidget(Label18);
    count->addStretch(1);

    auto* test = new QGridLayout(PageTest);
    Label23 = new TLabel(PageTest, "Label23");
    EditTestSet = new TEdit(PageTest, "EditTestSet");
    Label24 = new TLabel(PageTest, "Label24");
    ButtonSendTest = new TButton(PageTest, "ButtonSendTest");
    Label20 = new TLabel(PageTest, "Label20");
    LabelTestSet = new TLabel(PageTest, "LabelTestSet");
    Label22 = new TLabel(PageTest, "Label22");
    Label26 = new TLabel(PageTest, "Label26");
    EditTestFact = new TEdit(PageTest, "EditTestFact");
    Label27 = new TLabel(PageTest, "Label27");
    ButtonCountErr = new TButton(PageTest, "ButtonCountErr");
    Label28 = new TLabel(PageTest, "Label28");
    LabelErr = new TLabel(PageTest, "LabelErr");
    Label30 = new TLabel(PageTest, "Label30");
    Label25 = WrappedLabel(PageTest, "Label25");
    ButtonDefaults = new TButton(PageTest, "ButtonDefaults");
    ButtonRepeat = new TButton(PageTest, "ButtonRepeat");
    // Both texts match the initial 20.0 of TestSetCurrent and TestMeasuredCurrent, so the edits
    // and the members agree on first use.
    EditTestSet->SetText("20");
    EditTestFact->SetText("20");
    // A placeholder until ButtonCountErrClick writes the first computed error.
    LabelErr->SetCaption("-------");
    // The same width as in EntryRow, set here because this page puts its edits straight into a
    // grid.
    for (TEdit* edit : {EditTestSet, EditTestFact})
        edit->setFixedWidth(70);
    test->addWidget(Label23, 0, 0);
    test->addWidget(EditTestSet, 0, 1);
    test->addWidget(Label24, 0, 2);
    test->addWidget(ButtonSendTest, 0, 3);
    test->addWidget(Label20, 1, 0);
    test->addWidget(LabelTestSet, 1, 1);
    test->addWidget(Label22, 1, 2);
    test->addWidget(Label26, 2, 0);
    test->addWidget(EditTestFact, 2, 1);
    test->addWidget(Label27, 2, 2);
    test->addWidget(ButtonCountErr, 2, 3);
    test->addWidget(Label28, 3, 0);
    test->addWidget(LabelErr, 3, 1);
    test->addWidget(Label30, 3, 2);
    // Spans one row and four columns, 0 to 3, so the wrapped text runs under the whole table.
    test->addWidget(Label25, 4, 0, 1, 4);
    auto* restore = new QHBoxLayout;
    restore->addWidget(ButtonDefaults);
    restore->addWidget(ButtonRepeat);
    restore->addStretch(1);
    test->addLayout(restore, 5, 0, 1, 4);
    // Row 6 and column 4 are empty and take the spare space, which keeps the controls packed at
    // the top left.
    test->setRowStretch(6, 1);
    test->setColumnStretch(4, 1);
}

// The order of the calls to the outer layout is the order on screen: pages, log, status, buttons.
// LabelStatus, ListBoxLog and Timer1 have to exist before FormShow or a command uses them.
void TFormCurCalibr::BuildFrame()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);
    BuildPages();
    // Stretch 1 gives the pages any extra height, while the log, the status box and the buttons
    // keep theirs.
    outer->addWidget(PageControl1, 1);

    Label5 = new TLabel(this, "Label5");
    ListBoxLog = new TListBox(this, "ListBoxLog");
    // Room for three lines plus 8 pixels: a font height of 16 gives 16 * 3 + 8 = 56.
    ListBoxLog->setFixedHeight(ListBoxLog->fontMetrics().height() * 3 + 8);
    outer->addWidget(Label5);
    outer->addWidget(ListBoxLog);

    GroupBox1 = new TGroupBox(this, "GroupBox1");
    LabelStatus = new TLabel(GroupBox1, "LabelStatus");
    LabelStatus->SetShowsMessages();
    auto* status = new QVBoxLayout(GroupBox1);
    status->setContentsMargins(6, 2, 6, 2);
    status->addWidget(LabelStatus);
    outer->addWidget(GroupBox1);

    ButtonBack = new TButton(this, "ButtonBack");
    ButtonForward = new TButton(this, "ButtonForward");
    ButtonOkCancel = new TButton(this, "ButtonOkCancel");
    // Back starts disabled because the wizard opens on its first page; UpdateWizardButtons sets it
    // from then on.
    ButtonBack->SetEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ButtonBack);
    buttons->addWidget(ButtonForward);
    buttons->addSpacing(12);
    buttons->addWidget(ButtonOkCancel);
    outer->addLayout(buttons);

    Timer1 = new TTimer(this, "Timer1");
    Timer1->SetInterval(100);
    // Starts off because there is no outcome to report yet; RunCommand enables it after each run.
    Timer1->SetEnabled(false);
}
