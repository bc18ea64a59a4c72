/*
 * Shows the device's messages as a coloured lamp, a count and a list. A completed errors read
 * builds the page if needed, then decides the lamp from the stored "CommonNotice" value and fills
 * the list through the model. The last lamp decided is kept in lamp_, apart from the controls, so
 * it can be shown again when the page is built later or the run state changes. The status box gets
 * its lamp whether or not this page has been built.
 */
#include "pages/ErrorsPage.h"

#include <QGridLayout>
#include <algorithm>

#include "window/MainState.h"
#include "comm/ProgramObjects.h"
#include "pages/PageGrids.h"
#include "pages/PageWidgets.h"
#include "platform/StringTable.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/StringGrid.h"

namespace {
constexpr int kGridCols = 4;
constexpr int kGridRows = 1 + static_cast<int>(kErrorRows);
constexpr int kDefaultColWidth = 20;
constexpr int kTextColWidth = 210;
constexpr int kRowHeight = 18;
constexpr int kCellPadding = 8; // the cell text's insets and the grid line
constexpr int kTitleTexts[] = {9, 10, 11}; // columns 1 to 3
} // namespace

ErrorsPage::ErrorsPage() = default;

void ErrorsPage::Attach(PageHost& host, CompletionRefreshers& refreshers)
{
    host_ = &host;
    contents_.BuildBeforeShown(host.Sheet("PageErrors"), [this] { BuildControls(); });
    // The page's own read: it is shown next.
    refreshers.Set(Errors, [this](CommunicationPlan&) {
        RunRefresher(causes_, [this] {
            EnsureBuilt();
            UpdateErrorIndicator();
            UpdateErrorsList();
        });
    });
    host.AfterLanguageSwitch([this] {
        if (contents_.Built())
            SetTitles();
    });
    // The lamp follows the run state as the window's does, off line too.
    host.AfterRunStateChange([this] {
        // Without a lamp decided yet there is nothing to show again.
        if (contents_.Built() && lamp_)
            ShowLamp(*lamp_);
    });
    // The switch boxes only show the device: a click is put back at once, and
    // the focus goes back to the page tree.
    host.WithControls([&host] {
        // The handlers hold a reference to the host, so it must outlive these boxes.
        for (const char* name : {"CheckBoxMicroSwitch1", "CheckBoxMicroSwitch2", "CheckBoxMicroSwitch3"}) {
            auto* box = host.ControlAs<TCheckBox>(name);
            box->OnClick = [&host](TObject*) { host.UpdateMicroSwitchesStates(); };
            box->OnEnter = [&host](TObject*) { host.FocusPageTree(); };
        }
    });
}

void ErrorsPage::ForgetDevice()
{
    // Two separate memories have to go: the model keeps its own reported causes beside those of
    // the refresher.
    model_.ForgetReportedCauses();
    causes_.Forget();
}

void ErrorsPage::BuildControls()
{
    auto* box = host_->ControlAs<TGroupBox>("GroupBox159");
    // The cast is unchecked: the group box must already have a grid layout, which the rows below
    // extend.
    auto* grid = static_cast<QGridLayout*>(box->layout());
    // Below the data-error address line, which the table made hidden.
    int row = grid->rowCount();
    auto* colourCaption = new TLabel(box, "LabelErrColour");
    ShapeError = new TPanel(box, "ShapeError");
    ShapeError->setFixedSize(40, 18);
    ShapeError->setStyleSheet(BackgroundStyle(kColourGreen));
    grid->addWidget(colourCaption, row, 0);
    grid->addWidget(ShapeError, row++, 1, 1, 2, Qt::AlignLeft);

    auto* countCaption = new TLabel(box, "LabelErrCount");
    LabelErrCnt = new TLabel(box, "LabelErrCnt");
    LabelErrCnt->SetCaption("0");
    grid->addWidget(countCaption, row, 0);
    grid->addWidget(LabelErrCnt, row++, 1, 1, 2);

    auto* listCaption = new TLabel(box, "LabelErrList");
    grid->addWidget(listCaption, row++, 0, 1, 4);
    StringGridErrors = new TStringGrid(box, "StringGridErrors");
    AllowSmallCells(StringGridErrors);
    StringGridErrors->SetColCount(kGridCols);
    StringGridErrors->SetRowCount(kGridRows);
    StringGridErrors->SetFixedCols(1);
    StringGridErrors->SetFixedRows(1);
    StringGridErrors->SetDefaultRowHeight(kRowHeight);
    grid->addWidget(StringGridErrors, row, 0, 1, 4);
    ApplyFormCaptions(box);
    SetTitles();
    // An indicator read may have come before the page was built; without this the page would show
    // green and 0 until the next one.
    if (lamp_)
        ShowLamp(*lamp_);
}

void ErrorsPage::SetTitles()
{
    for (int col = 1; col < kGridCols; ++col)
        StringGridErrors->SetCell(col, 0, LoadStr(kTitleTexts[col - 1]));
    // The narrow columns widen to their title in the language shown ("No.").
    const QFontMetrics metrics = StringGridErrors->fontMetrics();
    for (int col = 0; col < kGridCols; ++col) {
        const int title = metrics.horizontalAdvance(QString::fromStdString(StringGridErrors->Cell(col, 0)));
        // A title 30 pixels wide gives a column of 38; one of 6 gives 14, raised to 20. Columns 1
        // and 3 hold the long texts and keep 210 whatever their title.
        StringGridErrors->SetColWidth(col, col == 1 || col == 3 ? kTextColWidth
                                                                : std::max(kDefaultColWidth, title + kCellPadding));
    }
    // The whole list shows without scrolling.
    int width = 2 * StringGridErrors->frameWidth();
    for (int col = 0; col < kGridCols; ++col)
        width += StringGridErrors->ColWidth(col);
    int height = 2 * StringGridErrors->frameWidth();
    for (int r = 0; r < kGridRows; ++r)
        height += StringGridErrors->RowHeight(r);
    StringGridErrors->setFixedSize(width, height);
}

void ErrorsPage::UpdateErrorIndicator()
{
    const ErrorIndicator lamp =
        DecideErrorIndicator(Program().PmParamsStorage.GetValue("CommonNotice").AsUShort());
    // Kept before the check below, so that a page not yet built finds it later.
    lamp_ = lamp;
    if (contents_.Built())
        ShowLamp(lamp);
    host_->ShowErrorLamp(lamp);
}

void ErrorsPage::ShowLamp(const ErrorIndicator& lamp)
{
    // Without current values the lamp shows no device state.
    const std::optional<std::uint32_t> colour = host_->LampColour(lamp);
    // With no colour from the host the panel turns white and a count of 3, say, reads 0. lamp_
    // itself is untouched, so the real count returns with the next run-state change that brings a
    // colour.
    SetStyleSheetIfChanged(ShapeError, colour ? BackgroundStyle(*colour) : QStringLiteral("background-color: white;"));
    LabelErrCnt->SetCaption(std::to_string(colour ? lamp.count : 0));
}

void ErrorsPage::UpdateErrorsList()
{
    EnsureBuilt();
    ProgramObjects& program = Program();
    const auto rows =
        model_.Rows(program.PmParamsDescription, program.PmParamsStorage, program.EventsDescription, SelectedLanguage);
    // Grid row 0 holds the titles, so list entry 0 goes to row 1 and entry 7 to row 8. Each entry
    // must have a text for all four columns.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int col = 0; col < kGridCols; ++col)
            StringGridErrors->SetCell(col, static_cast<int>(r) + 1, rows[r][static_cast<std::size_t>(col)]);
    SetTitles();
}
