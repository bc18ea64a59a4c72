/*
 * Edits a fluid's table of temperature and density points and writes it to the device. UpdatePage
 * fills the controls from the parameter store; edits and loaded files mark the grid through its
 * Tag; PageSave composes the write plan and starts it, and WriteEnded settles the mark when the
 * outcome is known. Tag 0 means the grid has no change waiting to be written, 1 that its table
 * belongs in the next write. Filling by the program runs under a guard, so it is not taken for an
 * edit.
 */
#include "window/FillingControls.h"
#include "pages/FluidTablePage.h"

#include <QGridLayout>
#include <QScrollBar>

#include "comm/CommunicationPlan.h"
#include "device/ParametersStorage.h"
#include "lib/Exception.h"
#include "lib/Journal.h"
#include "pages/PageGrids.h"
#include "pages/PageWidgets.h"
#include "platform/StringTable.h"
#include "resources/PageTextIds.h"

namespace {
constexpr const char* kCellPattern = "0.00##";
constexpr int kTextDensityTitle = 950;
} // namespace

// One set of names per fluid lets the same class serve both tables. The last name goes into the
// error text when a parameter is missing.
const FluidPageNames kTargetFluidPage{kTargetFluid,          "StringGridTargetPWL", "EditTargetPWLCount",
                                      "LabelTargetPWLCount", "LabelTargetPWLCountCaption",
                                      "TF_SavePLWTableBtn",  "TF_LoadPLWTableBtn",  "UpdatePageTargetPwl"};
const FluidPageNames kCarrierFluidPage{kCarrierFluid,          "StringGridCarrierPWL", "EditCarrierPWLCount",
                                       "LabelCarrierPWLCount", "LabelCarrierPWLCountCaption",
                                       "CF_SavePLWTableBtn",   "CF_LoadPLWTableBtn",   "UpdatePageCarrierPwl"};

TFluidTablePage::TFluidTablePage(QWidget* box, TComboBox* method, const FluidPageNames& names, TablePageEnv env)
    : names_(names), method_(method), env_(std::move(env))
{
    QGridLayout* area = TableArea(box);
    // Every control sits directly in the box: the method's rule shows and
    // hides them as the box's unbound controls.
    CountCaption = new TLabel(box, names.countCaption);
    CountEdit = new TEdit(box, names.countEdit);
    CountEdit->setFixedWidth(48);
    CountLabel = new TLabel(box, names.countLabel);
    Grid = new TStringGrid(box, names.grid);
    Grid->SetColCount(3);
    Grid->SetRowCount(kFluidPoints + 1);
    Grid->SetFixedRows(1);
    Grid->SetFixedCols(1);
    Grid->SetEditing(true);
    AllowSmallCells(Grid);
    Grid->SetColWidth(0, 24);
    Grid->SetColWidth(1, 112);
    Grid->SetColWidth(2, 112);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Ten rows in view keep the window within a 800-pixel screen.
    const int frame = 2 * Grid->frameWidth();
    // The width is 24 + 2 * 112 = 248 plus frame and scroll bar. The height is 24 * 11 = 264 plus
    // frame, for the title row and ten points at 24 pixels each.
    Grid->setFixedSize(24 + 2 * 112 + frame + Grid->verticalScrollBar()->sizeHint().width(), 24 * 11 + frame);
    for (int r = 1; r <= kFluidPoints; ++r)
        Grid->SetCell(0, r, std::to_string(r));
    SetTitles();
    SaveButton = new TButton(box, names.saveButton);
    LoadButton = new TButton(box, names.loadButton);

    area->addWidget(CountCaption, 0, 0);
    area->addWidget(CountEdit, 0, 1);
    area->addWidget(CountLabel, 0, 2);
    area->addWidget(Grid, 1, 0, 1, 4, Qt::AlignLeft);
    area->addWidget(SaveButton, 2, 0, 1, 2);
    area->addWidget(LoadButton, 2, 2, 1, 2);
    area->setColumnStretch(3, 1);
    // Shown by the method's rule once a read found item 1.
    for (TControl* control : std::initializer_list<TControl*>{CountCaption, CountEdit, CountLabel, Grid, SaveButton,
                                                              LoadButton})
        control->SetVisible(false);

    CountEdit->OnChange = [this](TObject* sender) { env_.anyEditChange(sender); };
    Grid->OnKeyPress = StringGridCalPointsKeyPress;
    // The mark comes with the key, not from comparing cells, so a save after it includes the table
    // even if the texts ended up the same.
    Grid->OnKeyDown = [this](TObject* sender, int&) { Mark(sender); };
    SaveButton->OnClick = [this](TObject*) { SaveTableToFile(); };
    LoadButton->OnClick = [this](TObject*) { LoadTableFromFile(); };
    ApplyFormCaptions(box);
}

void TFluidTablePage::SetTitles()
{
    Grid->SetCell(0, 0, "№");
    Grid->SetCell(1, 0, "t, °C");
    Grid->SetCell(2, 0, LoadStr(kTextDensityTitle));
}

void TFluidTablePage::Mark(TObject* sender)
{
    // Set while the program itself fills controls; marking then would turn values just read into
    // pending edits.
    if (FillingControls)
        return;
    Grid->Tag = 1;
    env_.anyEditChange(sender);
}

FluidGrid TFluidTablePage::ReadGrid() const
{
    FluidGrid grid;
    // Point r sits in grid row r + 1, below the titles; column 0 is just the point's number and is
    // not read.
    for (int r = 0; r < kFluidPoints; ++r)
        grid[r] = {Grid->Cell(1, r + 1), Grid->Cell(2, r + 1)};
    return grid;
}

void TFluidTablePage::UpdatePage()
{
    const TParametersStorage& store = *env_.store;
    const TParametersDescription& map = *store.GetDescription();
    const std::string prefix = names_.table.prefix;
    const std::string count = prefix + "PWLTable_PointsCount";
    // Checked before any control is touched, so this exception leaves the page as it was.
    if (!map.IsParamDefined(count))
        throw Exception(std::string("Parameter is not determined! Function ") + names_.updateFunction);
    const auto temperatures = WalkParams(map, prefix + "PWL_Table_t0", kFluidPoints, names_.updateFunction);
    const auto densities = WalkParams(map, prefix + "PWL_Table_d0", kFluidPoints, names_.updateFunction);
    // Holds until the function returns, covering the edit, the cells and the reset of the mark.
    FillingControlsScope filling;
    // The low 16 bits alone are the count: a stored 0x00010005 shows as 5.
    const std::string text = std::to_string(store.GetValue(count).AsUInt() & 0xFFFF);
    CountEdit->SetText(text);
    CountLabel->SetCaption(text);
    for (int r = 0; r < kFluidPoints; ++r) {
        Grid->SetCell(1, r + 1, StoredFloatText(store, temperatures[r]->name, kCellPattern));
        Grid->SetCell(2, r + 1, StoredFloatText(store, densities[r]->name, kCellPattern));
    }
    // The cells now match the store, so any earlier edit mark no longer applies.
    Grid->Tag = 0;
}

int TFluidTablePage::PageSave()
{
    // Comes before the plan is reset, so a closed gate leaves the plan as it is.
    if (const int gate = TableWriteGate(env_); gate != kSaveStarted)
        return gate;
    const RegisterRunParts parts = env_.parts();
    ResetPlan(&parts.plan);
    const bool table = Grid->Tag != 0;
    try {
        // Begin runs as an argument of this call, so the pending write is already open if
        // composing throws; the handler must close it and pass the error on.
        ComposeFluidWrite(names_.table, ReadGrid(), table, CountEdit->Text(),
                          static_cast<std::uint16_t>(method_->ItemIndex()), parts.composers, &parts.plan,
                          pending_.Begin(*env_.store));
    } catch (...) {
        pending_.Abandon(); // refused before anything was staged: the mark stays
        throw;
    }
    if (RefuseUnwritable(env_, parts.plan, pending_))
        return kSaveRefused;
    // Remembered for WriteEnded, and set only once no refusal is possible any more, so it
    // describes a write that really starts.
    tableWritten_ = table;
    StartPlan(&parts.plan);
    return kSaveStarted;
}

bool TFluidTablePage::WriteEnded(bool accepted)
{
    if (!pending_.End(accepted))
        return false;
    // A rejected write, or one that left the table out, keeps the mark, and the next save includes
    // the table again.
    if (accepted && tableWritten_)
        Grid->Tag = 0;
    return true;
}

void TFluidTablePage::SaveTableToFile()
{
    // Saves the cells as they stand in the grid, including edits not yet written to the device.
    if (const auto file = AskCsvFile(true))
        JournalFileFailure(SaveFluidTable(*file, ReadGrid(), LoadStr(kTextDensityTitle)));
}

void TFluidTablePage::LoadTableFromFile()
{
    const auto file = AskCsvFile(false);
    if (!file)
        return; // cancelled: nothing changed, nothing marked
    // The file is read in full before the first cell is set, so a failed load leaves grid and mark
    // unchanged.
    const FluidFileRows loaded = LoadFluidTable(*file);
    if (!loaded.error.empty()) {
        WriteToLog(LoadStr(kTextFileOpenError) + ": " + loaded.error, LogError);
        return;
    }
    // The file's row 0 fills grid row 1, its two texts going to columns 1 and 2. The point count
    // edit is not changed by a load.
    for (std::size_t r = 0; r < loaded.rows.size(); ++r)
        for (int c = 0; c < 2; ++c)
            Grid->SetCell(c + 1, static_cast<int>(r) + 1, loaded.rows[r][static_cast<std::size_t>(c)]);
    // Loaded values are not in the device yet, so they count as an edit and the next save sends
    // them.
    Grid->Tag = 1;
    env_.anyEditChange(LoadButton);
}
