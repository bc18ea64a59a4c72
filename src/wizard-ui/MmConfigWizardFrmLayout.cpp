// The wizard window's controls, built in code and named as in its design; the
// texts come from the caption table when the constructor applies captions.
#include <QFont>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "wizard-ui/MmConfigWizardFrm.h"
#include "wizard-ui/WizardViewHelpers.h"

namespace {
// The window's size is fixed, so pages can use plain coordinates. A label runs from 24 to 234, its
// control starts at 244 and ends at 624, well inside 860.
constexpr int kWindowWidth = 860;
constexpr int kWindowHeight = 640;
// The stacked pages: labels on the left, their controls beside them.
constexpr int kLabelLeft = 24;
constexpr int kLabelWidth = 210;
constexpr int kControlLeft = 244;
constexpr int kControlWidth = 380;
constexpr int kRowHeight = 26;

// Changes a copy of the label's font and hands it back, as a QFont got from a widget does not act
// on it. The default pixelSize of 0 keeps the present size.
void Bold(TLabel* label, int pixelSize = 0)
{
    QFont font = label->font();
    font.setBold(true);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    label->setFont(font);
}

// Places a control by coordinates and not through a layout, so the Arrange methods can move it
// later by changing only its top.
template <typename T>
T* Row(QWidget* page, const std::string& name, int top, int height = kRowHeight)
{
    auto* control = new T(page, name);
    control->setGeometry(kControlLeft, top, kControlWidth, height);
    return control;
}

// The text is centred vertically, which lines it up with a one-row control placed at the same top.
TLabel* RowLabel(QWidget* page, const std::string& name, int top)
{
    auto* label = new TLabel(page, name);
    label->setGeometry(kLabelLeft, top, kLabelWidth, kRowHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}
} // namespace

// Stacks title, description, pages and buttons from top to bottom. ShowStage picks a sheet by the
// stage's pageIndex, so the order in which the sheets are created here must stay in step with
// those indexes.
void TMmConfigWizardFrm::BuildControls()
{
    // Rows placed by coordinates would not follow a resize.
    setFixedSize(kWindowWidth, kWindowHeight);
    auto* outer = new QVBoxLayout(this);
    // No margins or gaps here: the panels inside bring their own.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(BuildTitle());

    DescriptionPanel = new TPanel(this, "DescriptionPanel");
    auto* description = new QVBoxLayout(DescriptionPanel);
    description->setContentsMargins(16, 8, 16, 8);
    DescriptionLbl = new TLabel(DescriptionPanel, "DescriptionLbl");
    DescriptionLbl->setWordWrap(true);
    // Keeps room for several lines even when the text is short, so the pages below do not jump
    // between stages. A text that needs more can still grow the label.
    DescriptionLbl->setMinimumHeight(64);
    DescriptionLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->addWidget(DescriptionLbl);
    outer->addWidget(DescriptionPanel);

    StagesPageControl = new TPageControl(this, "StagesPageControl");
    // Only the pages stretch, so they get all the height that the title, description and buttons
    // leave.
    outer->addWidget(StagesPageControl, 1);
    BuildSensorSelectionPage();
    BuildSensorInfoPage();
    BuildMmConfigPage();
    // The first argument is the page's slot in CheckPages. The names that follow are all strings,
    // so two in the wrong order would still compile: sheet, chart, grid, panel, effects, no
    // effects, explanation.
    BuildCheckPage(0, "SourceSignalsCheckPage", "SrcSignalsChart", "SrcSignalsGrid", "pnlSrcSignals",
                   "SourceEffectsRdBtn", "SourceNoEffectsRdBtn", "edtSourceSignalsEffects");
    BuildCheckPage(1, "FilteredSignalsCheckPage", "FilteredSignalsChart", "FilteredSignalsGrid", "pnlFltSignals",
                   "FilteredEffectsRdBtn", "FilteredNoEffectsRdBtn", "edtFilteredSignalsEffects");
    BuildCheckPage(2, "TemperatureCheckPage", "TemperatureChart", "TemperatureGrid", "pnlTempSignal",
                   "TemperatureEffectsRdBtn", "TemperatureNoEffectsRdBtn", "edtTemperatureSignalEffects");
    BuildCheckPage(3, "AmpRegulatorStaticCheckPage", "AmpRegStatChart", "AmpRegStatGrid", "pnlAmpRegStat",
                   "AmpRegStatEffectRdBtn", "AmpRegStatNoEffectRdBtn", "edtStaticAmpRegSignalEffects");
    BuildCheckPage(4, "AmpRegulatorDynamicCheckPage", "AmpRegDynChart", "AmpRegDynGrid", "pnlAmpRegDyn",
                   "AmpRegDynEffectsRdBtn", "AmpRegDynNoEffectsRdBtn", "edtDynamicAmpRegSignalsEffects");
    BuildCheckPage(5, "PhaseRegulatorCheckPage", "PhaseRegChart", "PhaseRegGrid", "pnlPhaseReg", "PhaseRegEffectsRdBtn",
                   "PhaseRegNoEffectsRdBtn", "edtPhaseRegSignalEffects");
    BuildResultsPage();
    // With the tabs hidden, the user cannot jump between stages past the wizard's own checks. This
    // must follow the last Build call, or later sheets would keep their tabs.
    for (int i = 0; i < StagesPageControl->PageCount(); ++i)
        StagesPageControl->Pages(i)->SetTabVisible(false);

    ButtonsPanel = new TPanel(this, "ButtonsPanel");
    auto* buttons = new QHBoxLayout(ButtonsPanel);
    buttons->setContentsMargins(16, 8, 16, 8);
    chkEngineerMode = new TCheckBox(ButtonsPanel, "chkEngineerMode");
    buttons->addWidget(chkEngineerMode);
    // The stretch leaves the engineer box at the left edge and pushes the three buttons to the
    // right.
    buttons->addStretch(1);
    BackBtn = new TButton(ButtonsPanel, "BackBtn");
    NextBtn = new TButton(ButtonsPanel, "NextBtn");
    CancelBtn = new TButton(ButtonsPanel, "CancelBtn");
    for (TButton* button : {BackBtn, NextBtn, CancelBtn}) {
        // Captions change with the stage; the minimum keeps short ones from shrinking the buttons.
        button->setMinimumWidth(100);
        buttons->addWidget(button);
    }
    outer->addWidget(ButtonsPanel);
}

// Only builds the panel; the caller puts it into the window's layout. The texts take the spare
// width, which holds the stage number and btnRefresh at the right edge.
QWidget* TMmConfigWizardFrm::BuildTitle()
{
    TitlePanel = new TPanel(this, "TitlePanel");
    auto* row = new QHBoxLayout(TitlePanel);
    row->setContentsMargins(16, 8, 16, 8);
    auto* texts = new QVBoxLayout;
    TitleLbl = new TLabel(TitlePanel, "TitleLbl");
    Bold(TitleLbl, 16);
    SubtitleLbl = new TLabel(TitlePanel, "SubtitleLbl");
    texts->addWidget(TitleLbl);
    texts->addWidget(SubtitleLbl);
    row->addLayout(texts, 1);
    StageNumberLbl = new TLabel(TitlePanel, "StageNumberLbl");
    Bold(StageNumberLbl);
    row->addWidget(StageNumberLbl);
    btnRefresh = new TButton(TitlePanel, "btnRefresh");
    // A click here leaves the keyboard focus where it was, and Tab passes the button by.
    btnRefresh->setFocusPolicy(Qt::NoFocus);
    row->addWidget(btnRefresh);
    return TitlePanel;
}

// Each row is created at top 0, because the real positions depend on engineer mode.
// ArrangeSensorSelectionPage sets them at the end and needs all the controls to exist by then.
void TMmConfigWizardFrm::BuildSensorSelectionPage()
{
    SensorSelectionPage = new TTabSheet(StagesPageControl, "SensorSelectionPage");
    QWidget* page = SensorSelectionPage;
    lblManufacturer = RowLabel(page, "lblManufacturer", 0);
    cbbManufacturer = Row<TComboBox>(page, "cbbManufacturer", 0);
    lblTypesize = RowLabel(page, "lblTypesize", 0);
    cbbTypesize = Row<TComboBox>(page, "cbbTypesize", 0);
    lblConfiguration = RowLabel(page, "lblConfiguration", 0);
    cbbConfiguration = Row<TComboBox>(page, "cbbConfiguration", 0);
    lblConfigurationCommentary = RowLabel(page, "lblConfigurationCommentary", 0);
    // Two rows high, 52 pixels, to match the memo beside it; arranging keeps each label's own
    // height.
    lblConfigurationCommentary->setFixedHeight(2 * kRowHeight);
    redtConfigurationCommentary = Row<TMemo>(page, "redtConfigurationCommentary", 0, 2 * kRowHeight);
    redtConfigurationCommentary->SetReadOnly(true);
    redtConfigurationCommentary->SetEnabled(false);
    lblModification = RowLabel(page, "lblModification", 0);
    cbbModification = Row<TComboBox>(page, "cbbModification", 0);
    // The modification row shows in engineer mode only; ArrangeSensorSelectionPage sets its
    // visibility anew on each call.
    lblModification->SetVisible(false);
    cbbModification->SetVisible(false);
    lblSerialNumber = RowLabel(page, "lblSerialNumber", 0);
    edtSerialNumber = Row<TEdit>(page, "edtSerialNumber", 0);
    lblIsSensorFilled = RowLabel(page, "lblIsSensorFilled", 0);
    // Their own box, so that they exclude only each other.
    auto* radios = new QWidget(page);
    // Arranging moves this box as a whole, reaching it as the parent of rbSensorNotFilled, so both
    // buttons must stay direct children of it.
    radios->setGeometry(kControlLeft, 0, kControlWidth, kRowHeight);
    auto* radioRow = new QHBoxLayout(radios);
    radioRow->setContentsMargins(0, 0, 0, 0);
    rbSensorFilled = new TRadioButton(radios, "rbSensorFilled");
    rbSensorNotFilled = new TRadioButton(radios, "rbSensorNotFilled");
    radioRow->addWidget(rbSensorFilled);
    radioRow->addWidget(rbSensorNotFilled);
    radioRow->addStretch(1);
    // Starting at 20 with gaps of 15, the 26-pixel rows land at 20, 61 and 102 and the memo at
    // 143. The memo is 52 high, so the serial number comes at 210 and the radio box at 251.
    // chkEngineerModeClick passes the same two numbers.
    ArrangeSensorSelectionPage(20, 15);
}

void TMmConfigWizardFrm::BuildSensorInfoPage()
{
    SensorInfoWritingPage = new TTabSheet(StagesPageControl, "SensorInfoWritingPage");
    QWidget* page = SensorInfoWritingPage;
    int top = 20;
    // Returns the present top and moves it on by 38, giving rows at 20, 58, 96 and so on. The
    // label has to read top before the control calls next(), or it would sit one row too low.
    auto next = [&top] { return std::exchange(top, top + kRowHeight + 12); };
    lblExMark = RowLabel(page, "lblExMark", top);
    cbbExMark = Row<TComboBox>(page, "cbbExMark", next());
    cbbExMark->SetItems({"0ExiaIIB(T1)", "0ExiaIIB(T2)", "0ExiaIIB(T3)", "0ExiaIIB(T4)", "0ExiaIIB(T5)",
                         "0ExiaIIB(T6)"});
    // The first two fields are references to the window's own pointers, so filling a row in the
    // loop sets the members themselves.
    struct EditRow {
        TLabel*& label;
        TEdit*& edit;
        const char* labelName;
        const char* editName;
        const char* initial;
    };
    // Fractions are written with a decimal comma; edtDn holds a whole number, in line with its
    // integer key filter.
    const EditRow rows[] = {
        {lblDn, edtDn, "lblDn", "edtDn", "25"},
        {lblFlow, edtFlow, "lblFlow", "edtFlow", "12,0"},
        {lblMaxTemp, edtMaxTemp, "lblMaxTemp", "edtMaxTemp", "150,0"},
        {lblMinTemp, edtMinTemp, "lblMinTemp", "edtMinTemp", "-60,0"},
        {lblPresMax, edtPresMax, "lblPresMax", "edtPresMax", "4,0"},
    };
    for (const EditRow& row : rows) {
        row.label = RowLabel(page, row.labelName, top);
        row.edit = Row<TEdit>(page, row.editName, next());
        row.edit->SetText(row.initial);
    }
    // Locked until SetEngineerMode enables them; a field added here belongs in its list too. The
    // element type is spelled out because the pointers are of different classes and could not be
    // deduced.
    for (TControl* control : std::initializer_list<TControl*>{cbbExMark, edtDn, edtFlow, edtMaxTemp, edtMinTemp,
                                                               edtPresMax})
        control->SetEnabled(false);
}

// The parameter grid takes the left half; the right half holds the filter choice above its own
// grid. Equal stretch factors keep the halves level.
void TMmConfigWizardFrm::BuildMmConfigPage()
{
    MmConfigWritingPage = new TTabSheet(StagesPageControl, "MmConfigWritingPage");
    auto* row = new QHBoxLayout(MmConfigWritingPage);
    row->setContentsMargins(16, 12, 16, 12);
    strngrdMmParams = new TStringGrid(MmConfigWritingPage, "strngrdMmParams");
    row->addWidget(strngrdMmParams, 1);
    auto* right = new QVBoxLayout;
    auto* filterRow = new QHBoxLayout;
    lblFilter = new TLabel(MmConfigWritingPage, "lblFilter");
    cbbFilter = new TComboBox(MmConfigWritingPage, "cbbFilter");
    // Like the two grids' editing below, this is opened only by SetEngineerMode.
    cbbFilter->SetEnabled(false);
    filterRow->addWidget(lblFilter);
    filterRow->addWidget(cbbFilter, 1);
    right->addLayout(filterRow);
    strngrdFilters = new TStringGrid(MmConfigWritingPage, "strngrdFilters");
    right->addWidget(strngrdFilters, 1);
    row->addLayout(right, 1);
    for (TStringGrid* grid : {strngrdMmParams, strngrdFilters}) {
        grid->SetColCount(2);
        grid->SetRowCount(2);
        grid->SetEditing(false);
        // The filter's rows outgrow the page; a bar that never comes and goes keeps the columns put.
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // No sideways scrolling: ShowStage spreads the columns over the grid's width instead.
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

// Fills one CheckPages slot, through which the shared handlers and ShowStage later reach the page.
// The index is not checked, so it must lie within CheckPages.
void TMmConfigWizardFrm::BuildCheckPage(int index, const std::string& sheet, const std::string& chart,
                                        const std::string& grid, const std::string& panel, const std::string& effects,
                                        const std::string& noEffects, const std::string& explanation)
{
    TCheckStagePage& p = CheckPages[index];
    p.sheet = new TTabSheet(StagesPageControl, sheet);
    auto* column = new QVBoxLayout(p.sheet);
    column->setContentsMargins(12, 8, 12, 8);
    p.chart = new TChart(p.sheet, chart);
    p.chart->SetLegendVisible(true);
    // Chart and lower part share the height 3 to 2; below, grid and panel share the width in the
    // same ratio.
    column->addWidget(p.chart, 3);
    auto* bottom = new QHBoxLayout;
    p.grid = new TStringGrid(p.sheet, grid);
    bottom->addWidget(p.grid, 3);
    p.panel = new TPanel(p.sheet, panel);
    auto* visual = new QVBoxLayout(p.panel);
    // Not kept in a member; its name is derived from the panel's, such as pnlSrcSignalsCaption.
    auto* caption = new TLabel(p.panel, panel + "Caption");
    visual->addWidget(caption);
    p.effects = new TRadioButton(p.panel, effects);
    p.explanation = new TEdit(p.panel, explanation);
    // Opened by MarkVisualCheck once the user reports an effect.
    p.explanation->SetEnabled(false);
    // Both buttons have the panel as parent, which makes them exclude each other but not those of
    // other pages. It is created after the edit, yet the place on screen comes from the addWidget
    // calls.
    p.noEffects = new TRadioButton(p.panel, noEffects);
    visual->addWidget(p.effects);
    visual->addWidget(p.explanation);
    visual->addWidget(p.noEffects);
    visual->addStretch(1);
    bottom->addWidget(p.panel, 2);
    column->addLayout(bottom, 2);
}

// The tops of 0 are placeholders that ArrangeResultsPage replaces; left edge, width and height
// given here stay.
void TMmConfigWizardFrm::BuildResultsPage()
{
    ResultsSavingPage = new TTabSheet(StagesPageControl, "ResultsSavingPage");
    grpProfile = new TGroupBox(ResultsSavingPage, "grpProfile");
    grpProfile->setGeometry(16, 0, 820, 70);
    // Stays hidden until engineer mode is switched on.
    grpProfile->SetVisible(false);
    auto* profileRow = new QHBoxLayout(grpProfile);
    btnSaveNewProfile = new TButton(grpProfile, "btnSaveNewProfile");
    profileRow->addWidget(btnSaveNewProfile);
    profileRow->addStretch(1);
    grpPathToExportDirectory = new TGroupBox(ResultsSavingPage, "grpPathToExportDirectory");
    grpPathToExportDirectory->setGeometry(16, 0, 820, 70);
    auto* pathRow = new QHBoxLayout(grpPathToExportDirectory);
    lblLocalPath = new TLabel(grpPathToExportDirectory, "lblLocalPath");
    // A long folder may wrap, never push the button off the box.
    lblLocalPath->setWordWrap(true);
    lblLocalPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pathRow->addWidget(lblLocalPath, 1);
    btnBrowseFilePath = new TButton(grpPathToExportDirectory, "btnBrowseFilePath");
    pathRow->addWidget(btnBrowseFilePath);
    chkSaveToArchive = new TCheckBox(ResultsSavingPage, "chkSaveToArchive");
    chkSaveToArchive->setGeometry(16, 0, 600, 24);
    // From 8 with gaps of 7, the 70-pixel path box sits at 8 and the archive box at 85. In
    // engineer mode the profile box takes 8, the path box 85 and the archive box 162.
    ArrangeResultsPage(8, 7);
}
