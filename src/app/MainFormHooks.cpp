// The main window's value-update hooks that the processor-module binding table
// ties to "Err" and to the switch-state parameter.
#include "app/MainForm.h"
#include "comm/ProgramObjects.h"
#include "device/FunctionsVersions.h"
#include "platform/vcl/CheckBox.h"

void TForm1::HighlightLabelErr(TObject*)
{
    ProgramObjects& program = Program();
    const unsigned address = program.PmParamsStorage.GetValue("Err").AsUShort();
    // An address outside the map (0xFFFF when there is no error) hides the line.
    const bool inMap = address <= program.PmParamsDescription.GetLastRegisterAddress();
    Sheets.Require("LabelErr")->SetVisible(inMap);
    Sheets.Require("Label293")->SetVisible(inMap);
}

void TForm1::UpdateMicroSwitchesStates()
{
    ProgramObjects& program = Program();
    bool on[3] = {false, false, false};
    if (program.PmParamsDescription.IsParamDefined("SwitchesState")) {
        const std::uint32_t word = program.PmParamsStorage.GetValue("SwitchesState").AsUInt();
        on[0] = word & 0x0001;
        on[1] = word & 0x0002;
        on[2] = word & 0x0004;
    } else if (!HasPmSwitchesState(program.FunctionsVersions) && IsMmBoard6230(program.FunctionsVersions)) {
        const std::uint32_t word = program.PmParamsStorage.GetValue("Bf_SwitchesState").AsUInt();
        on[0] = word & 0x0001;
        on[2] = word & 0x0002;
    } else {
        // Older boards report the switches as one analogue level.
        const unsigned code = program.PmParamsStorage.GetValue("CodeInternalAdc").AsUShort();
        on[0] = code < 430;
        on[1] = code < 304 || (code >= 430 && code < 770);
    }
    for (int i = 0; i < 3; ++i)
        Sheets.As<TCheckBox>("CheckBoxMicroSwitch" + std::to_string(i + 1))->SetChecked(on[i]);
}
