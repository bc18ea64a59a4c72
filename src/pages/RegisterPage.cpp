/*
 * Lets the user pick one register in a tree, read it, edit it and write it back. One class serves
 * two pages: a set of control names tells them apart, and env_.dsp selects the rules that differ.
 * A tree selection, the Read button and the poll tick all go through ReadClick, the Write button
 * through WriteClick. Both find the parameter by the selected node's text, carry out a run on the
 * shared plan, then show the value from the store and a result line with the time. The store, not
 * the edit field, is thus what the page shows after each run.
 */
#include "pages/RegisterPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "window/binding/ParamValueTexts.h"
#include "window/binding/TextToValue.h"
#include "device/Param.h"
#include "device/ParametersDescription.h"
#include "lib/Exception.h"
#include "lib/Journal.h"
#include "window/model/SingleRegister.h"
#include "platform/DateTime.h"
#include "platform/StringTable.h"
#include "platform/vcl/ColumnFlowLayout.h"
#include "resources/PageTextIds.h"

namespace {
constexpr int kTextWrittenToDevice = 119;
constexpr int kTextWrittenToFile = 120;
} // namespace

// The strings fill the structure's fields by position, so their order must not change. The last
// two are not controls: they are the handler names put into the exception for an unknown
// parameter.
const RegisterPageNames kCorioPageNames = {
    "GroupBoxCorio", "TreeAllRegsCorio", "EditValueCorio", "LabelStringCorio", "LabelAccess", "ParamMBAddressLbl",
    "LabelResultCorio", "LabelFullName", "MemoContext", "ButtonReadCorio", "ButtonWriteCorio", "CheckBoxPollCorio",
    "LabelTreeCorio", "LabelValueCorio", "LabelDecodedCorio", "LabelAccessCorio", "LabelAddressCorio",
    "GroupBoxFullNameCorio", "GroupBoxContextCorio", "ButtonReadCorioClick", "ButtonReadCorioClick"};

const RegisterPageNames kDspParamPageNames = {
    "GroupBoxDspParam", "TreeAccessibleParamDsp", "EditValueParam", "LabelParamVal", "LabelAccessVal",
    "LabelAddressVal", "LabelStatus", "LabelFullNameDspParam", "MemoDescription", "ButtonReadDspParam",
    "ButtonWriteDspParam", "CheckBoxPollDspParam", "LabelTreeDspParam", "LabelValueDspParam",
    "LabelDecodedDspParam", "LabelAccessDspParam", "LabelAddressDspParam", "GroupBoxFullNameDspParam",
    "GroupBoxDescriptionDspParam", "ButtonReadDspParamClick", "ButtonWriteDspParamClick"};

TRegisterPage::TRegisterPage(QWidget* sheet, const RegisterPageNames& names, RegisterPageEnv env)
    : names_(names), env_(std::move(env))
{
    Group = new TGroupBox(sheet, names.group);
    auto* grid = new QGridLayout(Group);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setHorizontalSpacing(10);

    auto* treeColumn = new QVBoxLayout;
    treeColumn->addWidget(new TLabel(Group, names.treeCaption));
    Tree = new TTreeView(Group, names.tree);
    Tree->setIndentation(15);
    Tree->setRootIsDecorated(true);
    Tree->setMinimumWidth(200);
    treeColumn->addWidget(Tree, 1);
    // The tree spans both grid rows on the left; the value fields and the texts share the right
    // side, one above the other.
    grid->addLayout(treeColumn, 0, 0, 2, 1);

    auto* values = new QGridLayout;
    values->setHorizontalSpacing(8);
    auto addRow = [&](int row, const char* caption, QWidget* value) {
        values->addWidget(new TLabel(Group, caption), row, 0);
        values->addWidget(value, row, 1);
    };
    EditValue = new TEdit(Group, names.value);
    LabelDecoded = new TLabel(Group, names.decoded);
    LabelAccess = new TLabel(Group, names.access);
    LabelAddress = new TLabel(Group, names.address);
    addRow(0, names.valueCaption, EditValue);
    addRow(1, names.decodedCaption, LabelDecoded);
    addRow(2, names.accessCaption, LabelAccess);
    addRow(3, names.addressCaption, LabelAddress);
    values->setColumnStretch(1, 1);
    LabelResult = new TLabel(Group, names.result);
    LabelResult->setWordWrap(true);
    // Room for two lines is reserved, so a result that wraps once does not push the buttons below
    // it down.
    LabelResult->setMinimumHeight(LabelResult->fontMetrics().lineSpacing() * 2 + 4);
    LabelResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    values->addWidget(LabelResult, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    ButtonRead = new TButton(Group, names.read);
    ButtonWrite = new TButton(Group, names.write);
    CheckBoxPoll = new TCheckBox(Group, names.poll);
    buttons->addWidget(ButtonRead);
    buttons->addWidget(ButtonWrite);
    buttons->addWidget(CheckBoxPoll);
    buttons->addStretch(1);
    values->addLayout(buttons, 5, 0, 1, 2);
    grid->addLayout(values, 0, 1);

    auto* texts = new QVBoxLayout;
    auto* nameBox = new TGroupBox(Group, names.fullNameBox);
    LabelFullName = new TLabel(nameBox, names.fullName);
    LabelFullName->setWordWrap(true);
    (new QVBoxLayout(nameBox))->addWidget(LabelFullName);
    auto* memoBox = new TGroupBox(Group, names.descriptionBox);
    Memo = new TMemo(memoBox, names.description);
    Memo->SetReadOnly(true);
    Memo->SetWordWrap(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(memoBox))->addWidget(Memo);
    texts->addWidget(nameBox);
    texts->addWidget(memoBox, 1);
    grid->addLayout(texts, 1, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(1, 1);

    // On a sheet whose own group boxes flow in columns, the page is the
    // first column and takes what they leave; they go below it where the
    // window is narrow.
    ColumnFlowLayout* columns = sheet->layout() ? sheet->layout()->findChild<ColumnFlowLayout*>() : nullptr;
    if (columns)
        columns->insertFillingWidget(0, Group);
    else
        (new QVBoxLayout(sheet))->addWidget(Group);

    EditValue->SetText("0");
    LabelDecoded->SetCaption("0");
    LabelAccess->SetCaption("--");
    LabelAddress->SetCaption("--");

    // Selecting a node reads its register at once, with no press of the Read button.
    Tree->OnChange = [this](TObject* sender) { ReadClick(sender); };
    ButtonRead->OnClick = [this](TObject* sender) { ReadClick(sender); };
    ButtonWrite->OnClick = [this](TObject* sender) { WriteClick(sender); };
    // onPollChanged is looked up at each click, so it may be set after the page is built, or not
    // at all.
    CheckBoxPoll->OnClick = [this](TObject*) {
        if (onPollChanged)
            onPollChanged(CheckBoxPoll->Checked());
    };
}

namespace {
// A group's title is long and the tree narrow on a small screen, where it is
// cut short: its tip always holds it whole, whatever the width and language.
void TitleSectionNode(TTreeNode& node, const std::string& title)
{
    node.SetText(title);
    node.setToolTip(0, QString::fromStdString(title));
}
} // namespace

// Adds to what the view holds and does not clear it. Each section node carries its section index
// in Data, which RetitleSectionNodes needs later; each child's text is the bare parameter name, by
// which SelectedParam finds the parameter.
void FillRegisterTreeView(TTreeView& view, const RegisterTree& tree)
{
    for (const RegisterTreeSection& section : tree) {
        TTreeNode* node = view.Add("", static_cast<intptr_t>(section.index));
        TitleSectionNode(*node, section.title);
        for (const std::string& name : section.params)
            view.AddChild(node, name);
    }
}

// Changes the titles in place after a language switch, so the selection and the opened nodes stay
// as they are. Only top-level nodes are visited, since parameter names are not translated; a node
// whose index has no section keeps its title.
void RetitleSectionNodes(TTreeView& view, const TParametersDescription& description)
{
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        auto* node = static_cast<TTreeNode*>(view.topLevelItem(i));
        if (const TSection* section = description.GetSection(static_cast<std::size_t>(node->Data)))
            TitleSectionNode(*node, SectionTitle(section->header.name));
    }
}

// Empties the fields when a section is selected. The Write button is enabled again because the
// parameter shown before may have disabled it; with a section selected, WriteClick finds no
// parameter and does nothing.
void TRegisterPage::ClearLabels()
{
    EditValue->SetText("");
    LabelAccess->SetCaption("");
    LabelAddress->SetCaption("");
    LabelResult->SetCaption("");
    LabelFullName->SetCaption("");
    Memo->ClearLines();
    LabelDecoded->SetCaption("---");
    ButtonWrite->SetEnabled(true);
}

// Returns null both for no selection and for a section, and throws when the text is neither a
// parameter nor a section. The parameter lookup comes first, so a name that is both counts as a
// parameter. With clearOnSection a selected section also empties the fields; a write leaves them
// alone.
const tParam* TRegisterPage::SelectedParam(bool clearOnSection, const char* handler)
{
    TTreeNode* node = Tree->Selected();
    if (node == nullptr)
        return nullptr;
    const std::string name = node->Text();
    if (const tParam* param = env_.description->GetParamByName(name))
        return param;
    if (IsSectionName(*env_.description, name)) {
        if (clearOnSection)
            ClearLabels();
        return nullptr;
    }
    throw Exception(std::string("Parameter is not determined; Function ") + handler);
}

void TRegisterPage::ShowParamTexts(const tParam& param)
{
    // Language and access level are asked anew on each call, so a change of either shows at the
    // next read.
    const int language = env_.language();
    LabelFullName->SetCaption(param.text.GetName(language));
    Memo->SetLines({param.text.GetHint(language)});
    LabelAccess->SetCaption(AccessText(param, env_.accessLevel()));
    LabelAddress->SetCaption(AddressText(param, env_.dsp));
    // What may not be written is not offered for writing.
    ButtonWrite->SetEnabled(IsParamWritable(param, env_.accessLevel()));
}

// Shows one stored value in two forms: decoded for reading, and as a bare number for editing.
// Whatever was typed in EditValue is replaced.
void TRegisterPage::ShowStoredValue(const std::string& name)
{
    LabelDecoded->SetCaption(env_.text(name, kTextFlagsNone));
    EditValue->SetText(env_.text(name, kTextNumberOnly));
}

// The parameter's texts are shown before the run, so they are right even when the read fails. The
// value is taken from the store afterwards, whatever the outcome.
void TRegisterPage::ReadClick(TObject*)
{
    const tParam* param = SelectedParam(true, names_.readHandler);
    if (param == nullptr)
        return;
    const std::string name = param->name;
    ShowParamTexts(*param);
    const RegisterRunOutcome outcome = RunRegisterRead(env_.parts(), *env_.description, name);
    ShowStoredValue(name);
    // The line says "ready" unless the run failed, when the failure's own text takes its place.
    std::string text = LoadStr(kTextReady);
    if (outcome.failed) {
        text = outcome.FailureText();
        // The processor-module page shows no decoded text for a failed read;
        // the DSP page keeps what the store gives.
        if (!env_.dsp)
            LabelDecoded->SetCaption("");
    }
    LabelResult->SetCaption(RegisterResultLine(DateTime::Now(), name, text));
}

// The checks run from mode to selection to access level, and each one that fails ends the write
// before the device or file is touched.
void TRegisterPage::WriteClick(TObject*)
{
    if (env_.dsp && env_.mode() != WorkMode::Online) {
        // The write itself is handed over as the action to repeat. It then starts from the top, so
        // it takes the node and the text that are current at that moment.
        if (env_.offerToGoOnline)
            env_.offerToGoOnline([this](TObject* sender) { WriteClick(sender); });
        return;
    }
    const tParam* param = SelectedParam(false, names_.writeHandler);
    if (param == nullptr)
        return;
    const std::string name = param->name;
    // The disabled button is not enough: the access level may have changed since the parameter was
    // shown, and ClearLabels enables the button again.
    if (!IsParamWritable(*param, env_.accessLevel())) {
        LabelResult->SetCaption(RegisterResultLine(DateTime::Now(), "", LoadStr(kTextParamReadOnly)));
        return;
    }
    // isProtected and formatOf are optional and belong to the processor-module page. They are
    // tested before use because calling an empty std::function throws; without them the write is
    // unprotected and the format empty.
    RegisterWrite write{name, EditValue->Text(), !env_.dsp && env_.isProtected && env_.isProtected(name)};
    const std::string format = !env_.dsp && env_.formatOf ? env_.formatOf(name) : std::string();
    // The conversion differs by page: the DSP page uses no format. The lambda holds format by
    // reference, so it must not outlive this call.
    const RegisterTextToRaw toRaw = [this, &format](const tParam& p, std::string& text) {
        return env_.dsp ? MmTextToRaw(p, text) : PmTextToRaw(p, format, text);
    };
    const RegisterRunOutcome outcome = RunRegisterWrite(env_.parts(), *env_.description, *env_.store, write, toRaw);
    if (!outcome.refusal.empty()) {
        // As after a refused page save: the box said it, the journal tells it,
        // and the value shown is what the file holds now, not what was read
        // before the other program changed it.
        WriteToLog(outcome.refusal, LogError);
        // The result of this read is not looked at: it only refreshes the store, and the line
        // below still reports the failed write.
        RunRegisterRead(env_.parts(), *env_.description, name);
    }
    // The store holds the written value only when the device took it, so after
    // a failure both fields show what the device has.
    ShowStoredValue(name);
    std::string text;
    // A failure's text comes first. After a success only the processor-module page in File mode
    // reports a write to the file; every other case reports the device.
    if (outcome.failed)
        text = outcome.FailureText();
    else
        text = LoadStr(!env_.dsp && env_.mode() == WorkMode::File ? kTextWrittenToFile : kTextWrittenToDevice);
    LabelResult->SetCaption(RegisterResultLine(DateTime::Now(), name, text));
}

// One poll interval: repeats the read of the selected register while the device is on line.
void TRegisterPage::TimerTick()
{
    if (env_.mode() != WorkMode::Online) {
        // Off line the check box is cleared, so polling does not resume by itself when the
        // connection returns.
        CheckBoxPoll->SetChecked(false);
        return;
    }
    // A run of the window's own is in progress or not handled yet: this
    // interval's re-read is skipped rather than waited for.
    if (!OperationPlanFree(env_.parts().plan))
        return;
    // ReadClick throws when the selected node is neither a parameter nor a section, and a run may
    // throw too.
    try {
        ReadClick(nullptr);
    } catch (const std::exception& error) {
        // A tick never raises a message box; the result line says why.
        LabelResult->SetCaption(RegisterResultLine(DateTime::Now(), "", error.what()));
    }
}
