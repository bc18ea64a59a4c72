#pragma once
// A single-register page: the processor-module page (PageCorio) or the DSP
// parameter page (PageDspParam). A tree of the visible parameters by section;
// selecting one reads it at once and shows its number, decoded text, access,
// register address, name text and description with a one-line result; the
// typed number can be written (converted as the page writer converts it), and a check box lets the window's register
// timer re-read it every poll interval. Reads and writes run in place on the
// operation plan (SingleRegisterRun); the page only moves results into its
// controls. GUI thread only.
#include <functional>
#include <string>

#include "comm/ThreadCom.h"
#include "window/model/ParamText.h"
#include "window/model/RegisterTree.h"
#include "window/model/SingleRegisterRun.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/TreeView.h"

class TParametersStorage;

// Puts a register tree into a tree view: section nodes, under their titles and
// carrying their section's index, with their parameters.
void FillRegisterTreeView(TTreeView& view, const RegisterTree& tree);
// Gives the section nodes of a filled tree their titles in the language now
// chosen; the parameters keep the device's own names.
void RetitleSectionNodes(TTreeView& view, const TParametersDescription& description);

// The control names of one page (the 11 roles and their captions).
struct RegisterPageNames {
    const char* group;
    const char* tree;
    const char* value;
    const char* decoded;
    const char* access;
    const char* address;
    const char* result;
    const char* fullName;
    const char* description;
    const char* read;
    const char* write;
    const char* poll;
    // caption labels and boxes
    const char* treeCaption;
    const char* valueCaption;
    const char* decodedCaption;
    const char* accessCaption;
    const char* addressCaption;
    const char* fullNameBox;
    const char* descriptionBox;
    const char* readHandler; // the function named by "Parameter is not determined"
    const char* writeHandler;
};
extern const RegisterPageNames kCorioPageNames;
extern const RegisterPageNames kDspParamPageNames;

// What a page works on; the main window's objects or a test's.
struct RegisterPageEnv {
    bool dsp = false;
    const TParametersDescription* description = nullptr;
    TParametersStorage* store = nullptr;
    std::function<RegisterRunParts()> parts;
    ParamTextFn text; // the binding table's text; flag 1 the bare number
    std::function<bool(const std::string&)> isProtected;
    std::function<WorkMode()> mode;
    std::function<int()> accessLevel;
    std::function<int()> language;
    // The display format of a processor-module parameter's binding ("" when
    // none): a typed text is read back through the format it is shown in.
    std::function<std::string(const std::string& name)> formatOf;
    // Off line the DSP write offers to connect, with the write as the handler to repeat.
    std::function<void(TNotifyEvent repeat)> offerToGoOnline;
};

class TRegisterPage {
public:
    // Builds the page's group box on `sheet` and keeps its layout's first place.
    TRegisterPage(QWidget* sheet, const RegisterPageNames& names, RegisterPageEnv env);

    TGroupBox* Group;
    TTreeView* Tree;
    TEdit* EditValue;
    TLabel *LabelDecoded, *LabelAccess, *LabelAddress, *LabelResult, *LabelFullName;
    TMemo* Memo;
    TButton *ButtonRead, *ButtonWrite;
    TCheckBox* CheckBoxPoll;

    void FillTree(const RegisterTree& tree) { FillRegisterTreeView(*Tree, tree); }
    void ClearTree() { Tree->Clear(); }
    void ClearLabels();

    void ReadClick(TObject* sender);
    void WriteClick(TObject* sender);
    // A tick of the register timer while this page is shown: re-reads on line,
    // unchecks the box otherwise; a busy operation plan skips the tick.
    void TimerTick();

    // The timer follows the check box (TimerCorio enabled := checked).
    std::function<void(bool)> onPollChanged;

private:
    // The selected parameter, or null: a section node clears the labels when
    // `clearOnSection`; another unknown title throws.
    const tParam* SelectedParam(bool clearOnSection, const char* handler);
    void ShowParamTexts(const tParam& param);
    void ShowStoredValue(const std::string& name);

    const RegisterPageNames& names_;
    RegisterPageEnv env_;
};
