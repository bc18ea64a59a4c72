/*
 * Fills the two coefficient grids of the GFM page from the parameter store and sends the modified
 * ones to the device in one plan. A grid's Tag is its modified mark: a key or a file load sets it,
 * PageGfmSave reads it, and WriteEnded clears it once the device has accepted the set. A save has
 * two halves, PageGfmSave opening pending_ and starting the plan, WriteEnded closing it. Between
 * them gasWritten_ and flowWritten_ remember which grids the plan carried.
 */
#include "pages/GfmPage.h"

#include <QGridLayout>
#include <algorithm>
#include <QVBoxLayout>

#include "comm/CommunicationPlan.h"
#include "device/ParametersStorage.h"
#include "lib/Exception.h"
#include "pages/PageGrids.h"
#include "pages/PageWidgets.h"
#include "platform/vcl/GridFitting.h"

namespace {
constexpr const char* kValuePattern = "0.000##E+00";
constexpr const char* kFunction = "UpdatePageGfm";
constexpr int kGridWidth = 260;
constexpr int kFirstColumnWidth = 70;
constexpr int kRowHeight = 18;

TStringGrid* MakeGrid(QWidget* parent, const char* name)
{
    auto* grid = new TStringGrid(parent, name);
    grid->SetFixedRows(0);
    grid->SetFixedCols(1);
    grid->SetColCount(2);
    grid->SetRowCount(kGfmCoefficients);
    grid->SetEditing(true);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // All sixteen rows in view, yet within a window on a 800-pixel screen.
    grid->SetDefaultRowHeight(kRowHeight);
    // With both scroll bars off, a row outside this height could not be scrolled to by a bar:
    // sixteen rows of 18 pixels take 288, and the frame is added above and below.
    grid->setFixedSize(kGridWidth, kRowHeight * kGfmCoefficients + 2 * grid->frameWidth());
    // The names must show whole in the font of this screen.
    const int names = grid->fontMetrics().horizontalAdvance(QStringLiteral("FlowPoly15")) + 12;
    FitGridColumns(grid, std::max(kFirstColumnWidth, names));
    return grid;
}
} // namespace

TGfmPage::TGfmPage(QWidget* sheet, TablePageEnv env) : env_(std::move(env))
{
    GroupBoxGfm = new TGroupBox(sheet, "GroupBoxGfm");
    auto* page = new QVBoxLayout(sheet);
    page->setContentsMargins(2, 2, 2, 2);
    page->addWidget(GroupBoxGfm);
    page->addStretch(1);
    auto* box = new QGridLayout(GroupBoxGfm);
    LabelGvfPoly = new TLabel(GroupBoxGfm, "LabelGvfPoly");
    LabelFlowPoly = new TLabel(GroupBoxGfm, "LabelFlowPoly");
    strngrdGvfPoly = MakeGrid(GroupBoxGfm, "strngrdGvfPoly");
    strngrdFlowPoly = MakeGrid(GroupBoxGfm, "strngrdFlowPoly");
    btnGvfPolySave = new TButton(GroupBoxGfm, "btnGvfPolySave");
    btnFlowPolySave = new TButton(GroupBoxGfm, "btnFlowPolySave");
    box->addWidget(LabelGvfPoly, 0, 0);
    box->addWidget(LabelFlowPoly, 0, 1);
    box->addWidget(strngrdGvfPoly, 1, 0);
    box->addWidget(strngrdFlowPoly, 1, 1);
    box->addWidget(btnGvfPolySave, 2, 0, Qt::AlignLeft);
    box->addWidget(btnFlowPolySave, 2, 1, Qt::AlignLeft);
    box->setColumnStretch(2, 1);
    InitGfmPolyGrids();

    // The key itself is not looked at, so a key that leaves the cell's text as it was marks the
    // grid too.
    for (TStringGrid* grid : {strngrdGvfPoly, strngrdFlowPoly})
        grid->OnKeyDown = [this, grid](TObject*, int&) { MarkGridModified(grid); };
    // Both buttons load a coefficient file into their grid, whatever their names say; writing to
    // the device goes through PageGfmSave.
    btnGvfPolySave->OnClick = [this](TObject*) { LoadGridFromFile(strngrdGvfPoly); };
    btnFlowPolySave->OnClick = [this](TObject*) { LoadGridFromFile(strngrdFlowPoly); };
    ApplyFormCaptionsFrom(GroupBoxGfm);
}

// Only the shape and the name column are set here; value cells and marks are left alone.
void TGfmPage::InitGfmPolyGrids()
{
    for (TStringGrid* grid : {strngrdGvfPoly, strngrdFlowPoly}) {
        grid->SetRowCount(kGfmCoefficients);
        grid->SetColCount(2);
        for (int i = 0; i < kGfmCoefficients; ++i)
            grid->SetCell(0, i, GfmRowName(grid == strngrdGvfPoly, i));
    }
}

void TGfmPage::MarkGridModified(TStringGrid* grid)
{
    grid->Tag = 1;
    env_.anyEditChange(grid);
}

GfmCells TGfmPage::Cells(const TStringGrid* grid)
{
    GfmCells cells;
    for (int i = 0; i < kGfmCoefficients; ++i)
        cells[i] = grid->Cell(1, i);
    return cells;
}

// Both walks over the parameter map finish before the first cell is set, so an exception from
// either leaves the grids as they were.
void TGfmPage::UpdatePageGfm()
{
    const TParametersStorage& store = *env_.store;
    const TParametersDescription& map = *store.GetDescription();
    const auto gas = WalkParams(map, "GFM_GvfPoly0", kGfmCoefficients, kFunction);
    const auto flow = WalkParams(map, "GFM_FlowPoly0", kGfmCoefficients, kFunction);
    for (int i = 0; i < kGfmCoefficients; ++i) {
        strngrdGvfPoly->SetCell(1, i, StoredFloatText(store, gas[i]->name, kValuePattern));
        strngrdFlowPoly->SetCell(1, i, StoredFloatText(store, flow[i]->name, kValuePattern));
    }
}

int TGfmPage::PageGfmSave()
{
    if (const int gate = TableWriteGate(env_); gate != kSaveStarted)
        return gate;
    const RegisterRunParts parts = env_.parts();
    ResetPlan(&parts.plan);
    // An unmarked grid is passed to the composer as a null pointer, which keeps its coefficients
    // out of the plan.
    const bool gas = strngrdGvfPoly->Tag != 0;
    const bool flow = strngrdFlowPoly->Tag != 0;
    const GfmCells gasCells = Cells(strngrdGvfPoly);
    const GfmCells flowCells = Cells(strngrdFlowPoly);
    unsigned composed = 0;
    try {
        composed = ComposeGfmWrite(gas ? &gasCells : nullptr, flow ? &flowCells : nullptr, parts.composers,
                                   &parts.plan, pending_.Begin(*env_.store));
    } catch (...) {
        // Begin has already opened the pending write when a cell fails to convert, so it must be
        // abandoned before the exception goes on. The Tags are untouched, and the corrected grid
        // can be saved again.
        pending_.Abandon();
        throw;
    }
    if (composed == 0) {
        pending_.Abandon();
        return kSaveStarted; // nothing to write
    }
    if (RefuseUnwritable(env_, parts.plan, pending_))
        return kSaveRefused;
    // The marks are copied because a grid can be touched while the plan runs. If only the gas grid
    // was marked at the save and a flow cell is edited meanwhile, WriteEnded clears the gas mark
    // and the flow mark survives for the next save.
    gasWritten_ = gas;
    flowWritten_ = flow;
    StartPlan(&parts.plan);
    return kSaveStarted;
}

// When pending_ reports false, that is passed on and no mark changes; a write that was not
// accepted also keeps its marks, so the next save sends the same grids again.
bool TGfmPage::WriteEnded(bool accepted)
{
    if (!pending_.End(accepted))
        return false;
    // A set the device holds now is written again only when touched again.
    if (accepted && gasWritten_)
        strngrdGvfPoly->Tag = 0;
    if (accepted && flowWritten_)
        strngrdFlowPoly->Tag = 0;
    return true;
}

// The file is parsed as a whole before any cell is set, so a cancelled dialog or a bad file
// changes neither cells nor mark.
void TGfmPage::LoadGridFromFile(TStringGrid* grid)
{
    const auto file = AskCsvFile(false);
    if (!file)
        return;
    const GfmFileValues loaded = LoadGfmFile(*file);
    if (!loaded.error.empty()) {
        WarnBox(loaded.error);
        return;
    }
    for (std::size_t i = 0; i < loaded.cells.size(); ++i)
        grid->SetCell(1, static_cast<int>(i), loaded.cells[i]);
    MarkGridModified(grid);
}
