#include "app/FormatsForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/BindingTables.h"
#include "app/DataControl.h"
#include "window/MainState.h"
#include "comm/ModbusResult.h"
#include "comm/ProgramObjects.h"
#include "lib/DecimalSeparators.h"
#include "lib/Exception.h"
#include "lib/IntegerFormat.h"
#include "platform/FormatFloat.h"
#include "platform/IniFile.h"
#include "platform/DialogService.h"
#include "platform/StringTable.h"
#include "platform/vcl/Colors.h"
#include "window/model/RegisterTree.h"

TFormFormats* FormFormats = nullptr;

namespace {
constexpr int kTextNotANumber = 142;
constexpr int kTextExchangeTimeout = 115;
constexpr int kTextIntegerPatternRefused = 1191;
constexpr int kTextFloatPatternRefused = 1192;
// What the pattern and test fields hold before a parameter is chosen.
constexpr const char* kFirstPattern = "0.000000";
constexpr const char* kFirstTestValue = "-1,23456789";

// In the language of the window, as the caption beside it.
std::string TypeText(int type)
{
    switch (type) {
    case PM_TYPE_UINT16: return LoadStr(1200);
    case PM_TYPE_INT32: return LoadStr(1201);
    case PM_TYPE_CHARS: return LoadStr(1202);
    case PM_TYPE_FLOAT: return LoadStr(1203);
    case PM_TYPE_SECTION: return LoadStr(1204);
    default: return {};
    }
}

std::string DefaultPattern(int type)
{
    switch (type) {
    case PM_TYPE_UINT16: return "%d";
    case PM_TYPE_INT32: return "%ld";
    case PM_TYPE_FLOAT: return "0.000";
    default: return {};
    }
}

// The test value's text for integer examples: a decimal integer, 0 otherwise.
std::uint32_t IntegerTestValue(const std::string& text)
{
    return static_cast<std::uint32_t>(StrToIntDef(text, 0));
}
} // namespace

TFormFormats::TFormFormats(QWidget* owner) : TForm("FormFormats", owner)
{
    FormFormats = this;
    BuildContentsWhenNeeded([this] { BuildContents(); });
}

void TFormFormats::BuildContents()
{
    auto* box = new QHBoxLayout(this);

    GroupBox1 = new TGroupBox(this, "GroupBox1");
    TreeFormatsParamsList = new TTreeView(GroupBox1, "TreeFormatsParamsList");
    TreeFormatsParamsList->setHeaderHidden(true);
    (new QVBoxLayout(GroupBox1))->addWidget(TreeFormatsParamsList);
    box->addWidget(GroupBox1, 1);

    auto* right = new QVBoxLayout;
    GroupBox35 = new TGroupBox(this, "GroupBox35");
    LabelFullName = new TLabel(GroupBox35, "LabelFullName");
    LabelFullName->setWordWrap(true);
    (new QVBoxLayout(GroupBox35))->addWidget(LabelFullName);
    right->addWidget(GroupBox35);

    GroupBox36 = new TGroupBox(this, "GroupBox36");
    MemoContext = new TMemo(GroupBox36, "MemoContext");
    MemoContext->SetReadOnly(true);
    MemoContext->setLineWrapMode(QPlainTextEdit::WidgetWidth); // long descriptions read without scrolling
    (new QVBoxLayout(GroupBox36))->addWidget(MemoContext);
    right->addWidget(GroupBox36, 1);

    auto* grid = new QGridLayout;
    Label2 = new TLabel(this, "Label2");
    LabelType = new TLabel(this, "LabelType");
    Label4 = new TLabel(this, "Label4");
    EditFormat = new TEdit(this, "EditFormat");
    EditFormat->SetText(kFirstPattern);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(LabelType, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(EditFormat, 1, 1);
    right->addLayout(grid);

    GroupBox4 = new TGroupBox(this, "GroupBox4");
    EditValue = new TEdit(GroupBox4, "EditValue");
    EditValue->SetText(kFirstTestValue);
    ButtonCurVal = new TButton(GroupBox4, "ButtonCurVal");
    LabelErr = new TLabel(GroupBox4, "LabelErr");
    LabelErr->SetShowsMessages();
    LabelErr->SetFontColor(clRed);
    LabelErr->SetVisible(false);
    // The error goes under the test value, across the group: a link error
    // is a sentence, and wraps there.
    auto* test = new QVBoxLayout(GroupBox4);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(EditValue, 1);
    testRow->addWidget(ButtonCurVal);
    test->addLayout(testRow);
    test->addWidget(LabelErr);
    right->addWidget(GroupBox4);

    GroupBox3 = new TGroupBox(this, "GroupBox3");
    Label1 = new TLabel(GroupBox3, "Label1");
    (new QVBoxLayout(GroupBox3))->addWidget(Label1);
    right->addWidget(GroupBox3);

    auto* buttons = new QHBoxLayout;
    ButtonSave = new TButton(this, "ButtonSave");
    LabelOk = new TLabel(this, "LabelOk");
    LabelOk->SetVisible(false);
    Button2 = new TButton(this, "Button2");
    buttons->addWidget(ButtonSave);
    buttons->addWidget(LabelOk);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    right->addLayout(buttons);
    box->addLayout(right, 1);

    resize(640, 460);
    ApplyCaptions();

    TreeFormatsParamsList->OnChange = [this](TObject* sender) { TreeFormatsParamsListChange(sender); };
    EditFormat->OnChange = [this](TObject* sender) { EditFormatChange(sender); };
    EditValue->OnChange = [this](TObject* sender) { EditFormatChange(sender); };
    ButtonCurVal->OnClick = [this](TObject* sender) { ButtonCurValClick(sender); };
    ButtonSave->OnClick = [this](TObject* sender) { ButtonSaveClick(sender); };
    Button2->OnClick = [this](TObject* sender) { Button2Click(sender); };
}

int TFormFormats::ShowFormats()
{
    EnsureBuilt();
    FillTree();
    return ShowModal();
}

void TFormFormats::FillTree()
{
    name_.clear();
    type_ = -1;
    TreeFormatsParamsList->Clear();
    // Nothing is selected in the new tree: the texts and results of the last
    // opening, maybe in the language before a switch, go with it, and the
    // form opens as it first did.
    LabelFullName->SetCaption("");
    MemoContext->ClearLines();
    LabelType->SetCaption("");
    EditFormat->SetText(kFirstPattern);
    EditValue->SetText(kFirstTestValue);
    EditFormat->SetEnabled(true);
    EditValue->SetEnabled(true);
    ButtonCurVal->SetEnabled(true);
    Label1->SetCaption("");
    LabelErr->SetVisible(false);
    LabelErr->setToolTip({});
    LabelOk->SetVisible(false);
    const auto& description = Program().PmParamsDescription;
    for (std::size_t i = 0; i < description.GetSectionsCount(); ++i) {
        const TSection* section = description.GetSection(i);
        if (!section)
            throw Exception("Invalid section! Function TFormFormats;");
        TTreeNode* root = TreeFormatsParamsList->Add(SectionTitle(section->header.name));
        for (auto it = description.GetSectionBegin(i); it != description.GetSectionEnd(i); ++it)
            TreeFormatsParamsList->AddChild(root, it->name);
    }
}

void TFormFormats::TreeFormatsParamsListChange(TObject* sender) { TreeFormatsParamsListClick(sender); }

void TFormFormats::TreeFormatsParamsListClick(TObject* sender)
{
    TTreeNode* node = TreeFormatsParamsList->Selected();
    if (!node)
        return;
    const auto& description = Program().PmParamsDescription;
    const std::string text = node->Text();
    const tParam* param = description.GetParamByName(text);
    if (!param) {
        if (!IsSectionName(description, text))
            throw Exception("Parameter is not defined; Function TreeFormatsParamsListClick");
        name_.clear();
        type_ = PM_TYPE_SECTION;
        LabelFullName->SetCaption("");
        MemoContext->ClearLines();
        Label1->SetCaption("");
        EditValue->SetText("");
        EditFormat->SetEnabled(false);
        EditValue->SetEnabled(false);
        ButtonCurVal->SetEnabled(false);
        LabelType->SetCaption(TypeText(type_));
        LabelOk->SetVisible(false);
        return;
    }
    name_ = param->name;
    type_ = static_cast<int>(param->type);
    LabelFullName->SetCaption(param->text.GetName(SelectedLanguage));
    MemoContext->setPlainText(QString::fromUtf8(param->text.GetHint(SelectedLanguage)));
    EditFormat->SetEnabled(true);
    EditValue->SetEnabled(true);
    ButtonCurVal->SetEnabled(true);

    std::string pattern = PmDataControl ? PmDataControl->GetFormat(name_) : std::string();
    if (pattern.empty())
        pattern = DefaultPattern(type_);
    EditFormat->SetText(pattern);
    LabelType->SetCaption(TypeText(type_));
    LabelOk->SetVisible(false);
    ButtonCurValClick(sender);
}

void TFormFormats::ShowError(const std::string& hint)
{
    LabelErr->SetCaption(LoadStr(kTextNotANumber));
    LabelErr->setToolTip(QString::fromStdString(hint));
    LabelErr->SetVisible(true);
}

void TFormFormats::EditFormatChange(TObject*)
{
    // "OK" tells that what stands in the form was stored: not after a change,
    // whatever the change shows.
    LabelOk->SetVisible(false);
    if (name_.empty())
        return;
    const std::string pattern = EditFormat->Text();
    if (type_ == PM_TYPE_UINT16 || type_ == PM_TYPE_INT32) {
        const std::uint32_t value = IntegerTestValue(EditValue->Text());
        // A pattern that is not one integer conversion is never applied: the
        // example shows the plain number, as the main window would.
        const auto text = FormatIntegerPattern(pattern, value);
        Label1->SetCaption(text ? *text : std::to_string(static_cast<std::int32_t>(value)));
    } else if (type_ == PM_TYPE_FLOAT) {
        std::string text = EditValue->Text();
        if (text.empty())
            return; // nothing to show; the example keeps its last text
        NormalizeDecimalSeparator(text);
        double value = 0;
        if (!TryStrToFloat(text, value)) {
            ShowError("'" + EditValue->Text() + "' is not a valid floating point value");
            return;
        }
        Label1->SetCaption(FormatFloat(pattern, value));
    } else {
        return;
    }
    LabelErr->SetVisible(false);
}

void TFormFormats::ButtonCurValClick(TObject*)
{
    if (name_.empty() || type_ == PM_TYPE_CHARS)
        return;
    ProgramObjects& program = Program();
    CommunicationPlan* plan = &program.OperationPlan;
    if (!program.Waiter.WaitFor(plan))
        throw Exception(LoadStr(kTextExchangeTimeout));
    ResetPlan(plan);
    program.Composers.ComposeRequestToReadParam(plan, &program.PmParamsDescription, name_);
    StartPlan(plan);
    if (!program.Waiter.WaitFor(plan)) {
        StopPlan(plan);
        LabelErr->SetCaption(LoadStr(kTextExchangeTimeout));
        LabelErr->setToolTip({});
        LabelErr->SetVisible(true);
        return;
    }
    NotifyPlanCompleted(plan);
    if (!AllPlanRequestsAnswered(plan)) {
        // The failed or refused read leaves the test value as it was. A
        // selector read may stand first: name the request that failed.
        ModbusResult failed = plan->result[0];
        for (unsigned i = 0; i < plan->requestCount && failed == 0; ++i)
            failed = plan->result[i];
        LabelErr->SetCaption(GetModbusErrorText(failed));
        LabelErr->setToolTip({});
        LabelErr->SetVisible(true);
        return;
    }
    const tRawValue raw = program.PmParamsStorage.GetValue(name_);
    const std::string text = type_ == PM_TYPE_FLOAT   ? FloatToStr(raw.AsFloat())
                             : type_ == PM_TYPE_INT32 ? std::to_string(raw.AsUInt())
                                                      : std::to_string(raw.AsUShort());
    // The read ends with its own example, also where the value is the text
    // the field holds, which changes nothing and so runs nothing: an error of
    // an earlier read goes.
    const bool unchanged = EditValue->Text() == text;
    EditValue->SetText(text);
    if (unchanged)
        EditFormatChange(EditValue);
}

void TFormFormats::ButtonSaveClick(TObject*)
{
    if (name_.empty() || type_ == PM_TYPE_CHARS)
        return;
    const std::string pattern = EditFormat->Text();
    // An integer shows through its pattern only when that is one integer
    // conversion; anything else would be kept but never applied.
    if ((type_ == PM_TYPE_UINT16 || type_ == PM_TYPE_INT32) && !FormatIntegerPattern(pattern, 0)) {
        Dialogs().MessageBox(LoadStr(kTextIntegerPatternRefused), MessageCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    // A float pattern of literals alone would show its own text in place of
    // every value.
    if (type_ == PM_TYPE_FLOAT && !FloatPatternShowsNumber(pattern)) {
        Dialogs().MessageBox(LoadStr(kTextFloatPatternRefused), MessageCaption, MB_OK | MB_ICONWARNING);
        return;
    }
    if (PmDataControl)
        PmDataControl->SetFormat(name_, pattern);
    if (SettingsIni)
        SettingsIni->WriteString("ValueFormat", name_, pattern);
    LabelOk->SetVisible(true);
}

void TFormFormats::Button2Click(TObject*) { SetModalResult(1); }
