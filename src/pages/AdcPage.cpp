/*
 * Shows the ADC codes as a growing grid, one timed row per reply. Attaching the page registers
 * three callbacks: a builder for the controls, a row appender run when a reply is stored, and a
 * switch that tells the poll whether codes are wanted. The control pointers are null until the
 * builder has run, so the callbacks either check for that or build first.
 */
#include "pages/AdcPage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "comm/AdcCodes.h"
#include "pages/PageGrids.h"
#include "pages/PageWidgets.h"
#include "platform/DateTime.h"
#include "platform/StringTable.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/StringGrid.h"

namespace {
constexpr int kColumns = 7;
constexpr const char* kCodeTitles[] = {"Robr", "Ug", "IT", "VM", "Diag"};
} // namespace

// The registered function captures this page; replacing it with an empty one keeps a later reply
// from calling into a destroyed object.
AdcPage::~AdcPage() { SetAppendAdcRow({}); }

void AdcPage::Attach(PageHost& host, CompletionRefreshers&)
{
    TTabSheet* sheet = host.Sheet("PageADC");
    contents_.BuildBeforeShown(sheet, [this, sheet] { BuildControls(sheet); });
    // The ADC-codes reply is stored during the completion; the row follows it.
    SetAppendAdcRow([this] { AppendAdcRow(); });
    host.OfferPollSwitch(PollSource::AdcCodes, [this] { return PollAdcChecked(); });
    host.AfterLanguageSwitch([this] {
        // Nothing to retitle before building: BuildControls sets the titles itself, in the
        // language current by then.
        if (contents_.Built())
            SetTitles();
    });
}

void AdcPage::BuildControls(TTabSheet* sheet)
{
    auto* page = new QVBoxLayout(sheet);
    auto* top = new QHBoxLayout;
    CheckBoxPollADC = new TCheckBox(sheet, "CheckBoxPollADC");
    LabelFileName = new TLabel(sheet, "LabelFileName");
    LabelFileName->SetCaption("- - -");
    Button5 = new TButton(sheet, "Button5");
    ButtonSaveAdc = new TButton(sheet, "ButtonSaveAdc");
    top->addWidget(CheckBoxPollADC);
    top->addWidget(LabelFileName);
    top->addStretch(1);
    top->addWidget(Button5);
    top->addWidget(ButtonSaveAdc);
    page->addLayout(top);

    GridAdc = new TStringGrid(sheet, "GridAdc");
    GridAdc->SetColCount(kColumns);
    // The title row and one empty row, which the first reply fills.
    GridAdc->SetRowCount(2);
    GridAdc->SetFixedRows(1);
    GridAdc->SetFixedCols(0);
    GridAdc->SetRowSelect(true);
    for (int col = 0; col < kColumns; ++col)
        GridAdc->SetColWidth(col, 80);
    page->addWidget(GridAdc, 1);
    SetTitles();

    ButtonSaveAdc->OnClick = [this](TObject*) { SaveGridToCsv(GridAdc); };
    Button5->OnClick = [this](TObject*) { ClearGrid(GridAdc); };
    ApplyFormCaptions(sheet);
}

void AdcPage::SetTitles()
{
    GridAdc->SetCell(0, 0, LoadStr(12));
    GridAdc->SetCell(1, 0, LoadStr(13));
    // Columns 2 to 6 take the fixed titles 0 to 4, so kColumns must stay two more than their
    // number.
    for (int col = 2; col < kColumns; ++col)
        GridAdc->SetCell(col, 0, kCodeTitles[col - 2]);
}

// The order matters: the box pointer is null until the page is built.
bool AdcPage::PollAdcChecked() const { return contents_.Built() && CheckBoxPollADC->Checked(); }

void AdcPage::AppendAdcRow()
{
    EnsureBuilt();
    std::vector<std::string> cells{FormatDateTime("hh:nn:ss", DateTime::Now())};
    for (std::int32_t code : AdcCodes())
        cells.push_back(std::to_string(code));
    AppendGridRow(GridAdc, cells);
}
