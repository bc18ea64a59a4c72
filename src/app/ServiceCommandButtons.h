#pragma once
// The six service command buttons of the bound pages: the calibration wizard
// and the restore of the factory calibration ("PageCurOut"), the copy of the
// user calibration into the hidden one ("PageCurCal"), the DSP reset
// ("PageDSP"), the reset of all totals ("PageTotals") and the factory zero
// point ("PageSetup0"). What each sends and how it is judged is the Qt-free
// ServiceCommands; this wires the buttons, asks the questions, journals the
// outcome and reads the page again.
#include <memory>

#include "app/FeaturePages.h"
#include "services/ServiceCommands.h"

class TObject;

class ServiceCommandButtons : public IFeaturePage {
public:
    explicit ServiceCommandButtons(TForm1& form) : form_(&form) {}
    void Attach(PageHost& host, CompletionRefreshers& refreshers) override;

    void ButtonCurCalWizClick(TObject* sender);
    void ButtonCurRestoreClick(TObject* sender);
    void ButtonCurCopyToHidClick(TObject* sender);
    void ButtonResetDspClick(TObject* sender);
    void ResetAllTotalsBtnClick(TObject* sender);
    void SaveFactoryZeroPointBtnClick(TObject* sender);

private:
    using Handler = void (ServiceCommandButtons::*)(TObject*);
    // On line (and in file mode when `fileToo`) true; otherwise the offer to
    // connect, with the handler run once connected, and false.
    bool ModeAllows(bool fileToo, Handler again);
    // The mode allows the command and the operation plan is free; a command
    // met by an operation in progress runs after it has been handled.
    bool Ready(bool fileToo, Handler again);
    // The operation plan is idle and its last run handled.
    bool OperationPlanFree() const;
    InPlaceLinks Links() const;
    // A synchronous command with its journal line; false when it failed.
    bool RunAndJournal(ServiceCommand command);
    void ShowActivePage();

    TForm1* form_;
};

std::unique_ptr<IFeaturePage> MakeServiceCommandButtons(TForm1& form);
