#pragma once
// "Коды АЦП": while "Опрос" is checked, every poll cycle reads the measuring
// module's six ADC codes and the grid gets a row of them.
#include "pages/PageHost.h"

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

    TCheckBox* CheckBoxPollADC = nullptr;
    TStringGrid* GridAdc = nullptr;
    TButton *ButtonSaveAdc = nullptr, *Button5 = nullptr;
    TLabel* LabelFileName = nullptr;

private:
    void SetTitles();
};
