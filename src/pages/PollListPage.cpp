/*
 * Builds the poll-list page and lets the user put together the list of parameters to poll. Names
 * picked in the register tree go into an edited list, which changes nothing in the running poll
 * until the apply button is pressed. Applying copies the names into the grid's titles, the polled
 * columns and the map from list items to columns that the curves use. Loading a file sets those
 * itself and then joins the same path for the last step, which refreshes the check boxes and curve
 * selectors. The controls must exist before the handlers are connected, and the list box must be
 * filled before that last step reads it.
 */
#include "pages/PollListPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "window/MainState.h"
#include "device/ParametersDescription.h"
#include "lib/Exception.h"
#include "window/model/PollGrid.h"
#include "pages/RegisterPage.h"
#include "window/model/PollList.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"
#include "platform/vcl/Items.h"
#include "resources/PageTextIds.h"

namespace {
// Colours are 0x00BBGGRR: red is the low byte, blue the high one.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kInactiveCaption = 0x808080;
constexpr int kTimeColumnWidth = 70;
// The width before the first resize; afterwards the columns share the room, down to the least
// width below.
constexpr int kValueColumnWidth = 130;
constexpr int kLeastValueColumnWidth = 90;

// The label is made without text. Its name is the key under which the caption table supplies one.
TLabel* Caption(QWidget* parent, const char* name)
{
    return new TLabel(parent, name);
}
} // namespace

TPollListPage::TPollListPage(QWidget* sheet, PollListPageEnv env) : env_(std::move(env))
{
    // Runs before the handlers are connected, so the initial states it sets call none of them.
    BuildControls(sheet);
    WireHandlers();
}

TPollListPage::~TPollListPage() = default;

// The upper part is a row of columns (tree, move buttons, chosen list, profile buttons, profiles,
// file and curve controls) and the lower part holds the grid and the chart. The stretch factors
// share the width 3:2:2:3 among the wide columns, while the button columns keep their fixed width.
void TPollListPage::BuildControls(QWidget* sheet)
{
    auto* page = new QVBoxLayout(sheet);
    page->setContentsMargins(4, 4, 4, 4);
    auto* top = new QHBoxLayout;
    page->addLayout(top);

    auto* treeColumn = new QVBoxLayout;
    treeColumn->addWidget(Caption(sheet, "LabelAllRegs"));
    TreeAllRegs = new TTreeView(sheet, "TreeAllRegs");
    TreeAllRegs->setIndentation(15);
    TreeAllRegs->setMinimumWidth(180);
    treeColumn->addWidget(TreeAllRegs, 1);
    top->addLayout(treeColumn, 3);

    auto* moveColumn = new QVBoxLayout;
    moveColumn->addStretch(1);
    ButtonAdd = new TButton(sheet, "ButtonAdd");
    ButtonRemove = new TButton(sheet, "ButtonRemove");
    for (TButton* button : {ButtonAdd, ButtonRemove}) {
        button->setFixedWidth(48);
        moveColumn->addWidget(button);
    }
    moveColumn->addStretch(1);
    top->addLayout(moveColumn);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(Caption(sheet, "LabelSelected"));
    ListSelected = new TListBox(sheet, "ListSelected");
    listColumn->addWidget(ListSelected, 1);
    ButtonUpdateMemoMb = new TButton(sheet, "ButtonUpdateMemoMb");
    listColumn->addWidget(ButtonUpdateMemoMb);
    top->addLayout(listColumn, 2);

    auto* profileMoves = new QVBoxLayout;
    profileMoves->addStretch(1);
    ButtonToProfile = new TButton(sheet, "ButtonToProfile");
    ButtonFromProfile = new TButton(sheet, "ButtonFromProfile");
    ButtonDelProfile = new TButton(sheet, "ButtonDelProfile");
    for (TButton* button : {ButtonToProfile, ButtonFromProfile, ButtonDelProfile}) {
        button->setFixedWidth(48);
        profileMoves->addWidget(button);
    }
    profileMoves->addStretch(1);
    top->addLayout(profileMoves);

    auto* profileColumn = new QVBoxLayout;
    profileColumn->addWidget(Caption(sheet, "LabelProfiles"));
    ListProfiles = new TListBox(sheet, "ListProfiles");
    profileColumn->addWidget(ListProfiles, 1);
    top->addLayout(profileColumn, 2);

    auto* controls = new QVBoxLayout;
    CheckBoxPoll = new TCheckBox(sheet, "CheckBoxPoll");
    CheckBoxSaveParVals = new TCheckBox(sheet, "CheckBoxSaveParVals");
    LabelParValsFileName = new TLabel(sheet, "LabelParValsFileName");
    LabelParValsFileName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelParValsFileName->setMinimumWidth(160);
    controls->addWidget(CheckBoxPoll);
    controls->addWidget(CheckBoxSaveParVals);
    controls->addWidget(LabelParValsFileName);
    // Two buttons a row and each selector under its caption: the column
    // stays narrow enough for the page to fit a 1024-wide screen beside the
    // tree, and a selector is as wide as the column for long names.
    auto* fileButtons = new QGridLayout;
    ButtonParValsSave = new TButton(sheet, "ButtonParValsSave");
    ButtonParValsLoad = new TButton(sheet, "ButtonParValsLoad");
    ButtonParValsClear = new TButton(sheet, "ButtonParValsClear");
    fileButtons->addWidget(ButtonParValsSave, 0, 0);
    fileButtons->addWidget(ButtonParValsLoad, 0, 1);
    fileButtons->addWidget(ButtonParValsClear, 1, 0);
    controls->addLayout(fileButtons);
    RadioGroupParValsPresent = new TRadioGroup(sheet, "RadioGroupParValsPresent");
    RadioGroupParValsPresent->SetColumns(2);
    controls->addWidget(RadioGroupParValsPresent);
    ComboBoxParValRed = new TParamSelector(sheet, "ComboBoxParValRed");
    ComboBoxParValBlue = new TParamSelector(sheet, "ComboBoxParValBlue");
    // The pairs tie each caption to its selector, so the caption is added directly above it.
    for (auto [caption, combo] : {std::pair{"LabelParValRed", ComboBoxParValRed}, {"LabelParValBlue", ComboBoxParValBlue}}) {
        combo->SetWidthFollowsItems();
        controls->addWidget(Caption(sheet, caption));
        controls->addWidget(combo);
    }
    controls->addStretch(1);
    top->addLayout(controls, 3);

    auto* view = new QStackedLayout;
    // With the default mode the layout itself would show one page and hide the other. Here both
    // stay under the control of SetVisible(), which the table or chart choice uses.
    view->setStackingMode(QStackedLayout::StackAll);
    GridModbus = new TStringGrid(sheet, "GridModbus");
    GridModbus->SetColCount(kPollGridColumns);
    // The title row and the empty row that the first reading fills. Applying a list takes this
    // count as the sign that there are no readings yet.
    GridModbus->SetRowCount(2);
    GridModbus->SetFixedRows(1);
    GridModbus->SetFixedCols(1);
    GridModbus->SetRowSelect(true);
    GridModbus->SetColWidth(0, kTimeColumnWidth);
    for (int col = 1; col < kPollGridColumns; ++col)
        GridModbus->SetColWidth(col, kValueColumnWidth);
    // The six value columns share the grid's width, room kept for the
    // vertical scroll bar the rows bring: the grid scrolls sideways only
    // where it is too narrow for them.
    GridModbus->OnResize = [this](TObject*) {
        // With a width of 1000, a scroll bar of 16 and a frame of 1, the room is 1000 - 70 - 16 -
        // 2 - 7 = 905, so each of the six columns gets 150. A width of 600 leaves 505, a share of
        // 84, and the least width of 90 applies.
        const int room = GridModbus->Width() - kTimeColumnWidth -
                         GridModbus->verticalScrollBar()->sizeHint().width() - 2 * GridModbus->frameWidth() -
                         kPollGridColumns;
        const int share = std::max(kLeastValueColumnWidth, room / (kPollGridColumns - 1));
        for (int col = 1; col < kPollGridColumns; ++col)
            GridModbus->SetColWidth(col, share);
    };
    ChartParVals = new TChart(sheet, "ChartParVals");
    ChartParVals->SetLegendVisible(false);
    TFastLineSeries* red = ChartParVals->AddSeries();
    red->SetColor(kRed);
    TFastLineSeries* blue = ChartParVals->AddSeries();
    blue->SetColor(kBlue);
    // Its own axis gives the blue curve its own scale, so a parameter with small values is not
    // flattened by a large one in red.
    ChartParVals->SetSeriesOnRightAxis(blue);
    view->addWidget(GridModbus);
    view->addWidget(ChartParVals);
    page->addLayout(view, 1);
    page->setStretch(0, 2);
    page->setStretch(1, 3);

    // Shared by the values file and the saving of the grid; each handler clears the file name
    // before it opens the dialog.
    SaveDialogCommon = new TSaveDialog(sheet, "SaveDialogCommon");
    OpenDialogCommon = new TOpenDialog(sheet, "OpenDialogCommon");
    // The casts give both pointers one type, without which the braced list would not compile.
    for (TFileDialog* dialog : {static_cast<TFileDialog*>(SaveDialogCommon), static_cast<TFileDialog*>(OpenDialogCommon)}) {
        dialog->DefaultExt = "csv";
        dialog->Filter = "Comma separated values|*.csv";
    }

    // Polling and saving need a list, so these two stay disabled until one with at least one name
    // is applied. The selectors wait for the chart to be chosen.
    CheckBoxPoll->SetEnabled(false);
    CheckBoxSaveParVals->SetEnabled(false);
    ComboBoxParValRed->SetEnabled(false);
    ComboBoxParValBlue->SetEnabled(false);
    ChartParVals->SetVisible(false);
    // No handler is connected yet, so the visibility and enabled states above are set by hand to
    // agree with this choice.
    RadioGroupParValsPresent->SetItemIndex(0); // the table, which is what shows
}

// Takes just the first line, the text for no parameter, and puts it in item 0. The parameter names
// after it are not captions, so a language switch leaves them and the selection alone.
void TParamSelector::ApplyItems(const std::string& lines)
{
    const QStringList items = SplitLines(lines);
    const QString none = items.isEmpty() ? QString() : items.front();
    if (count() == 0)
        addItem(none);
    else
        setItemText(0, none);
}

// A double click in a list does the same as the button beside it. The handlers keep a pointer to
// the page, so the page must live as long as its controls can fire them.
void TPollListPage::WireHandlers()
{
    ButtonAdd->OnClick = [this](TObject* s) { ButtonAddClick(s); };
    QObject::connect(TreeAllRegs, &QTreeWidget::itemDoubleClicked, TreeAllRegs,
                     [this](QTreeWidgetItem*, int) { Fire([this](TObject* s) { ButtonAddClick(s); }, TreeAllRegs); });
    ButtonRemove->OnClick = [this](TObject* s) { ButtonRemoveClick(s); };
    QObject::connect(ListSelected, &QListWidget::itemDoubleClicked, ListSelected,
                     [this](QListWidgetItem*) { Fire([this](TObject* s) { ButtonRemoveClick(s); }, ListSelected); });
    // The sender matters here: the handler writes new titles only when it is this button.
    ButtonUpdateMemoMb->OnClick = [this](TObject* s) { ButtonUpdateMemoMbClick(s); };
    CheckBoxSaveParVals->OnClick = [this](TObject* s) { CheckBoxSaveParValsClick(s); };
    ButtonParValsSave->OnClick = [this](TObject* s) { ButtonParValsSaveClick(s); };
    ButtonParValsLoad->OnClick = [this](TObject* s) { ButtonParValsLoadClick(s); };
    ButtonParValsClear->OnClick = [this](TObject* s) { ButtonParValsClearClick(s); };
    RadioGroupParValsPresent->OnClick = [this](TObject* s) { RadioGroupParValsPresentClick(s); };
    // Draws the curve from the rows already in the grid, so a parameter chosen late shows its
    // earlier readings too. Series 0 is red and series 1 blue, in the order they were added.
    ComboBoxParValRed->OnChange = [this](TObject*) { RedrawCurve(0); };
    ComboBoxParValBlue->OnChange = [this](TObject*) { RedrawCurve(1); };
    ButtonToProfile->OnClick = [this](TObject* s) { ButtonToProfileClick(s); };
    ButtonFromProfile->OnClick = [this](TObject* s) { ButtonFromProfileClick(s); };
    QObject::connect(ListProfiles, &QListWidget::itemDoubleClicked, ListProfiles, [this](QListWidgetItem*) {
        Fire([this](TObject* s) { ButtonFromProfileClick(s); }, ListProfiles);
    });
    ButtonDelProfile->OnClick = [this](TObject* s) { ButtonDelProfileClick(s); };
}

void TPollListPage::FillSelectedList()
{
    // Puts the list box in the same order as selected_, so one index serves both in the loop
    // below.
    ListSelected->SetItems(selected_);
    // Names the connected firmware lacks stay in the list, greyed.
    for (int i = 0; i < ListSelected->ItemCount(); ++i)
        if (!env_.pm->IsParamDefined(selected_[i]))
            ListSelected->SetItemColor(i, kInactiveCaption);
}

std::vector<std::string> TPollListPage::CollectUnknownParams()
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes no arguments.
    unavailable_ = ::CollectUnknownParams(selected_, *env_.pm);
    return unavailable_;
}

void TPollListPage::ReportUnavailablePollParams(const std::vector<std::string>& names)
{
    if (!names.empty())
        Dialogs().MessageBox(UnavailablePollParamsReport(names), MessageCaption, MB_OK | MB_ICONWARNING);
}

void TPollListPage::ButtonAddClick(TObject*)
{
    TTreeNode* node = TreeAllRegs->Selected();
    if (node == nullptr)
        return;
    // A full list, a name already listed, a section node and a text register
    // are refused silently; a title the map does not know is a fault.
    if (AddPollParam(selected_, node->Text(), *env_.pm) == PollAddResult::UnknownName)
        throw Exception("Parameter is not determined; Function ButtonReadCorioClick");
    // Refills the box even when the name was refused, which then shows the same list. The polled
    // columns do not change until the list is applied.
    FillSelectedList();
    // These are positions in the selector, counted in the old list. 0 stands for no parameter, so
    // the next apply does not show a curve for the wrong name.
    chartRed_ = chartBlue_ = 0;
}

void TPollListPage::ButtonRemoveClick(TObject*)
{
    const int index = ListSelected->ItemIndex();
    if (index < 0)
        return;
    // The name is read from the box before its row is deleted, because afterwards the index
    // belongs to the next name.
    RemovePollParam(selected_, unavailable_, ListSelected->Item(index));
    // Removing the single row keeps the box in step with selected_ without a refill, and the other
    // rows keep their grey.
    ListSelected->DeleteItem(index);
    chartRed_ = chartBlue_ = 0;
}

void TPollListPage::ButtonUpdateMemoMbClick(TObject* sender)
{
    if (sender == ButtonUpdateMemoMb) {
        // Row 0 is right for a grid without readings: the titles are simply written over.
        int r = 0;
        if (GridModbus->RowCount() > 2) {
            // With 12 rows (titles, 10 readings, the empty row 11) r becomes 12 and the grid grows
            // to 14. Row 12 takes the new titles, row 13 is the empty row for the next reading,
            // and row 11 stays blank between the two blocks.
            r = GridModbus->RowCount();
            GridModbus->SetRowCount(r + 2);
        }
        GridModbus->SetRow(r + 1);
        const std::string time = LoadStr(kTextTime);
        // The top row gets the new titles as well as row r, since it stays in view while the rows
        // scroll.
        GridModbus->SetCell(0, 0, time);
        GridModbus->SetCell(0, r, time);
        std::vector<std::string> items = ListSelected->Items();
        // The grid has fewer value columns than a list may have names; those beyond the last
        // column are not polled.
        items.resize(std::min<std::size_t>(items.size(), kPollGridColumns - 1));
        active_ = ActivePollList(items, *env_.pm);
        curveColumns_.clear();
        for (int c = 1; c < kPollGridColumns; ++c) {
            const std::string name = c <= static_cast<int>(items.size()) ? items[c - 1] : std::string();
            // An applied list has no gaps, so item n is in column n. A loaded file can differ,
            // which is why the map is kept.
            if (c <= static_cast<int>(items.size()))
                curveColumns_.push_back(c);
            // Columns past the end of the list get an empty title, which removes the names of a
            // longer list before it.
            GridModbus->SetCell(c, 0, name);
            GridModbus->SetCell(c, r, name);
        }
        // Kept apart from the grid so that clearing the grid after a load can put these titles
        // back.
        header_ = RowCells(0);
    }
    ApplyListControls();
}

void TPollListPage::ApplyListControls()
{
    const bool any = ListSelected->ItemCount() > 0;
    CheckBoxSaveParVals->SetEnabled(any);
    CheckBoxPoll->SetEnabled(any);
    // An empty list has nothing to poll, and a disabled box left ticked could not be unticked by
    // the user.
    if (!any)
        CheckBoxPoll->SetChecked(false);
    // An open values file gets the new titles as a line of its own, so the readings after it do
    // not stand under the old ones.
    if (CheckBoxSaveParVals->Checked() && !parValsFileName_.empty())
        AppendToValuesFile(CurrentHeader());
    for (TParamSelector* combo : {ComboBoxParValRed, ComboBoxParValBlue}) {
        // Item 0, the text for no parameter, is carried over from the selector, as it comes from
        // the caption table and not from the list. The names follow, so item n is the nth name, as
        // CurveColumn() expects.
        std::vector<std::string> items{combo->ItemCount() > 0 ? combo->Items()[0] : std::string()};
        for (const std::string& name : ListSelected->Items())
            items.push_back(name);
        combo->SetItems(items);
    }
    // Indexes from a profile may point past the list: the selector then shows no parameter.
    auto fit = [](int index, const TComboBox* combo) { return index >= 0 && index < combo->ItemCount() ? index : 0; };
    // Set after the items are in, because the check uses their count. Three names make four items:
    // index 3 is kept, index 5 becomes 0.
    ComboBoxParValRed->SetItemIndex(fit(chartRed_, ComboBoxParValRed));
    ComboBoxParValBlue->SetItemIndex(fit(chartBlue_, ComboBoxParValBlue));
    // The old points may belong to a parameter that is no longer chosen. New ones come with the
    // next readings, or from the grid when a selector changes.
    ChartParVals->Series(0)->Clear();
    ChartParVals->Series(1)->Clear();
}

void TPollListPage::FillTree(const RegisterTree& tree) { FillRegisterTreeView(*TreeAllRegs, tree); }
