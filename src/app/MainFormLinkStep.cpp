// The completion of a write of the device's link parameters: the program's
// own link settings follow the device's new ones, and an on-line program
// reconnects with them.
#include "app/MainForm.h"
#include "app/MainState.h"
#include "app/binding/ValueService.h"
#include "comm/ModbusMaster.h"
#include "comm/ProgramObjects.h"
#include "comm/SetupComForm.h"
#include "comm/ThreadCom.h"
#include "pages/model/MicroSwitches.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"

bool TForm1::LinkSettingsWrittenStep(CommunicationPlan& plan)
{
    // The failure counter is cleared before completion: the results tell.
    unsigned failed = 0;
    for (unsigned i = 0; i < plan.requestCount; ++i)
        failed += plan.result[i] != 0;
    if (failed == plan.requestCount)
        return false; // the operation timer reports a run without any answer
    if (failed > 0) {
        Dialogs().MessageBox(LoadStr(148), MessageCaption, MB_OK);
        return false;
    }
    ProgramObjects& program = Program();
    const TParametersStorage& store = program.PmParamsStorage;
    const std::uint16_t order = store.GetValue("FloatByteOrder").AsUShort();
    if (IsStandardLinkSwitchOn()) {
        // The device keeps its standard link; only the byte order may differ.
        master_->SetFloatByteOrder(order <= 3 ? order : 1);
        return true;
    }
    if (Mode() == WorkMode::File)
        return true;
    const bool wasOnline = Mode() == WorkMode::Online;
    if (wasOnline)
        MenuOfflineClick(this);
    const std::vector<std::string>& bauds = MenuItems(&program.MenuTexts.GetBaudRateMenu(), SelectedLanguage);
    const unsigned baudIndex = store.GetValue("BaudIndex").AsUShort();
    SettingsIni->WriteString("ComPort", "Address", std::to_string(store.GetValue("DevAddr").AsUShort()));
    if (baudIndex < bauds.size())
        SettingsIni->WriteString("ComPort", "BaudRate", bauds[baudIndex]);
    SettingsIni->WriteInteger("ComPort", "Parity", static_cast<int>(store.GetValue("Parity").AsUShort()));
    if (order <= 3)
        master_->SetFloatByteOrder(order);
    if (FormSetupCom)
        FormSetupCom->LoadSettings();
    if (wasOnline)
        MenuOnlineClick(this);
    return true;
}
