#pragma once
// The poll-list page (PageParVals): up to six processor-module parameters
// picked from the register tree, polled in every poll cycle into a grid or two
// curves (red on the left axis, blue on the right) and appended row by row to
// a values file; named copies of the list are kept as profiles in the settings
// file. The page works off line as an editor and viewer. The rules are the
// model's (PollList, PollGrid, ValuesFile, PollProfiles); the page moves their
// results into its controls. GUI thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/ThreadCom.h"
#include "window/model/GridFiles.h"
#include "window/model/ParamText.h"
#include "window/model/PollProfiles.h"
#include "window/model/RegisterTree.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/RadioGroup.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TreeView.h"

class IniFile;
class TParametersStorage;

// A curve selector: item 0 "no parameter" in the active language, then the
// applied list's names, which a language switch leaves as they are.
class TParamSelector : public TComboBox {
public:
    using TComboBox::TComboBox;
    void ApplyItems(const std::string& lines) override;
};

struct PollListPageEnv {
    const TParametersDescription* pm = nullptr;
    const TParametersStorage* store = nullptr;
    ParamTextFn text; // the binding table's value text
    std::function<WorkMode()> mode;
    // "Kantrelo.ini", asked when the profiles are first used; null: none.
    std::function<IniFile*()> settings;
};

class TPollListPage {
public:
    TPollListPage(QWidget* sheet, PollListPageEnv env);
    ~TPollListPage();

    TTreeView* TreeAllRegs;
    TButton *ButtonAdd, *ButtonRemove, *ButtonUpdateMemoMb;
    TListBox* ListSelected;
    TCheckBox *CheckBoxPoll, *CheckBoxSaveParVals;
    TLabel* LabelParValsFileName;
    TButton *ButtonParValsSave, *ButtonParValsLoad, *ButtonParValsClear;
    TStringGrid* GridModbus;
    TRadioGroup* RadioGroupParValsPresent;
    TParamSelector *ComboBoxParValRed, *ComboBoxParValBlue;
    TChart* ChartParVals;
    TListBox* ListProfiles;
    TButton *ButtonToProfile, *ButtonFromProfile, *ButtonDelProfile;
    TSaveDialog* SaveDialogCommon;
    TOpenDialog* OpenDialogCommon;

    // --- the lists ---
    const std::vector<std::string>& SelectedPollParams() const { return selected_; }
    const std::vector<std::string>& ActivePollParams() const { return active_; }
    const std::vector<std::string>& UnavailablePollParams() const { return unavailable_; }
    const std::string& ParValsFileName() const { return parValsFileName_; }
    int ChartRedIndex() const { return chartRed_; }
    int ChartBlueIndex() const { return chartBlue_; }

    void FillTree(const RegisterTree& tree);
    void ClearTree() { TreeAllRegs->Clear(); }
    void FillSelectedList();
    // Recomputes the names the description lacks; returns them.
    std::vector<std::string> CollectUnknownParams();
    void ReportUnavailablePollParams(const std::vector<std::string>& names);
    // The day of the poll cycle now composed (the grid's Tag).
    void SetCycleStart(double start) { cycleStart_ = start; }

    // --- handlers ---
    void ButtonAddClick(TObject* sender);
    void ButtonRemoveClick(TObject* sender);
    void ButtonUpdateMemoMbClick(TObject* sender);
    // One completed poll cycle that carried the list.
    void AppendParValsRow();
    void CheckBoxSaveParValsClick(TObject* sender);
    void SetSaveParVals(bool on);
    void ButtonParValsSaveClick(TObject* sender);
    void ButtonParValsLoadClick(TObject* sender);
    void ButtonParValsClearClick(TObject* sender);
    void RadioGroupParValsPresentClick(TObject* sender);
    void RedrawCurve(int series);

    // --- profiles ---
    void LoadProfilesList();
    void EnableProfileControls(bool connected);
    void ButtonToProfileClick(TObject* sender);
    void ButtonFromProfileClick(TObject* sender);
    void ButtonDelProfileClick(TObject* sender);

    // The grid as rows of cells (for saving and for tests).
    GridRows GridRowsOf() const;

private:
    void BuildControls(QWidget* sheet);
    void WireHandlers();
    void ShowParValsFileName(const std::string& name);
    GridRow RowCells(int row) const;
    // The titles of the columns the next rows are written under.
    GridRow CurrentHeader() const;
    // Appends one line to the values file; a failure stops saving.
    bool AppendToValuesFile(const GridRow& cells);
    // The applied list's check boxes, header line and curve selectors.
    void ApplyListControls();
    // The grid column a curve selector's item stands for; 0 for none.
    int CurveColumn(const TComboBox* selector) const;
    void AddCurvePoint(int column, const std::string& text);
    void CapGrid();
    void ShowProfileFailure(const std::string& message);

    PollListPageEnv env_;
    std::vector<std::string> selected_, active_, unavailable_;
    std::string parValsFileName_;
    int chartRed_ = 0, chartBlue_ = 0;
    // The grid column of each selector item after "no parameter": a loaded
    // header may leave columns empty between its names.
    std::vector<int> curveColumns_;
    // The header of the block new rows go to; empty: row 0.
    GridRow header_;
    double cycleStart_ = 0;
    std::unique_ptr<TPollProfiles> profiles_;
};
