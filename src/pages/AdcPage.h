#pragma once
// "Коды АЦП": while "Опрос" is checked, every poll cycle reads the measuring
// module's six ADC codes and the grid gets a row of them. The controls are
// built when the page is first needed; "Опрос" is unchecked until then.
#include "pages/PageHost.h"
#include "pages/PageWidgets.h"

class TButton;
class TCheckBox;
class TLabel;
class TStringGrid;

class AdcPage : public IFeaturePage {
public:
    ~AdcPage() override;
    void Attach(PageHost& host, CompletionRefreshers& refreshers) override;
    bool PollAdcChecked() const;

    // Fills the empty last row with the time and the codes of the last reply.
    void AppendAdcRow();
    // Builds the page's controls unless built.
    void EnsureBuilt() { contents_.Ensure(); }

    TCheckBox* CheckBoxPollADC = nullptr;
    TStringGrid* GridAdc = nullptr;
    TButton *ButtonSaveAdc = nullptr, *Button5 = nullptr;
    TLabel* LabelFileName = nullptr;

private:
    void BuildControls(TTabSheet* sheet);
    void SetTitles();

    DeferredContents contents_;
};
