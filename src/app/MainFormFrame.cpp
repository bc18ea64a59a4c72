// The frame of the main window: tree, pages, save panel, indicator fields,
// status box, journal list and status bar, laid out to grow with the window.
#include <QColor>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdint>
#include <limits>
#include <string>

#include "app/MainForm.h"
#include "device/TreeViewDescription.h"
#include "pages/PageWidgets.h"
#include "platform/vcl/FocusChain.h"
#include "window/MainState.h"
#include "window/OperationBudget.h"

namespace {
const char* const kNoValue = "- - - - - - -";
const char* const kNoUnit = "- - - - -";

struct FieldNames {
    const char* group;
    const char* combo;
    const char* value;
    const char* unit;
};
const FieldNames kFieldNames[4] = {
    {"GroupField1", "ComboField1", "LabelField1", "LabelF1Units"},
    {"GroupField1Mix", "ComboField1Mix", "LabelField1Mix", "LabelF1MixUnits"},
    {"GroupField2", "ComboField2", "LabelField2", "LabelF2Units"},
    {"GroupField2Mix", "ComboField2Mix", "LabelField2Mix", "LabelF2MixUnits"},
};

TLabel* KindLabel(QWidget* parent, const char* name, TColor color)
{
    auto* label = new TLabel(parent, name);
    label->SetCaption(std::string(name).substr(5)); // "LabelSE" shows "SE"
    label->SetFontBold(true);
    // Greyed while disabled, so that no lamp seems lit before the device says so.
    const QString rgb = QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF).name();
    label->setStyleSheet("QLabel { color: " + rgb + "; } QLabel:disabled { color: palette(mid); }");
    label->SetEnabled(false);
    return label;
}
} // namespace

void TForm1::BuildBoundSheets()
{
    std::vector<QWidget*> focusable;
    for (auto tables : {PmSheetTables(), MmSheetTables()})
        for (const SheetTable& table : tables) {
            TTabSheet& sheet = *Pages[PageIndexOf(table.sheet)];
            Sheets.Build(sheet, table);
            for (QWidget* control : FocusableBelow(&sheet))
                focusable.push_back(control);
        }
    // Tab reaches them where it did when they were made with the pages.
    PlaceInFocusChainAfter(LabelDspFile2, focusable);
    // Only what the tables made: a page's own controls on the same sheet keep
    // the texts they show.
    for (const auto& [name, control] : Sheets.All())
        ApplyFormCaption(control->AsWidget());
    Sheets.ApplyParamCaptions(SelectedLanguage);
    WireEditorHandlers();
    ApplySheetAccessLevel();
}

void TForm1::BuildPages(QWidget* parent)
{
    PageControl1 = new TPageControl(parent, "PageControl1");
    // A page that needs more room than a small screen leaves scrolls: no page
    // makes the window wider or taller than the screen.
    PageControl1->SetScrollingPages(true);
    for (int i = 0; i < kPageCount; ++i) {
        Pages[i] = new TTabSheet(PageControl1, std::string(PageSheetNames[i]));
        Pages[i]->SetTabVisible(false);
    }
    auto* blank = new QVBoxLayout(Pages[0]);
    LabelBlank = new TLabel(Pages[0], "LabelBlank");
    LabelBlank->setAlignment(Qt::AlignCenter);
    blank->addWidget(LabelBlank);

    auto* dspFile = new QVBoxLayout(Pages[TTreeViewDescription::GetDspFilePage()]);
    dspFile->addStretch(1);
    LabelDspFile1 = new TLabel(Pages[55], "LabelDspFile1");
    LabelDspFile2 = new TLabel(Pages[55], "LabelDspFile2");
    for (TLabel* label : {LabelDspFile1, LabelDspFile2}) {
        label->setAlignment(Qt::AlignCenter);
        label->SetFontBold(true);
        dspFile->addWidget(label);
    }
    dspFile->addStretch(1);
    // The parameter sheets, over a thousand controls, are built after the
    // window's first paint, or before if anything reaches a control sooner.
    Sheets.BuildAtFirstNeed([this] { BuildBoundSheets(); });
    PageControl1->SetActivePageIndex(0);
}

QWidget* TForm1::BuildSavePanel()
{
    PanelSave = new TPanel(this, "PanelSave");
    auto* row = new QHBoxLayout(PanelSave);
    row->setContentsMargins(8, 4, 8, 4);
    Label128 = new TLabel(PanelSave, "Label128");
    ButtonSave = new TButton(PanelSave, "ButtonSave");
    ButtonCancel = new TButton(PanelSave, "ButtonCancel");
    ProgressBarCom = new TProgressBar(PanelSave, "ProgressBarCom");
    // Full length where there is room; on a 1024-wide screen it gives way.
    ProgressBarCom->setFixedHeight(12);
    ProgressBarCom->setMinimumWidth(80);
    ProgressBarCom->setMaximumWidth(220);
    row->addWidget(ProgressBarCom, 1);
    row->addWidget(BuildExchangeBox());
    row->addStretch(1);
    row->addWidget(Label128);
    row->addWidget(ButtonSave);
    row->addWidget(ButtonCancel);
    for (TControl* control : std::initializer_list<TControl*>{Label128, ButtonSave, ButtonCancel})
        control->SetEnabled(false);
    return PanelSave;
}

QWidget* TForm1::BuildIndicatorRow()
{
    auto* rowWidget = new QWidget(this);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        IndicatorField& field = Indicators[i];
        field.group = new TGroupBox(rowWidget, kFieldNames[i].group);
        auto* box = new QVBoxLayout(field.group);
        box->setContentsMargins(6, 6, 6, 6);
        // The selector is the field's title: the group box itself has none.
        field.selector = new TComboBox(field.group, kFieldNames[i].combo);
        field.selector->SetDropDownCount(12);
        // As wide as the longest quantity name, in either language: the
        // name chosen is the only title the field has.
        field.selector->SetWidthFollowsItems();
        auto* line = new QHBoxLayout;
        field.value = new TLabel(field.group, kFieldNames[i].value);
        field.value->SetCaption(kNoValue);
        field.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont big = field.value->font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        big.setBold(true);
        field.value->setFont(big);
        field.unit = new TLabel(field.group, kFieldNames[i].unit);
        field.unit->SetCaption(kNoUnit);
        field.unit->setMinimumWidth(40);
        line->addWidget(field.value, 1);
        line->addWidget(field.unit);
        box->addWidget(field.selector);
        box->addLayout(line);
        row->addWidget(field.group, 1);
    }

    GroupBox6 = new TGroupBox(rowWidget, "GroupBox6");
    auto* status = new QVBoxLayout(GroupBox6);
    auto* countLine = new QHBoxLayout;
    ShapeErrorI = new TPanel(GroupBox6, "ShapeErrorI");
    ShapeErrorI->setFixedSize(18, 18);
    ShapeErrorI->setAutoFillBackground(true);
    ShapeErrorI->setStyleSheet("background-color: white;");
    LabelErrCntCaption = new TLabel(GroupBox6, "Label294");
    LabelErrCntI = new TLabel(GroupBox6, "LabelErrCntI");
    LabelErrCntI->SetCaption("0");
    LabelErrCntI->ReserveRoomFor({"15"}); // the most the device counts
    countLine->addWidget(ShapeErrorI);
    countLine->addWidget(LabelErrCntCaption);
    countLine->addWidget(LabelErrCntI, 1);
    auto* kinds = new QHBoxLayout;
    const TColor orange = 0x0080FF;
    LabelSE = KindLabel(GroupBox6, "LabelSE", clRed);
    LabelSW = KindLabel(GroupBox6, "LabelSW", orange);
    LabelPE = KindLabel(GroupBox6, "LabelPE", clRed);
    LabelPW = KindLabel(GroupBox6, "LabelPW", orange);
    for (TLabel* label : {LabelSE, LabelSW, LabelPE, LabelPW})
        kinds->addWidget(label);
    status->addLayout(countLine);
    status->addLayout(kinds);
    row->addWidget(GroupBox6);
    return rowWidget;
}

QWidget* TForm1::BuildExchangeBox()
{
    // One line beside the progress bar: the counts move with every poll cycle.
    GroupBoxExchange = new TGroupBox(PanelSave, "GroupBoxExchange");
    auto* counts = new QHBoxLayout(GroupBoxExchange);
    counts->setContentsMargins(6, 0, 6, 2);
    LabelGotLost = new TLabel(GroupBoxExchange, "LabelGotLost");
    LabelGot = new TLabel(GroupBoxExchange, "LabelGot");
    auto* slash = new TLabel(GroupBoxExchange, "LabelGotLostSlash");
    slash->SetCaption("/");
    LabelLost = new TLabel(GroupBoxExchange, "LabelLost");
    for (TLabel* label : {LabelGot, LabelLost}) {
        label->SetCaption("0");
        label->SetFontBold(true);
        // Room for any count: a new one changes pixels, not the window's layout.
        label->ReserveRoomFor({std::to_string(std::numeric_limits<std::uint32_t>::max())});
    }
    LabelGot->setAlignment(Qt::AlignRight | Qt::AlignVCenter); // against the slash
    counts->addWidget(LabelGotLost);
    counts->addSpacing(6);
    counts->addWidget(LabelGot);
    counts->addWidget(slash);
    counts->addWidget(LabelLost);
    return GroupBoxExchange;
}

void TForm1::BuildFrame()
{
    auto* body = new QWidget(this);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(6, 6, 6, 0);
    auto* columns = new QHBoxLayout;
    rows->addLayout(columns, 1);

    // Its width follows its nodes (FillPageTree); the pages take the rest.
    TreeView1 = new TTreeView(body, "TreeView1");
    TreeView1->setFixedWidth(236);
    columns->addWidget(TreeView1);

    auto* right = new QVBoxLayout;
    BuildPages(body);
    right->addWidget(PageControl1, 1);
    right->addWidget(BuildSavePanel());
    columns->addLayout(right, 1);
    // Under the tree too: the four fields and the status box need the width
    // that the tree and the pages share.
    rows->addWidget(BuildIndicatorRow());

    ListBoxLog = new TListBox(this, "ListBoxLog");
    // Five lines: enough to follow a connection, little taken from the pages.
    ListBoxLog->setFixedHeight(ListBoxLog->fontMetrics().height() * 5 + 8);
    StatusBar1 = new TStatusBar(this, "StatusBar1");
    // Panel 1 reads whole whatever the link state it tells, down to a
    // 1024 x 768 screen: there the port's and the file's paths give way.
    for (int width : {160, 480, 420, 0})
        StatusBar1->AddPanel(width);
    StatusBar1->SetPanelKeepsWidth(1);
    // The port's device and the image file in file mode.
    StatusBar1->SetPanelShowsPath(0);
    StatusBar1->SetPanelShowsPath(2);

    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->addWidget(body, 1);
    auto* logBox = new QVBoxLayout;
    logBox->setContentsMargins(6, 4, 6, 2);
    logBox->addWidget(ListBoxLog);
    outer->addLayout(logBox);
    outer->addWidget(StatusBar1);

    TimerPoll = new TTimer(this, "TimerPoll");
    TimerOp = new TTimer(this, "TimerOp");
    TimerRetry = new TTimer(this, "TimerRetry");
    TimerCorio = new TTimer(this, "TimerCorio");
    TimerOp->SetInterval(static_cast<int>(kOperationTickMs));
    TimerRetry->SetInterval(200);
    for (TTimer* timer : {TimerPoll, TimerOp, TimerRetry, TimerCorio})
        timer->SetEnabled(false);
    TimerPoll->SetOnTimer([this](TObject* sender) { TimerPollTimer(sender); });
    staleTimer_ = new QTimer(this);
    staleTimer_->setSingleShot(true);
    staleTimer_->setTimerType(Qt::PreciseTimer);
    connect(staleTimer_, &QTimer::timeout, this, [this] { StaleDeadlineReached(); });
    TimerOp->SetOnTimer([this](TObject* sender) { TimerOpTimer(sender); });
    TimerRetry->SetOnTimer([this](TObject* sender) { TimerRetryTimer(sender); });

    TreeView1->OnClick = [this](TObject* sender) { TreeView1Click(sender); };
    TreeView1->OnExpanding = [this](TObject* sender, TTreeNode* node, bool& allow) {
        TreeView1Expanding(sender, node, allow);
    };
    TreeView1->OnCollapsing = TreeView1->OnExpanding;
    ButtonCancel->OnClick = [this](TObject* sender) { ButtonCancelClick(sender); };
    ButtonSave->OnClick = [this](TObject* sender) { ButtonSaveClick(sender); };
}
