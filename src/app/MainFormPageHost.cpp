// The main window as the feature pages see it (PageHost).
#include "app/MainForm.h"
#include "app/BindingTables.h"
#include "comm/CommunicationPlan.h"
#include "comm/ProgramObjects.h"
#include "pages/PageWidgets.h"
#include "window/model/ErrorsList.h"

TTabSheet* TForm1::Sheet(std::string_view sheetName) const { return Sheet(PageIndexOf(sheetName)); }

TTabSheet* TForm1::Sheet(int pageIndex) const { return Pages.at(static_cast<std::size_t>(pageIndex)); }

TTabSheet* TForm1::ActiveSheet() const { return PageControl1->ActivePage(); }

TControl* TForm1::Control(std::string_view name) const { return Sheets.Find(name); }

void TForm1::StartOperation()
{
    StartPlan(&Program().OperationPlan);
    StartOpTimer();
}

void TForm1::StartOperationWithoutPoll()
{
    StartPlan(&Program().OperationPlan);
    StartOpTimer(true);
}

void TForm1::SetRegisterRefresh(std::function<void()> tick)
{
    TimerCorio->SetOnTimer([tick = std::move(tick)](TObject*) { tick(); });
}

void TForm1::EnableRegisterRefresh(bool on) { TimerCorio->SetEnabled(on); }

void TForm1::AfterLanguageSwitch(std::function<void()> then)
{
    for (TMenuItem* item : {MenuRussian, MenuEnglish}) {
        TNotifyEvent switchLanguage = item->OnClick;
        item->OnClick = [switchLanguage, then](TObject* sender) {
            Fire(switchLanguage, sender);
            then();
        };
    }
}

void TForm1::ShowErrorLamp(const ErrorIndicator& lamp)
{
    lastLamp_ = lamp;
    PaintStatusLamp();
}

void TForm1::AfterRunStateChange(std::function<void()> then)
{
    run_.Listen([then = std::move(then)](const RunView&, const RunView&) { then(); });
}

std::optional<std::uint32_t> TForm1::LampColour(const ErrorIndicator& lamp) const
{
    if (!run_.ValuesCurrent())
        return std::nullopt;
    if (run_.PartlyRead())
        return kColourYellow;
    return lamp.colour;
}

void TForm1::FocusPageTree() { TreeView1->SetFocus(); }

// The status panel's text is the sign that the log is on.
bool TForm1::IndicatorLogOn() const { return !StatusBar1->PanelText(3).empty(); }

void TForm1::StopIndicatorLog()
{
    MenuLogInd->SetChecked(false);
    MenuLogIndClick(MenuLogInd);
}

void TForm1::OfferPollSwitch(PollSource source, std::function<bool()> checked)
{
    features_.OfferPollSwitch(source, std::move(checked));
}

void TForm1::OfferPollParams(std::function<std::vector<std::string>()> names)
{
    features_.OfferPollParams(std::move(names));
}

std::string TForm1::ParamValueText(bool dsp, const std::string& name, unsigned flags) const
{
    TDataControl* control = dsp ? static_cast<TDataControl*>(MmDataControl) : PmDataControl;
    if (!control)
        return {};
    ProgramObjects& program = Program();
    return control->ParamValueToText(dsp ? &program.DspParamsStorage : &program.PmParamsStorage, name, flags);
}

const ValueService* TForm1::ParamValueService(const std::string& name) const
{
    return PmDataControl ? PmDataControl->GetValueService(name) : nullptr;
}

std::vector<std::string> TForm1::WidestValueTexts(const std::string& name) const
{
    return PmDataControl ? PmDataControl->WidestValueTexts(name) : std::vector<std::string>();
}

std::string TForm1::ParamFormat(const std::string& name) const
{
    return PmDataControl ? PmDataControl->GetFormat(name) : std::string();
}
