// The main window's value-update hooks that the processor-module binding table
// ties to "Err" and to the switch-state parameter.
#include "app/MainForm.h"
#include "comm/ProgramObjects.h"
#include "device/FunctionsVersions.h"
#include "window/model/MicroSwitches.h"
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
    const MicroSwitches on =
        DecodeMicroSwitches(program.PmParamsDescription, program.PmParamsStorage, program.FunctionsVersions);
    // The boxes only show the device: a click is put back at once.
    Sheets.As<TCheckBox>("CheckBoxMicroSwitch1")->SetChecked(on.writeProtection);
    Sheets.As<TCheckBox>("CheckBoxMicroSwitch2")->SetChecked(on.menuLocked);
    Sheets.As<TCheckBox>("CheckBoxMicroSwitch3")->SetChecked(on.standardLink);
}
