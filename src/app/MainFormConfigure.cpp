// The window made over for the identified firmware: description sets, page
// tree, bindings, poll list, value formats, combo lists and the controls that
// depend on what the boards can do, in that order.
#include "app/BindingTables.h"
#include "app/MainForm.h"
#include "app/ServiceCommandButtons.h"
#include "window/MainState.h"
#include "comm/ProgramObjects.h"
#include "lib/Journal.h"
#include "pages/RegisterPagesFeature.h"
#include "platform/IniFile.h"
#include "platform/StringTable.h"

namespace {
// The date fields of the current-output pages that newer boards hide.
const char* const kCurHiddenDateControls[] = {
    "Label336",         "Label337",         "Label333",         "LabelCUR_Hidden_DD_4", "LabelCUR_Hidden_MM_4",
    "LabelCUR_Hidden_YY_4", "Label124",     "Label296",         "Label295",             "EditCUR_Hidden_DD_3",
    "EditCUR_Hidden_MM_3", "EditCUR_Hidden_YY_3", "LabelCUR_Hidden_DD_3", "LabelCUR_Hidden_MM_3",
    "LabelCUR_Hidden_YY_3", "Label297",     "Label298"};
} // namespace

void TForm1::ConfigureForDevice(const tFunctionsVersions* versions)
{
    ProgramObjects& program = Program();
    PmDataControl->ShowUndefinedControls();
    MmDataControl->ShowUndefinedControls();

    const unsigned pmKey = GetPmDescriptionKey(*versions);
    const unsigned mmKey = GetMmDescriptionKey(*versions);
    program.DspParamsDescription.LoadDescription(mmKey != 0 ? mmKey : 1);
    program.PmParamsDescription.LoadDescription(pmKey);
    program.MenuTexts.LoadDescription(pmKey);
    program.EventsDescription.LoadDescription(pmKey);

    pageTree_.Reset();
    pageTree_.CreateDescription(versions);
    FillPageTree();

    RebindTables(*this, false);

    features_.ForgetDevice();
    RegisterPagesFeature& registers = features_.Registers();
    UnavailablePollParams = registers.CollectUnknownParams();
    registers.FillSelectedList();

    LoadValueFormats();

    registers.ClearParamLabels();
    registers.FillRegsList();

    PmDataControl->FillComboBoxes(SelectedLanguage);
    MmDataControl->FillComboBoxes(SelectedLanguage);
    PmDataControl->HideUndefinedControls();
    MmDataControl->HideUndefinedControls();
    ShowCapabilityControls();
}

void TForm1::LoadValueFormats()
{
    // A format is only kept here; the formatter validates it when it shows a
    // value, so a bad one costs that value's text, never more.
    try {
        const TParametersDescription& pm = Program().PmParamsDescription;
        for (const std::string& name : SettingsIni->ReadSection("ValueFormat")) {
            const std::string format = SettingsIni->ReadString("ValueFormat", name, "");
            if (!format.empty() && pm.IsParamDefined(name))
                PmDataControl->SetFormat(name, format);
        }
    } catch (const std::exception&) {
        WriteToLog(LoadStr(195), LogError);
    }
}

void TForm1::ShowCapabilityControls()
{
    const tFunctionsVersions& versions = Program().FunctionsVersions;
    const bool dates = HasCurHiddenDateControls(versions);
    for (const char* name : kCurHiddenDateControls)
        if (TControl* control = Sheets.Find(name)) // the two date captions some layouts lack
            control->SetVisible(dates);
    Sheets.Require("CheckBoxMicroSwitch3")->SetVisible(HasMicroSwitch3(versions));
    Sheets.Require("CheckBoxMicroSwitch2")->SetVisible(HasMicroSwitch2(versions));
    // Each device decides afresh: an old board before a new one in the same
    // run must not keep the tool away; the access gate has the last word.
    Sheets.Require("DelayOnAmpDepGetterBtn")->SetVisible(IsNewMmBoard(versions));
    serviceButtons_->ShowRights();
    HideAccessGatedControls();
}
