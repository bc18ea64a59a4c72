#pragma once
// The six service command buttons of the bound pages: the calibration wizard
// and the restore of the factory calibration ("PageCurOut"), the copy of the
// user calibration into the hidden one ("PageCurCal"), the DSP reset
// ("PageDSP"), the reset of all totals ("PageTotals") and the factory zero
// point ("PageSetup0"). What each sends and how it is judged is the Qt-free
// ServiceCommands; this wires the buttons, asks the questions, journals the
// outcome and reads the page again.
#include "services/ServiceCommands.h"

class TForm1;
class TObject;

class ServiceCommandButtons {
public:
    // Wires the buttons once the window's sheet tables have made them.
    explicit ServiceCommandButtons(TForm1& form);
    ServiceCommandButtons(const ServiceCommandButtons&) = delete;
    ServiceCommandButtons& operator=(const ServiceCommandButtons&) = delete;

    void ButtonCurCalWizClick(TObject* sender);
    void ButtonCurRestoreClick(TObject* sender);
    void ButtonCurCopyToHidClick(TObject* sender);
    void ButtonResetDspClick(TObject* sender);
    void ResetAllTotalsBtnClick(TObject* sender);
    void SaveFactoryZeroPointBtnClick(TObject* sender);
    // A button whose command writes what the program's level may not write is
    // disabled (ShowWriteRight); the description decides, so whatever loads
    // another runs it.
    void ShowRights();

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
    // A command that writes what the program's level may not write is not
    // run: each such parameter is journalled and the first one told.
    bool Refused(ServiceCommand command);
    // A synchronous command with its journal line; false when it failed.
    bool RunAndJournal(ServiceCommand command);
    void ShowActivePage();

    TForm1* form_;
};
