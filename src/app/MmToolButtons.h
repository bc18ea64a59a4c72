#pragma once
// The measuring-module tools on the DSP board's page, "Мастер конфигурации
// ИМ..." and "Снять зависимость задержки от амплитуды...": the main window's
// side of opening the wizard and the delay tool (the access gate shows both
// buttons at level 1 only).
#include "platform/vcl/Component.h"

class TForm1;
struct MmWizardHost;

class MmToolButtons {
public:
    // Wires both buttons once the window's sheet tables have made them.
    explicit MmToolButtons(TForm1& form);
    MmToolButtons(const MmToolButtons&) = delete;
    MmToolButtons& operator=(const MmToolButtons&) = delete;

private:
    void btnMmWizardClick();
    void DelayOnAmpDepGetterBtnClick();
    // Both windows own the operation plan while open: every timer of the main
    // window that may enter a plan stops, and the page shown is read again after.
    MmWizardHost Host(TNotifyEvent repeat) const;

    TForm1* form_;
};
