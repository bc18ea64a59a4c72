// The RS-485 page's way into the MMI register-map wizard, and what the main
// window does when the wizard ends.
#include "app/MainForm.h"
#include "app/MmiForm.h"
#include "app/ModalTimersPause.h"
#include "comm/ModbusMaster.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "lib/Exception.h"

void TForm1::ApplyStoredFloatByteOrder()
{
    const ProgramObjects& program = Program();
    if (!program.PmParamsDescription.IsParamDefined("FloatByteOrder"))
        throw Exception("Parameter is not determined! Function ApplyStoredFloatByteOrder;");
    const unsigned order = program.PmParamsStorage.GetValue("FloatByteOrder").AsUShort();
    if (order <= 3)
        master_->SetFloatByteOrder(order);
}

void TForm1::ButtonMMIClick(TObject*)
{
    if (Mode() == WorkMode::Offline) {
        OfferToGoOnline([this](TObject* sender) { ButtonMMIClick(sender); });
        return;
    }
    if (!Form_MMI)
        return;
    const WorkMode mode = Mode();
    int result = mrCancel;
    bool reconnect = false;
    {
        ModalTimersPause pause(*this);
        result = Form_MMI->Execute();
        // A write run that failed part-way changed the device all the same.
        reconnect = result != mrOk && (Form_MMI->IsConfigWritten() || Form_MMI->DeviceChanged());
        if (result == mrOk) {
            // The device now answers in the MMI map only.
            Sheets.As<TLabel>("ModbusMapModeLbl")->SetCaption("MMI");
            MenuOfflineClick(this);
            ApplyStoredFloatByteOrder();
        } else if (reconnect) {
            MenuOfflineClick(this);
            ApplyStoredFloatByteOrder();
        }
    }
    if (result == mrOk)
        return;
    if (!reconnect)
        TreeView1Click(this);
    else if (mode == WorkMode::File)
        MenuFile->Click();
    else
        MenuOnlineClick(this);
}
