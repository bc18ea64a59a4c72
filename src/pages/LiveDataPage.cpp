/*
 * Shows the live measurements as a growing grid and feeds it from the plans that complete under
 * LiveData. Attach only registers callbacks; the controls appear when the sheet is first needed,
 * so each entry point either calls EnsureBuilt or checks Built before touching a control pointer.
 * For a complete cycle the refresher first checks the units and then appends a row. The title row
 * has two roles: its cells show the unit texts, and its objects hold the unit codes the rows were
 * taken under.
 */
#include "pages/LiveDataPage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "comm/ProgramObjects.h"
#include "pages/PageGrids.h"
#include "pages/PageWidgets.h"
#include "platform/DateTime.h"
#include "platform/StringTable.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Menu.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/StringGrid.h"

// The order is fixed by the grid: entry k - 1 feeds column k, since column 0 holds the time.
// Density, entry 2, therefore stands in column 3.
const std::array<LiveQuantity, 6> kLiveQuantities{{
    {"MassFlow", "UnitMassFlow"},
    {"VolumeFlow", "UnitVolumeFlow"},
    {"Density", "UnitDensity"},
    {"Temperature", "UnitTemperature"},
    {"CorrVolumeFlow", "UnitCorrVolumeFlow"},
    {"RefDensity", "UnitRefDensity"},
}};

namespace {
// One column for the time and six for the quantities; it must grow together with kLiveQuantities
// and the loops that run to 6.
constexpr int kColumns = 7;
constexpr int kColumnWidth = 68;
constexpr int kRowHeight = 15;
constexpr int kTimeTitle = 16; // "чч:мм:сс"
constexpr int kNameInset = 3;   // where a cell's text starts, so names stand over their values

// A column is as wide as the grid's default, or wider where a word of its name
// would otherwise run into the next one ("ПлотностьТемп.").
void FitColumns(QWidget* sheet, TStringGrid* grid)
{
    // Names wrap between words, so the longest word decides the width. A word of 70 pixels gives
    // 70 + 2 * 3 = 76, and the column widens to 76; one of 60 gives 66, and the default 68 stays.
    // The labels are found by name, so they must exist before this runs.
    for (int col = 0; col < kColumns; ++col) {
        auto* name = sheet->findChild<QLabel*>(QString("LabelLiveColumn%1").arg(col));
        int width = kColumnWidth;
        for (const QString& word : name->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
            width = std::max(width, name->fontMetrics().horizontalAdvance(word) + 2 * kNameInset);
        // Label and column get the same width, or the names would drift away from the values below
        // them.
        name->setFixedWidth(width);
        grid->SetColWidth(col, width);
    }
}
} // namespace

void LiveDataPage::Attach(PageHost& host, CompletionRefreshers& refreshers)
{
    host_ = &host;
    contents_.BuildBeforeShown(host.Sheet("LiveData"), [this] { BuildControls(); });
    host.OfferPollSwitch(PollSource::LiveData, [this] { return PollLiveChecked(); });
    refreshers.Set(LiveData, [this](CommunicationPlan&) {
        // A plan can complete before the sheet was ever shown, and the grid and the label used
        // below are null until the build.
        EnsureBuilt();
        // A row is a measurement: none is made of values this cycle did not read.
        for (const LiveQuantity& q : kLiveQuantities)
            if (!ReadThisCycle(*host_, q.value))
                return;
        RunRefresher(causes_, [this] {
            // The unit check must precede the append: a changed unit drops the rows taken so far,
            // and in the other order the new row would go with them.
            CheckForLiveUnitsChange();
            AppendLiveRow();
        });
        // The early return above skips this line, so the waiting label stays up through cycles
        // that missed one of the six quantities.
        LabelWaitForLive->SetVisible(false);
    });
    host.AfterLanguageSwitch([this] {
        if (!contents_.Built())
            return; // built in the language of then
        // The time title is loaded here by hand, and the widths are measured anew because the
        // names now consist of other words.
        GridLive->SetCell(0, 0, LoadStr(kTimeTitle));
        FitColumns(host_->Sheet("LiveData"), GridLive);
    });
}

void LiveDataPage::BuildControls()
{
    TTabSheet* sheet = host_->Sheet("LiveData");
    auto* page = new QVBoxLayout(sheet);
    auto* top = new QHBoxLayout;
    CheckBoxPollLive = new TCheckBox(sheet, "CheckBoxPollLive");
    LabelWaitForLive = new TLabel(sheet, "LabelWaitForLive");
    LabelWaitForLive->SetVisible(false);
    ButtonLiveClear = new TButton(sheet, "ButtonLiveClear");
    Button4 = new TButton(sheet, "Button4");
    top->addWidget(CheckBoxPollLive);
    top->addWidget(LabelWaitForLive);
    top->addStretch(1);
    top->addWidget(ButtonLiveClear);
    top->addWidget(Button4);
    page->addLayout(top);

    // The quantities' names over their columns; the title row holds the units.
    auto* names = new QHBoxLayout;
    names->setSpacing(0);
    names->setContentsMargins(1, 0, 0, 0);
    for (int col = 0; col < kColumns; ++col) {
        auto* name = new TLabel(sheet, "LabelLiveColumn" + std::to_string(col));
        name->setFixedWidth(kColumnWidth);
        name->setWordWrap(true); // a longer name takes two lines, not the next column
        name->setContentsMargins(kNameInset, 0, kNameInset, 0);
        name->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        names->addWidget(name);
    }
    names->addStretch(1);
    page->addLayout(names);

    GridLive = new TStringGrid(sheet, "GridLive");
    // This comes before the sizes are set, so that the header's minimum does not stand in the way
    // of the 15-pixel rows.
    AllowSmallCells(GridLive);
    GridLive->SetColCount(kColumns);
    // The title row and one empty row, the layout AppendGridRow expects: it fills the last row and
    // adds a new empty one.
    GridLive->SetRowCount(2);
    GridLive->SetFixedRows(1);
    GridLive->SetFixedCols(0);
    GridLive->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    for (int col = 0; col < kColumns; ++col)
        GridLive->SetColWidth(col, kColumnWidth);
    GridLive->SetDefaultRowHeight(kRowHeight);
    GridLive->setSelectionMode(QAbstractItemView::ContiguousSelection);
    GridLive->SetCell(0, 0, LoadStr(kTimeTitle));
    page->addWidget(GridLive, 1);

    MenuGridLive = new TMenuItem(GridLive, "MenuGridLive");
    N22 = new TMenuItem(MenuGridLive, "N22");
    N24 = new TMenuItem(MenuGridLive, "N24");
    GridLive->setContextMenuPolicy(Qt::CustomContextMenu);
    // Qt gives the position in the viewport's coordinates for a scrolling widget, so it is mapped
    // from the viewport and not from the grid.
    QObject::connect(GridLive, &QWidget::customContextMenuRequested, GridLive, [this](const QPoint& at) {
        MenuGridLive->Action()->menu()->popup(GridLive->viewport()->mapToGlobal(at));
    });

    CheckBoxPollLive->OnClick = [this](TObject*) { CheckBoxPollLiveClick(); };
    ButtonLiveClear->OnClick = [this](TObject*) { ClearGrid(GridLive); };
    // This copies the handler assigned on the line before, so the two must stay in this order.
    N24->OnClick = ButtonLiveClear->OnClick;
    N22->OnClick = [this](TObject*) { ButtonLiveToBufferClick(); };
    Button4->OnClick = [this](TObject*) { SaveGridToCsv(GridLive); };
    // The captions must be in place before FitColumns, which measures the words of the column
    // names.
    ApplyFormCaptions(sheet);
    FitColumns(sheet, GridLive);
}

// The order of the test matters: before the build the check box pointer is null, and the answer is
// simply false.
bool LiveDataPage::PollLiveChecked() const { return contents_.Built() && CheckBoxPollLive->Checked(); }

void LiveDataPage::UncheckPollLive()
{
    if (contents_.Built())
        CheckBoxPollLive->SetChecked(false);
}

// Off line the tick is taken back at once. On line a tick shows the waiting label, which the
// refresher hides after the first complete cycle.
void LiveDataPage::CheckBoxPollLiveClick()
{
    EnsureBuilt();
    // Polling exists only on line.
    if (!IsOnline(*host_))
        CheckBoxPollLive->SetChecked(false);
    else if (CheckBoxPollLive->Checked())
        LabelWaitForLive->SetVisible(true);
}

void LiveDataPage::CheckForLiveUnitsChange()
{
    EnsureBuilt();
    const TParametersDescription& map = Program().PmParamsDescription;
    // All unit parameters are checked before any code is compared, so a missing one throws while
    // the grid and its stored codes are still unchanged.
    for (const LiveQuantity& q : kLiveQuantities)
        if (!map.IsParamDefined(q.unit))
            throw std::runtime_error("Parameter is not determined! Function CheckForLiveUnitsChange()");
    bool changed = false;
    for (int k = 1; k <= 6; ++k) {
        const intptr_t code = Program().PmParamsStorage.GetValue(kLiveQuantities[k - 1].unit).AsUShort();
        // The loop runs on after the first difference so that each new code is stored; stopping
        // early would let the remaining columns count as changed again in the next cycle.
        changed = changed || GridLive->Object(k, 0) != code;
        GridLive->SetObject(k, 0, code);
    }
    // Row 1 is not blanked as in ClearGrid, because the refresher calls AppendLiveRow next and
    // that overwrites all seven of its cells.
    if (changed)
        GridLive->SetRowCount(2);
}

void LiveDataPage::AppendLiveRow()
{
    EnsureBuilt();
    const ParamTextFn text = PmValueText(*host_);
    std::vector<std::string> cells{FormatDateTime("hh:nn:ss", DateTime::Now())};
    for (int k = 1; k <= 6; ++k) {
        const LiveQuantity& q = kLiveQuantities[k - 1];
        cells.push_back(text(q.value, kTextFlagsNone));
        // The unit text is rewritten with each row, so the title row follows the stored units
        // without a separate update.
        GridLive->SetCell(k, 0, text(q.unit, kTextFlagsNone));
    }
    AppendGridRow(GridLive, cells);
}

std::string LiveDataPage::LiveGridText()
{
    EnsureBuilt();
    std::string text;
    // The empty row at the end is included, adding a last line of seven tabs; GridFileRows leaves
    // that row out of a saved file.
    for (int row = 0; row < GridLive->RowCount(); ++row) {
        for (int col = 0; col < kColumns; ++col)
            text += GridLive->Cell(col, row) + '\t';
        text += '\n';
    }
    return text;
}

void LiveDataPage::ButtonLiveToBufferClick()
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    // fromStdString reads UTF-8, so the cell texts must be in that encoding for Cyrillic titles to
    // arrive intact.
    clipboard->setText(QString::fromStdString(LiveGridText()));
}
