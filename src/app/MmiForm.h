#pragma once
// The MMI register-map wizard: reads the processor-module parameters the
// emulated map relies on, walks the user through 16 stages that edit a working
// copy of them, lists every value it will write beside the value read, writes
// them in one run and switches the device's map now or leaves that for later.
// The pages' controls are data (MmiFormLayout.cpp), bound to their parameters
// in a binding table of the wizard's own (MmiFormBindings.cpp); what the
// values become is the Qt-free services/MmiWizard*.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataControl.h"
#include "device/ParametersStorage.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/HeaderControl.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/StringGrid.h"
#include "services/MmiResultTable.h"
#include "services/MmiWizardData.h"
#include "services/MmiWizardValues.h"

class CommunicationPlan;
class IMainWindowLink;

class TForm_MMI : public TForm {
public:
    TForm_MMI(QWidget* owner, IMainWindowLink& window);
    ~TForm_MMI() override;

    // The form's controls are made at its first Execute or show (the program
    // starts without them), or by EnsureBuilt: null until then.
    TPanel* Panel2 = nullptr;
    TLabel *LabelTitle = nullptr, *LabelSubtitle = nullptr;
    TPanel* PanelComment = nullptr;
    TLabel* LabelComment = nullptr;
    TPageControl* PageControl_MMI = nullptr;
    std::array<TTabSheet*, kMmiPageCount> Sheets{};
    TPanel* Panel1 = nullptr;
    TButton *ButtonPrev = nullptr, *ButtonNext = nullptr, *ButtonCancel = nullptr;
    TPanel* PanelWithResultTable = nullptr;
    THeaderControl *HeaderControl1 = nullptr, *HeaderControl2 = nullptr;
    TStringGrid* StringGridResults = nullptr;
    TLabel *LabelAdditionalComment1 = nullptr, *LabelAdditionalComment2 = nullptr,
           *LabelAdditionalComment3 = nullptr;
    TRadioButton *RadioButton_LongVer = nullptr, *RadioButton_ShortVer = nullptr, *RadioButton_SwitchNow = nullptr,
                 *RadioButton_SwitchLater = nullptr;

    // Runs the wizard on line or in file mode, with the main window's timers
    // stopped and both plans idle: 1 when the device was switched to the MMI
    // map, 2 otherwise. Opens nothing (and says why) when the initial read did
    // not fully succeed: the pages would show, and write, values the device
    // did not give.
    int Execute();
    // The configuration write succeeded in the last run.
    bool IsConfigWritten() const { return configWritten_; }
    // A write run reached the device in the last run, whether or not all of
    // it succeeded: the device's settings may differ from the main window's.
    bool DeviceChanged() const { return deviceChanged_; }

    void ButtonNextClick(TObject* sender);
    void ButtonPrevClick(TObject* sender);
    void ButtonCancelClick(TObject* sender);

    // A page control by name; null for an unknown name or another class.
    template <typename T>
    T* Find(std::string_view name) const
    {
        const auto it = controls_.find(std::string(name));
        return it == controls_.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    TParametersStorage& WorkingStore() { return store_; }
    const std::vector<MmiResultRow>& ResultRows() const { return rows_; }

private:
    // --- frame (MmiForm.cpp) ---
    void BuildFrame();
    void ResetForm();
    void ShowPageTexts(int page);
    void GoTo(int page);
    void EnterPage(int page);
    void LeavePage(int page);
    void StoreControlValue(const std::string& name, TControl* control);
    bool WritePages();
    void FinishOnFinalPage();

    // --- pages (MmiFormLayout.cpp, MmiFormPages.cpp) ---
    void BuildPages();
    void BuildIntroAndFinalPages();
    void WrapRadioCaptions();
    void WirePageHandlers();
    void MarkRefusedItems();
    void RefreshAdaptableCombos(int page);
    void OfferTotalReset(int number);
    void UpdateTotalValue(int number);
    void ShowCutoffLabels();
    void SyncCutoffUnits();
    void RefusingComboChange(TComboBox* combo);
    void FillPreviousValues();

    // --- result table (MmiFormResults.cpp) ---
    void BuildResultPanel();
    void FillResultNames();
    void FillResultOldValues();
    void FillResultNewValues();
    void LayoutResultTable();
    void DrawResultCell(int col, int row, TGridDrawCell& cell);

    // The controls of a page in creation order, which is the order of
    // reading, storing, writing and of the result table.
    std::array<std::vector<TControl*>, kMmiPageCount> pageControls_;
    std::map<std::string, TControl*> controls_;
    std::map<std::string, TMmiRefusingChoice> refusing_;
    IMainWindowLink& window_;
    std::unique_ptr<TPmDataControl> data_;
    TParametersStorage store_;
    std::vector<MmiResultRow> rows_;
    bool configWritten_ = false;
    bool deviceChanged_ = false;
};

extern TForm_MMI* Form_MMI;

// The wizard's binding table: the pages' value controls (kind 2) and caption
// labels (kind 3), with the menus, lists, formats and adaptable menus of the
// main window's binding `pm`, and the four unit names bound without controls.
void BindMmiControls(const TForm_MMI& form, TDataControl& table, const TDataControl* pm);
// Ties the unit menus of `table` to the wizard's five adaptable menus; throws
// Exception when one of the six unit parameters is not bound.
void InitAdaptableMenuMmi(const TDataControl& table);
// The adaptable menu of a totalizer (1 to 4) or, with 0, of the cutoff.
const TAdaptableMenu* MmiAdaptableMenu(int totalizer);
