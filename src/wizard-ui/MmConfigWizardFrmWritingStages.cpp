// Stages 1 and 2: the sensor information goes to the processor module, the
// configuration to the measuring module, which then restarts with it.
#include "MeasureModuleWizard/ConfigurationDatabases.h"
#include "MeasureModuleWizard/MmConfiguredParams.h"
#include "MeasureModuleWizard/PmConfiguredParams.h"
#include "MeasureModuleWizard/ValueText.h"
#include "device/ParametersStorage.h"
#include "lib/Assert.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "wizard-ui/MmConfigWizardFrm.h"
#include "wizard-ui/RecordGridViews.h"
#include "wizard-ui/WizardViewHelpers.h"

namespace {
constexpr int kWritingStatus = 10140;
constexpr int kRestartingStatus = 10145;
constexpr int kUnfilledCaption = 10068;
constexpr int kUnfilledText = 10069;
constexpr int kPmWriteCaption = 10070;
constexpr int kPmWriteText = 10071;
constexpr int kMmWriteCaption = 10072;
constexpr int kMmWriteText = 10073;
constexpr int kRestartCaption = 10074;
constexpr int kRestartText = 10075;
// Time for the restarted measuring module before the wizard goes on; the status stays up
// meanwhile.
constexpr unsigned kRestartSettlingMs = 5000;
constexpr const char* kFloatMask = "0.000";

bool AskRetry(int caption, int text)
{
    return Dialogs().MessageBox(LoadStdString(text), LoadStdString(caption), MB_YESNO | MB_ICONERROR) == IDYES;
}
} // namespace

// Next first takes the edits into the record and then writes the record to the device. Entering
// needs no work, because PrepareSensorInfoStage filled the edits when the sensor selection was
// left.
void TMmConfigWizardFrm::OnSensorInfoWritingStage(TWizardStage*, TWizardEvent event, bool* result)
{
    switch (event.GetCode()) {
    case TWizardEvent::StageEntered:
    case TWizardEvent::WizardExit:
        return;
    case TWizardEvent::StageLeftByBack:
        // Undoes the lock set when the sensor selection was left, so the mode can be changed there
        // again.
        EnableEngineerModeSwitch(versions, true);
        return;
    case TWizardEvent::StageLeftByNext:
        break;
    default:
        throw AssertionFailure("false", kWizardFormSource, 1380);
    }
    // Refused input stops here, before the device is touched.
    if (!ReadPmParamsFromEdits(PmRecord())) {
        *result = false;
        return;
    }
    for (;;) {
        ShowStatus(LoadStdString(kWritingStatus));
        const bool written = WritePmParamsToDevice();
        HideStatus();
        *result = written;
        // Giving up leaves *result false, the outcome of the last attempt.
        if (written || !AskRetry(kPmWriteCaption, kPmWriteText))
            return;
    }
}

// If there is no record, or the chosen row cannot be read, the edits keep what they show.
void TMmConfigWizardFrm::PrepareSensorInfoStage(tPmConfiguredParams* record)
{
    if (record != nullptr && record->ReadFromRecord(selectedPmConfig))
        ShowPmParams(record);
}

void TMmConfigWizardFrm::ShowPmParams(tPmConfiguredParams* record)
{
    edtDn->SetText(std::to_string(record->SensorDiameter.value));
    edtFlow->SetText(ToMaskedString(kFloatMask, record->SensorMaxQm_t_h.value));
    edtMinTemp->SetText(ToMaskedString(kFloatMask, record->SensorTmin.value));
    edtMaxTemp->SetText(ToMaskedString(kFloatMask, record->SensorTmax.value));
    edtPresMax->SetText(ToMaskedString(kFloatMask, record->MaxPressure.value));
    const int type = record->SensorType.value;
    // A type beyond the list is shown as no choice: with three entries, type 3 gives -1.
    // ReadPmParamsFromEdits then asks for a marking before anything is written.
    cbbExMark->SetItemIndex(type < cbbExMark->ItemCount() ? type : -1);
}

// Checks the marking, then parses the five numbers, and copies the record to pmStorage after all
// of them were accepted.
bool TMmConfigWizardFrm::ReadPmParamsFromEdits(tPmConfiguredParams* record)
{
    if (record == nullptr)
        return false;
    // A marking that is not chosen would go to the device as 65535.
    if (cbbExMark->ItemIndex() < 0) {
        Dialogs().MessageBox(LoadStdString(kUnfilledText), LoadStdString(kUnfilledCaption), MB_OK | MB_ICONSTOP);
        return false;
    }
    // All or nothing: a text that is no number is refused with its reason and
    // the record keeps every value it had, so no garbage reaches the device.
    const std::vector<std::pair<NumberRef, TEdit*>> edits = {{&record->SensorDiameter, edtDn},
                                                             {&record->SensorMaxQm_t_h, edtFlow},
                                                             {&record->SensorTmin, edtMinTemp},
                                                             {&record->SensorTmax, edtMaxTemp},
                                                             {&record->MaxPressure, edtPresMax}};
    std::vector<NumberRef> values;
    for (const auto& edit : edits)
        values.push_back(edit.first);
    // Taken before the first number is parsed, since ReadNumber stores into the record as it goes.
    // If the third text is refused, the two values already replaced are put back.
    const NumberSnapshot before = TakeSnapshot(values);
    for (const auto& [value, edit] : edits) {
        if (!ReadNumber(value, edit->Text())) {
            RestoreSnapshot(values, before);
            return false;
        }
    }
    // The type is not part of the snapshot, so it is set after the last point where the input can
    // be refused.
    record->SensorType.value = static_cast<unsigned short>(cbbExMark->ItemIndex());
    record->WriteToStorage(pmStorage.get());
    return true;
}

// Builds a new store from the description and fills it from the record, which
// ReadPmParamsFromEdits must have updated first.
bool TMmConfigWizardFrm::WritePmParamsToDevice()
{
    TParametersStorage store(pmDescription);
    PmRecord()->WriteToStorage(&store);
    return communicator->WriteEntireStorage(ProcessorModule, &store);
}

// Entering fills the filter list around the filter chosen earlier. Next takes the record, writes
// it to the measuring module and restarts the module.
void TMmConfigWizardFrm::OnMmConfigWritingStage(TWizardStage*, TWizardEvent event, bool* result)
{
    switch (event.GetCode()) {
    case TWizardEvent::StageEntered: {
        // Must come before FillFilters, which appends and counts list positions from 0.
        ClearFilters();
        std::set<std::string> ids;
        filtersTable.GetFieldValues(FilterIdField, &ids);
        // Selecting the entry for selectedFilter also runs cbbFilterChange, which loads the record
        // and the grids from the databases again.
        FillFilters(&selectedFilter, ids);
        SpreadGridColumns(strngrdMmParams);
        SpreadGridColumns(strngrdFilters);
        return;
    }
    case TWizardEvent::StageLeftByBack:
    case TWizardEvent::WizardExit:
        return;
    case TWizardEvent::StageLeftByNext:
        break;
    default:
        throw AssertionFailure("false", kWizardFormSource, 1529);
    }
    if (!StoreMmConfiguration(MmRecord())) {
        *result = false;
        return;
    }
    // One loop serves both steps, so a retry after a failed restart writes the whole configuration
    // again before the next reset.
    for (;;) {
        ShowStatus(LoadStdString(kWritingStatus));
        if (!WriteMmConfigurationToDevice()) {
            HideStatus();
            *result = false;
            if (AskRetry(kMmWriteCaption, kMmWriteText))
                continue;
            return;
        }
        // The full write has replaced the trial configuration, so the mark goes even if the
        // restart below fails.
        trialConfigurationLeft = false;
        HideStatus();
        *result = true;
        ShowStatus(LoadStdString(kRestartingStatus));
        if (!communicator->ResetDsp()) {
            HideStatus();
            *result = false;
            if (AskRetry(kRestartCaption, kRestartText))
                continue;
            return;
        }
        *result = true;
        WaitMs(kRestartSettlingMs);
        HideStatus();
        return;
    }
}

// Relies on mmConfigWithFilter, set by the search or by cbbModificationChange. A missing record or
// a refused row leaves the grids as they were.
void TMmConfigWizardFrm::PrepareMmConfigStage(tMmConfiguredParams* record)
{
    if (record != nullptr && record->ReadFromRecord(mmConfigWithFilter))
        record->ShowInGrid(mmParamsView_.get(), filtersView_.get());
}

// The grids are read back in engineer mode only; otherwise the record goes on as
// PrepareMmConfigStage and the filter selection left it. The copy in mmStorage keeps the wizard's
// own store in step.
bool TMmConfigWizardFrm::StoreMmConfiguration(tMmConfiguredParams* record)
{
    // A refused cell is told by the record and keeps the stage: nothing half-read goes to the module.
    if (engineerMode && !record->ReadFromGrid(mmParamsView_.get(), filtersView_.get(), filterChoice_.get()))
        return false;
    record->WriteToStorage(mmStorage.get());
    return true;
}

// Writes without restarting; the stage handler does the reset separately, so that each failure
// gets its own message.
bool TMmConfigWizardFrm::WriteMmConfigurationToDevice()
{
    TParametersStorage store(dspDescription);
    MmRecord()->WriteToStorage(&store);
    return communicator->WriteEntireStorage(MeasuringModule, &store);
}

// Joins the chosen configuration with the picked filter and shows the result, which replaces
// values edited in the grids before. The choice lives in the record alone: selectedFilter and
// mmConfigWithFilter keep the earlier filter.
void TMmConfigWizardFrm::cbbFilterChange(TObject*)
{
    TGridContainer filters = filtersTable;
    if (!SelectRowsByFilterId(filters, cbbFilter->Text()))
        return;
    tMmConfiguredParams* record = MmRecord();
    if (record->ReadFromRecord(JoinRecords(selectedMmConfig, filters.GetRecord(0))))
        record->ShowInGrid(mmParamsView_.get(), filtersView_.get());
}
