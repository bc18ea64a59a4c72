// Stage 5: the temperature sensor. The processor module's temperature
// damping would smooth away the noise the check judges, so it is switched off
// for twenty polls of the temperature and the converter's status, and put back.
#include "MeasureModuleWizard/MmWizardAnalyzersSet.h"
#include "device/ParametersStorage.h"
#include "lib/Assert.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "wizard-ui/MmConfigWizardFrm.h"

namespace {
constexpr int kReadingStatus = 10141;
constexpr int kConfiguringStatus = 10144;
constexpr int kDampingReadCaption = 10050, kDampingReadText = 10051;
constexpr int kDampingWriteCaption = 10052, kDampingWriteText = 10053;
constexpr int kPollCaption = 10054, kPollText = 10055;

constexpr const char* kDamping = "TempDamping";
constexpr const char* kTemperature = "FluidTemperature";
constexpr const char* kAdcStatus = "Bf_StatusADC";
// Twenty polls with a 500 ms pause after each take at least ten seconds.
constexpr int kPolls = 20;
constexpr unsigned kPollPauseMs = 500;

// Yes means another try; any other answer counts as giving up.
bool AskRetry(int caption, int text)
{
    return Dialogs().MessageBox(LoadStdString(text), LoadStdString(caption), MB_YESNO | MB_ICONERROR) == IDYES;
}
} // namespace

// The measurement runs on entering the stage, and Next hands over to ProceedCheck. The order
// matters: damping off, polling, signals stored, damping back, results shown.
void TMmConfigWizardFrm::OnTemperatureCheckStage(TWizardStage*, TWizardEvent event, bool* result)
{
    switch (event.GetCode()) {
    case TWizardEvent::StageEntered: break;
    case TWizardEvent::StageLeftByBack: wizard->GetCurrentStage()->GetButtonsState().nextEnabled = false; return;
    case TWizardEvent::StageLeftByNext: ProceedCheck(TemperatureCheckStage, result); return;
    case TWizardEvent::WizardExit: return;
    default: throw AssertionFailure("false", kWizardFormSource, 1800);
    }
    if (!BeginCheckStage(TemperatureCheckStage))
        return;
    float damping = 0.0f;
    // Receives the module's own damping, which RestoreDamping needs after the polling.
    if (!SwitchDampingOff(damping))
        return;

    NamedSignal temperature("Temperature"), status("ADC status");
    ShowStatus(LoadStdString(kReadingStatus));
    for (int poll = 0; poll < kPolls; ++poll) {
        // Both reads are made before either result is tested, and a sample pair is stored only
        // when both succeeded, so the two series keep equal length.
        const bool readTemperature = communicator->ReadParam(ProcessorModule, kTemperature, pmStorage.get());
        const bool readStatus = communicator->ReadParam(ProcessorModule, kAdcStatus, pmStorage.get());
        if (!readTemperature || !readStatus) {
            // ShowStatus disabled the window, so the status is taken down before the question is
            // asked.
            HideStatus();
            if (AskRetry(kPollCaption, kPollText)) {
                // One unbroken series: what was polled before the failure goes.
                temperature.samples.clear();
                status.samples.clear();
                // The loop's increment brings it back to 0. After a failure at poll 7 the seven
                // samples are gone and twenty new polls follow.
                poll = -1;
                ShowStatus(LoadStdString(kReadingStatus));
                continue;
            }
            // Leaves the loop, not the method: the samples so far, perhaps none, are stored and
            // the damping still gets restored.
            break;
        }
        temperature.samples.push_back(pmStorage->GetValue(kTemperature).AsFloat());
        status.samples.push_back(static_cast<double>(pmStorage->GetValue(kAdcStatus).AsUInt()));
        WaitMs(kPollPauseMs);
    }
    analyzers->GetAnalyzer(TemperatureCheckStage)->SetSignals({temperature.samples, status.samples});
    // A repeated visit would otherwise add its signals to those of the earlier one.
    signalsRepository.ClearStageSignals(TemperatureCheckStage);
    signalsRepository.AddStageSignal(TemperatureCheckStage, temperature);
    signalsRepository.AddStageSignal(TemperatureCheckStage, status);
    HideStatus();
    // When the operator gives up on restoring, no results are shown and dampingLeftOff stays set.
    if (!RestoreDamping(damping))
        return;
    // The status signal was given to the analyzer and the repository, but it is not among the
    // signals passed for display.
    ShowCheckResults(TemperatureCheckStage, {temperature}, true, 0);
}

// Returns true once the module runs without damping. A damping that is already 0 needs no write
// and leaves the flag alone. Each retry begins with a new read, so the value handed back is the
// one last read from the module.
bool TMmConfigWizardFrm::SwitchDampingOff(float& damping)
{
    for (;;) {
        ShowStatus(LoadStdString(kConfiguringStatus));
        if (!communicator->ReadParam(ProcessorModule, kDamping, pmStorage.get())) {
            HideStatus();
            if (AskRetry(kDampingReadCaption, kDampingReadText))
                continue;
            return false;
        }
        damping = pmStorage->GetValue(kDamping).AsFloat();
        if (damping == 0.0f) {
            HideStatus();
            return true;
        }
        pmStorage->SetFloatValue(kDamping, 0.0f);
        const bool written = communicator->WriteParam(ProcessorModule, kDamping, pmStorage.get());
        HideStatus();
        if (written) {
            // Records that the module differs from its own setting until RestoreDamping succeeds.
            dampingLeftOff = true;
            return true;
        }
        // The store says 0 while the module keeps its damping: put the store right.
        pmStorage->SetFloatValue(kDamping, damping);
        if (!AskRetry(kDampingWriteCaption, kDampingWriteText))
            return false;
    }
}

// Zero means that SwitchDampingOff changed nothing, so there is nothing to write.
bool TMmConfigWizardFrm::RestoreDamping(float damping)
{
    if (damping == 0.0f)
        return true;
    for (;;) {
        ShowStatus(LoadStdString(kConfiguringStatus));
        // The store still holds the 0 written by SwitchDampingOff, and WriteParam takes its value
        // from there.
        pmStorage->SetFloatValue(kDamping, damping);
        const bool written = communicator->WriteParam(ProcessorModule, kDamping, pmStorage.get());
        HideStatus();
        if (written) {
            dampingLeftOff = false;
            return true;
        }
        if (!AskRetry(kDampingWriteCaption, kDampingWriteText))
            return false;
    }
}
