// The two dump items of the "Файл" menu. A dump owns the operation plan for
// as long as its form is open, so the window's timers stop and both plans
// drain first; the forms work on line only (file mode has its own image).
#include "app/DspRegDumpForm.h"
#include "app/MainForm.h"
#include "window/MainState.h"
#include "app/ModalTimersPause.h"
#include "app/RegDumpForm.h"
#include "comm/ThreadCom.h"

namespace {
void OpenDumpForm(TForm1& main, TForm* form, TNotifyEvent again)
{
    if (main.Mode() != WorkMode::Online) {
        main.OfferToGoOnline(std::move(again));
        return;
    }
    if (form == nullptr)
        return;
    {
        ModalTimersPause pause(main);
        form->ShowModal();
    }
    main.ReconnectIfLinkMoved(); // a written image moved the device's link
}
} // namespace

void TForm1::MenuRegDumpClick(TObject*)
{
    OpenDumpForm(*this, FormRegDump, [this](TObject* sender) { MenuRegDumpClick(sender); });
}

void TForm1::MenuDspEepromClick(TObject*)
{
    // The item is hidden at level 3; the handler keeps to the same rule.
    if (AccessLevel >= 3)
        return;
    OpenDumpForm(*this, FormDspRegDump, [this](TObject* sender) { MenuDspEepromClick(sender); });
}
