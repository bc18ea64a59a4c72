#pragma once
// The value formats form: picks the display pattern of one processor-module
// parameter, shows it applied to a test value (or the device's current value)
// and stores it in the binding table and in section "ValueFormat" of the
// settings file, from which every later connect applies it again.
#include <string>

#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/TreeView.h"

class TFormFormats : public TForm {
public:
    explicit TFormFormats(QWidget* owner);

    TGroupBox* GroupBox1 = nullptr;
    TTreeView* TreeFormatsParamsList = nullptr;
    TGroupBox* GroupBox35 = nullptr;
    TLabel* LabelFullName = nullptr;
    TGroupBox* GroupBox36 = nullptr;
    TMemo* MemoContext = nullptr;
    TLabel *Label2 = nullptr, *LabelType = nullptr, *Label4 = nullptr;
    TEdit* EditFormat = nullptr;
    TGroupBox* GroupBox4 = nullptr;
    TEdit* EditValue = nullptr;
    TButton* ButtonCurVal = nullptr;
    TLabel* LabelErr = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TLabel* Label1 = nullptr;
    TButton* ButtonSave = nullptr;
    TLabel* LabelOk = nullptr;
    TButton* Button2 = nullptr;

    // Fills the tree from the connected device's description and shows the
    // form modally; returns the modal result.
    int ShowFormats();

    void TreeFormatsParamsListChange(TObject* sender);
    void TreeFormatsParamsListClick(TObject* sender);
    void EditFormatChange(TObject* sender);
    void ButtonCurValClick(TObject* sender);
    void ButtonSaveClick(TObject* sender);
    void Button2Click(TObject* sender);

private:
    void BuildContents();
    void FillTree();
    void ShowError(const std::string& hint);

    std::string name_; // the selected parameter; empty for a section
    int type_ = -1;
};

extern TFormFormats* FormFormats;
