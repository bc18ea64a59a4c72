// Stages 3 to 9. Their pages and navigation stand; recording, analysing and
// judging the signals (stages 3 to 8) and saving the results (stage 9) plug
// in here, at these two handlers, and nowhere else.
#include "lib/Assert.h"
#include "wizard-ui/MmConfigWizardFrm.h"

namespace {
constexpr const char* kSource = "MeasuringModuleConfigWizard";
} // namespace

void TMmConfigWizardFrm::OnCheckStage(TWizardStage* stage, TWizardEvent event, bool*)
{
    switch (event.GetCode()) {
    case TWizardEvent::StageEntered: {
        // A fresh run of the stage asks the operator's judgement again.
        TCheckStagePage& page = CheckPages[stage->GetId() - SourceSignalsCheckStage];
        UncheckButtons(page.effects, page.noEffects);
        page.explanation->SetEnabled(false);
        return;
    }
    case TWizardEvent::StageLeftByNext:
    case TWizardEvent::StageLeftByBack:
    case TWizardEvent::WizardExit:
        return;
    default:
        throw AssertionFailure("false", kSource, 1700);
    }
}

void TMmConfigWizardFrm::OnResultsSavingStage(TWizardStage*, TWizardEvent event, bool*)
{
    switch (event.GetCode()) {
    case TWizardEvent::StageLeftByNext:
        // "Готово" ends the wizard; nothing is asked.
        confirmClose = false;
        Close();
        return;
    case TWizardEvent::StageEntered:
    case TWizardEvent::StageLeftByBack:
    case TWizardEvent::WizardExit:
        return;
    default:
        throw AssertionFailure("false", kSource, 2600);
    }
}
