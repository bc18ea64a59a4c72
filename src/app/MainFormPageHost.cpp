// The main window as the feature pages see it (PageHost).
#include "app/MainForm.h"
#include "app/BindingTables.h"
#include "comm/CommunicationPlan.h"
#include "comm/ProgramObjects.h"
#include "pages/PageWidgets.h"
#include "window/model/ErrorsList.h"
#include "window/model/IndicatorFields.h"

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

TForm1::ShownRead TForm1::ShownValuesRead() const
{
    // The same test as every view's greying: read for that name in the cycle.
    int onView = 0, read = 0;
    const auto count = [&](const std::string& name) {
        if (name.empty())
            return;
        ++onView;
        read += ReadThisCycle(*this, name) ? 1 : 0;
    };
    if (MenuInd->Checked())
        for (const IndicatorField& field : Indicators) {
            const int item = field.selector->ItemIndex();
            if (item >= 0 && item < static_cast<int>(kIndicatorQuantities))
                count(kIndicatorTable[static_cast<std::size_t>(item)].value);
        }
    const int active = PageControl1->ActivePageIndex();
    for (const TPageAutoUpdateList& list : PageAutoUpdateLists)
        if (list.pageIndex == active)
            for (TControl* control : list.controls)
                count(PmDataControl->GetParamNameByControl(control));
    if (onView == 0)
        return ShownRead::NoneOnView;
    return read == 0 ? ShownRead::Nothing : read < onView ? ShownRead::Some : ShownRead::All;
}

std::optional<std::uint32_t> TForm1::LampColour(const ErrorIndicator& lamp) const
{
    if (!run_.ValuesCurrent())
        return std::nullopt;
    // The lamp tells what the greyed values show: white when none of them is
    // current (blocks read that nothing on view shows make nothing current),
    // yellow while some are and some are not, or while a block failed that
    // the values on view do not show (the lamp's own notice among them).
    switch (ShownValuesRead()) {
    case ShownRead::Nothing: return std::nullopt;
    case ShownRead::Some: return kColourYellow;
    default: break;
    }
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
