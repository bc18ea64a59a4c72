// Showing the current stage, moving between stages, handing each stage event
// to its handler, and engineer mode.
#include <QWidget>
#include <vector>

#include "lib/Assert.h"
#include "lib/Utilities.h"
#include "wizard-ui/MmConfigWizardFrm.h"
#include "wizard-ui/WizardViewHelpers.h"

namespace {
constexpr int kStageWord = 10030;
constexpr int kOfWord = 10031;
constexpr int kCounterEnd = 10032;

// Counts every id between the two ends as a check stage, so a new check stage must be numbered
// inside that range and other stages outside it.
bool IsCheckStage(unsigned id) { return id >= SourceSignalsCheckStage && id <= PhaseRegulatorCheckStage; }
} // namespace

// Redraws the whole frame from the stage's own data, so callers run it after each move. With no
// current stage the window stays as it is.
void TMmConfigWizardFrm::ShowStage(TWizardStage* stage)
{
    if (stage == nullptr)
        return;
    // The total counts enabled stages only, so it can change when stages are switched on or off.
    StageNumberLbl->SetCaption(LoadStdString(kStageWord) + std::to_string(stage->GetNumber()) +
                               LoadStdString(kOfWord) + std::to_string(wizard->GetEnabledStagesCount()) +
                               LoadStdString(kCounterEnd));
    const TWizardStageInfo& info = stage->GetInfo();
    TitleLbl->SetCaption(info.title);
    SubtitleLbl->SetCaption(info.subtitle);
    DescriptionLbl->SetCaption(info.description);
    BackBtn->SetCaption(info.captions.backCaption);
    NextBtn->SetCaption(info.captions.nextCaption);
    CancelBtn->SetCaption(info.captions.cancelCaption);
    ApplyButtonsState(stage);
    // An id past the last stage stops here, before any page is chosen for it.
    if (stage->GetId() >= MmWizardStagesCount)
        throw AssertionFailure("false", kWizardFormSource, 751);
    btnRefresh->SetVisible(IsCheckStage(stage->GetId()));
    // Must precede the isVisible tests below, which ask whether the new page is already on screen.
    StagesPageControl->SetActivePageIndex(info.pageIndex);
    // Entering the stage spreads the grids while its page is still off screen,
    // at their designed width; on screen they take the page's.
    if (stage->GetId() == MmConfigWritingStage && MmConfigWritingPage->isVisible()) {
        SpreadGridColumns(strngrdMmParams);
        SpreadGridColumns(strngrdFilters);
    }
    if (IsCheckStage(stage->GetId()) && CheckPageOfStage(stage->GetId()).sheet->isVisible())
        LayoutCheckGrid(stage->GetId());
}

// Copies the stage's state to the buttons and changes nothing in the stage. Code that edits the
// state has to call this, or ShowStage, for the change to be seen.
void TMmConfigWizardFrm::ApplyButtonsState(TWizardStage* stage)
{
    const TButtonsState& state = stage->GetButtonsState();
    BackBtn->SetEnabled(state.backEnabled);
    NextBtn->SetEnabled(state.nextEnabled);
    CancelBtn->SetEnabled(state.cancelEnabled);
}

void TMmConfigWizardFrm::BackBtnClick(TObject*)
{
    wizard->Back();
    ShowStage(wizard->GetCurrentStage());
}

void TMmConfigWizardFrm::NextBtnClick(TObject*)
{
    wizard->Next();
    // The window may have closed itself on the way (a handler that ends the wizard).
    if (wizard != nullptr)
        ShowStage(wizard->GetCurrentStage());
}

void TMmConfigWizardFrm::CancelBtnClick(TObject*)
{
    wizard->Exit();
    ShowStage(wizard->GetCurrentStage());
}

void TMmConfigWizardFrm::btnRefreshClick(TObject*) { RefreshStage(); }

// Works in two steps: the first switch keeps the done mark and drops events that need no handler,
// the second passes the rest to the stage's handler. Through result a handler can refuse the move,
// as the results stage does when nothing was saved.
void TMmConfigWizardFrm::OnStageEvent(TWizardStage* stage, TWizardEvent event, bool* result)
{
    switch (event.GetCode()) {
    case TWizardEvent::StageEntered:
        // A finished stage is not run again when the user comes back to it, so its results stay.
        // For example, Next marks stage 3 done; Back from stage 4 clears only stage 4, and
        // entering 3 returns here.
        if (stage->GetStatus().done)
            return;
        stage->GetStatus().done = false;
        break;
    case TWizardEvent::StageLeftByBack:
        stage->GetStatus().done = false;
        break;
    case TWizardEvent::StageLeftByNext:
        break;
    case TWizardEvent::WizardExit:
        // Returns before the second switch, so an exit is not passed on to the stage handlers.
        Close();
        return;
    default:
        throw AssertionFailure("false", kWizardFormSource, 473);
    }
    switch (stage->GetId()) {
    case SensorSelectionStage:
        OnSensorSelectionStage(stage, event, result);
        break;
    case SensorInfoWritingStage:
        OnSensorInfoWritingStage(stage, event, result);
        break;
    case MmConfigWritingStage:
        OnMmConfigWritingStage(stage, event, result);
        break;
    case TemperatureCheckStage:
        OnTemperatureCheckStage(stage, event, result);
        break;
    case SourceSignalsCheckStage:
    case FilteredSignalsCheckStage:
    case AmpRegulatorStaticCheckStage:
    case AmpRegulatorDynamicCheckStage:
    case PhaseRegulatorCheckStage:
        OnCheckStage(stage, event, result);
        break;
    case ResultsSavingStage:
        OnResultsSavingStage(stage, event, result);
        break;
    default:
        throw AssertionFailure("false", kWizardFormSource, 520);
    }
    // Comes after the handler, so one that throws leaves the stage unmarked.
    if (event.GetCode() == TWizardEvent::StageLeftByNext)
        stage->GetStatus().done = true;
}

// Runs a check stage anew; for other stages, or with no wizard, it does nothing. The done mark has
// to be cleared before the restart, since OnStageEvent ignores entry into a stage that is done.
void TMmConfigWizardFrm::RefreshStage()
{
    TWizardStage* stage = wizard != nullptr ? wizard->GetCurrentStage() : nullptr;
    if (stage == nullptr || !IsCheckStage(stage->GetId()))
        return;
    // The earlier visual answer no longer counts; MarkVisualCheck enables Next again.
    stage->GetButtonsState().nextEnabled = false;
    stage->GetStatus().done = false;
    wizard->RestartCurrentStage();
    ShowStage(wizard->GetCurrentStage());
}

// Gives null for a control that is on no check page; the caller then leaves the explanations
// alone.
TCheckStagePage* TMmConfigWizardFrm::CheckPageOf(TObject* control)
{
    for (TCheckStagePage& page : CheckPages) {
        if (control == page.effects || control == page.noEffects)
            return &page;
    }
    return nullptr;
}

void TMmConfigWizardFrm::EffectsRadioBtnOnClickHandler(TObject* sender) { MarkVisualCheck(sender, true); }

void TMmConfigWizardFrm::NoEffectsRadioBtnOnClickHandler(TObject* sender) { MarkVisualCheck(sender, false); }

void TMmConfigWizardFrm::MarkVisualCheck(TObject* button, bool effects)
{
    // Only a reported effect needs its explanation; either answer lets the stage go on.
    if (TCheckStagePage* page = CheckPageOf(button))
        page->explanation->SetEnabled(effects);
    if (TWizardStage* stage = wizard ? wizard->GetCurrentStage() : nullptr) {
        // Stored in the stage and not just on the button, so a later ShowStage does not undo it.
        stage->GetButtonsState().nextEnabled = true;
        ApplyButtonsState(stage);
    }
}

// Switches the locked fields and grid editing together, then calls the configuration's change
// handler by hand, without a sender. engineerMode is set before that call, so whatever runs from
// it sees the new mode.
void TMmConfigWizardFrm::SetEngineerMode(bool on)
{
    for (TControl* control : std::initializer_list<TControl*>{cbbExMark, edtDn, edtFlow, edtMaxTemp, edtMinTemp,
                                                               edtPresMax, cbbFilter})
        control->SetEnabled(on);
    engineerMode = on;
    strngrdMmParams->SetEditing(on);
    strngrdFilters->SetEditing(on);
    cbbConfigurationChange(nullptr);
}

void TMmConfigWizardFrm::EnableEngineerModeSwitch(const tFunctionsVersions* deviceVersions, bool enable)
{
    // With enable false the versions are not read at all, because && stops at the first operand;
    // with enable true the pointer must be valid.
    chkEngineerMode->SetEnabled(enable && !IsOldMmBoard(*deviceVersions));
}

void TMmConfigWizardFrm::chkEngineerModeClick(TObject*)
{
    // Has to come first: it sets engineerMode, which both Arrange calls read.
    SetEngineerMode(chkEngineerMode->Checked());
    grpProfile->SetVisible(chkEngineerMode->Checked());
    ArrangeResultsPage(8, 7);
    ArrangeSensorSelectionPage(20, 15);
}

// Does not look at visibility, so a hidden control still takes up room. That is why the profile
// box goes last in ordinary mode, where it leaves no hole.
void TMmConfigWizardFrm::ArrangeResultsPage(int top, int gap)
{
    const std::vector<TControl*> order =
        engineerMode ? std::vector<TControl*>{grpProfile, grpPathToExportDirectory, chkSaveToArchive}
                     : std::vector<TControl*>{grpPathToExportDirectory, chkSaveToArchive, grpProfile};
    for (TControl* control : order) {
        control->SetBounds(control->Left(), top, control->Width(), control->Height());
        top += control->Height() + gap;
    }
}

// Stacks the rows from top, changing only the vertical positions. The step down follows the
// control's height, so the two-row memo pushes later rows further.
void TMmConfigWizardFrm::ArrangeSensorSelectionPage(int top, int gap)
{
    struct Pair {
        QWidget* control;
        TControl* label;
    };
    std::vector<Pair> stack = {{cbbManufacturer, lblManufacturer},
                               {cbbTypesize, lblTypesize},
                               {cbbConfiguration, lblConfiguration},
                               {redtConfigurationCommentary, lblConfigurationCommentary}};
    // Between commentary and serial number; without engineer mode the pair is left out of the
    // stack and hidden below.
    if (engineerMode)
        stack.push_back({cbbModification, lblModification});
    stack.push_back({edtSerialNumber, lblSerialNumber});
    // The two radio buttons sit in one box, which takes the place of the second.
    stack.push_back({rbSensorNotFilled->parentWidget(), lblIsSensorFilled});
    for (const Pair& pair : stack) {
        pair.control->move(pair.control->x(), top);
        pair.label->SetBounds(pair.label->Left(), top, pair.label->Width(), pair.label->Height());
        top += pair.control->height() + gap;
    }
    cbbModification->SetVisible(engineerMode);
    lblModification->SetVisible(engineerMode);
}
