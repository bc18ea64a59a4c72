/*
 * Shows a table of flow and correction points for editing and writes it back as a whole. Values
 * come from the parameter store into the grid's cells; for each row operation or save the cells
 * are copied as text into a PwlGrid, changed by the model's functions and shown again. Row 0 holds
 * the titles and column 0 the numbers, so point r always sits in grid row r + 1. A save passes its
 * checks, fills the shared plan and starts it; pending_ keeps the write open from the composing
 * until WriteEnded reports the outcome.
 */
#include "window/FillingControls.h"
#include "pages/PwlCorrPage.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "window/MainState.h"
#include "comm/CommunicationPlan.h"
#include "device/ParametersStorage.h"
#include "lib/Exception.h"
#include "pages/PageGrids.h"
#include "pages/PageWidgets.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"

namespace {
constexpr const char* kCellPattern = "0.00##";
constexpr int kTextNoFreeRows = 141;
constexpr int kTextUnsorted = 151;
constexpr int kTextFlowTitle = 14;
constexpr int kTextCorrectionTitle = 15;
} // namespace

TPwlCorrPage::TPwlCorrPage(QWidget* box, TablePageEnv env) : env_(std::move(env))
{
    QGridLayout* area = TableArea(box);
    StringGridCalPoints = new TStringGrid(box, "StringGridCalPoints");
    StringGridCalPoints->SetColCount(3);
    StringGridCalPoints->SetRowCount(kPwlPoints + 1);
    StringGridCalPoints->SetFixedRows(1);
    StringGridCalPoints->SetFixedCols(1);
    StringGridCalPoints->SetEditing(true);
    AllowSmallCells(StringGridCalPoints);
    StringGridCalPoints->SetColWidth(0, 24);
    StringGridCalPoints->SetColWidth(1, 116);
    StringGridCalPoints->SetColWidth(2, 116);
    for (int r = 1; r <= kPwlPoints; ++r)
        StringGridCalPoints->SetCell(0, r, std::to_string(r));
    // The grid is fixed at its full size because its scroll bars are off: 24 + 2 * 116 = 256
    // pixels wide and, with eight points and the title row, 24 * 9 = 216 high, plus the frame on
    // both sides. A change to a column width or the number of points must be carried into this
    // sum, or cells become unreachable.
    const int frame = 2 * StringGridCalPoints->frameWidth();
    StringGridCalPoints->setFixedSize(24 + 2 * 116 + frame, 24 * (kPwlPoints + 1) + frame);
    StringGridCalPoints->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridCalPoints->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetTitles();

    LabelPwlCountCaption = new TLabel(box, "LabelPwlCountCaption");
    EditCount_PwlInterpol = new TEdit(box, "EditCount_PwlInterpol");
    EditCount_PwlInterpol->setFixedWidth(48);
    LabelPointsCount = new TLabel(box, "LabelPointsCount");
    LabelPwlInsertHint = new TLabel(box, "LabelPwlInsertHint");
    LabelPwlDeleteHint = new TLabel(box, "LabelPwlDeleteHint");
    LabelPwlDeleteHint->SetWrapsWhenSqueezed();

    auto* count = new QHBoxLayout;
    count->addWidget(LabelPwlCountCaption);
    count->addWidget(EditCount_PwlInterpol);
    count->addWidget(LabelPointsCount);
    count->addStretch(1);
    area->addLayout(count, 0, 0);
    area->addWidget(StringGridCalPoints, 1, 0, Qt::AlignLeft);
    area->addWidget(LabelPwlInsertHint, 2, 0);
    area->addWidget(LabelPwlDeleteHint, 3, 0);
    area->setRowStretch(4, 1);

    EditCount_PwlInterpol->OnChange = [this](TObject* sender) { env_.anyEditChange(sender); };
    StringGridCalPoints->OnKeyPress = StringGridCalPointsKeyPress;
    StringGridCalPoints->OnKeyDown = [this](TObject*, int& key) { KeyDown(key); };
    ApplyFormCaptions(box);
}

// Writes row 0 only, so it can be called again after a language switch without touching the
// points.
void TPwlCorrPage::SetTitles()
{
    StringGridCalPoints->SetCell(0, 0, "№");
    StringGridCalPoints->SetCell(1, 0, LoadStr(kTextFlowTitle));
    StringGridCalPoints->SetCell(2, 0, LoadStr(kTextCorrectionTitle));
}

// Takes the cells as text, unchecked; the model's functions judge them. Point 0 comes from grid
// row 1, columns 1 and 2.
PwlGrid TPwlCorrPage::ReadGrid() const
{
    PwlGrid grid;
    for (int r = 0; r < kPwlPoints; ++r)
        grid[r] = {StringGridCalPoints->Cell(1, r + 1), StringGridCalPoints->Cell(2, r + 1)};
    return grid;
}

void TPwlCorrPage::ShowGrid(const PwlGrid& grid)
{
    for (int r = 0; r < kPwlPoints; ++r)
        for (int c = 0; c < 2; ++c)
            StringGridCalPoints->SetCell(c + 1, r + 1, grid[r][c]);
}

void TPwlCorrPage::Compact()
{
    PwlGrid grid = ReadGrid();
    CompactPwlRows(grid);
    ShowGrid(grid);
}

// The row operations work on a copy of the cells and show it afterwards. An Insert that finds no
// free row returns early, so it does not mark the page as edited.
void TPwlCorrPage::KeyDown(int& key)
{
    switch (key) {
    case Qt::Key_Insert: {
        PwlGrid grid = ReadGrid();
        // The cursor's row is turned into a point index: grid row 3 opens a row at index 2.
        const bool opened = InsertPwlRow(grid, StringGridCalPoints->Row() - 1, EditCount_PwlInterpol->Text());
        ShowGrid(grid);
        // By the VCL convention a zeroed key counts as handled, so the grid does nothing more with
        // Insert. Up, Down and Enter keep their code, and the grid can still act on them after the
        // compaction.
        key = 0;
        if (!opened) {
            Dialogs().MessageBox(LoadStr(kTextNoFreeRows), MessageCaption, MB_OK);
            return;
        }
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter: Compact(); break;
    default: break;
    }
    MarkEdited();
}

// The parameters are looked up before the first control is changed, so an exception from the
// lookup leaves the page showing its former values.
void TPwlCorrPage::UpdatePagePwlCorr()
{
    const TParametersStorage& store = *env_.store;
    const TParametersDescription& map = *store.GetDescription();
    const std::string function = "UpdatePagePwlCorr";
    if (!map.IsParamDefined("Count_LinearInterpolation"))
        throw Exception("Parameter is not determined! Function " + function);
    const auto points = WalkParams(map, "PointInterpolation1", kPwlPoints, function);
    const auto corrections = WalkParams(map, "dQ_Correction1", kPwlPoints, function);
    // Must stand before the first SetText: the count field's OnChange leads to anyEditChange, and
    // values filled in from the store are not the user's edits.
    FillingControlsScope filling;
    // Only the low 16 bits are the count: a stored 0x00010005 shows as 5.
    const std::string count = std::to_string(store.GetValue("Count_LinearInterpolation").AsUInt() & 0xFFFF);
    EditCount_PwlInterpol->SetText(count);
    LabelPointsCount->SetCaption(count);
    for (int r = 0; r < kPwlPoints; ++r) {
        StringGridCalPoints->SetCell(1, r + 1, StoredFloatText(store, points[r]->name, kCellPattern));
        StringGridCalPoints->SetCell(2, r + 1, StoredFloatText(store, corrections[r]->name, kCellPattern));
    }
}

// Returns kSaveStarted only once the plan is running; a refusal at the gate returns the gate's own
// code. The start is not the end of the write: its outcome arrives later through WriteEnded.
int TPwlCorrPage::PagePwlCorrSave()
{
    if (const int gate = TableWriteGate(env_); gate != kSaveStarted)
        return gate;
    PwlGrid grid = ReadGrid();
    const PwlCheck check = CheckPwlPoints(grid, EditCount_PwlInterpol->Text());
    ShowGrid(grid); // the compaction shows
    if (check.status == PwlCheck::Refused) {
        WarnBox(check.message);
        // A negative row means that the count field is at fault. Otherwise the cursor goes to the
        // faulty cell, with the title row added: check.row 2 is grid row 3.
        if (check.row < 0)
            EditCount_PwlInterpol->SetFocus();
        else
            StringGridCalPoints->SetCurrentCell(check.column, check.row + 1);
        return kSaveRefused;
    }
    if (check.status == PwlCheck::Unsorted) {
        // Unsorted points are never written as they are: any answer but "Yes" refuses the save and
        // leaves the rows in the user's order.
        if (Dialogs().MessageBox(LoadStr(kTextUnsorted), MessageCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return kSaveRefused;
        // The sort is given the number of points in use, and the sorted rows are shown before the
        // write, so the grid matches what is sent.
        SortPwlRows(grid, check.count);
        ShowGrid(grid);
    }
    const RegisterRunParts parts = env_.parts();
    // The plan is shared with other runs, so it is emptied before this write's operations are put
    // into it.
    ResetPlan(&parts.plan);
    try {
        ComposePwlWrite(grid, EditCount_PwlInterpol->Text(), parts.composers, &parts.plan,
                        pending_.Begin(*env_.store));
    } catch (...) {
        // Begin has already opened the pending write when the composing throws. It must be closed
        // here, as no run will follow whose end could close it.
        pending_.Abandon(); // the compose converts everything before it stages
        throw;
    }
    // Looks at the composed plan, so it can only come after the composing, and must come before
    // the start.
    if (RefuseUnwritable(env_, parts.plan, pending_))
        return kSaveRefused;
    StartPlan(&parts.plan);
    return kSaveStarted;
}
