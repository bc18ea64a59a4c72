// Stage 0: the operator names the sensor from the databases; outside engineer
// mode Next has the configuration found by driving the sensor with a trial
// configuration and measuring its frequency.
#include <cmath>

#include "MeasureModuleWizard/ConfigurationDatabases.h"
#include "MeasureModuleWizard/ConfigurationSearch.h"
#include "MeasureModuleWizard/MmConfiguredParams.h"
#include "MeasureModuleWizard/PmConfiguredParams.h"
#include "MeasureModuleWizard/SensorData.h"
#include "MeasureModuleWizard/SensorTestConditions.h"
#include "device/ParametersStorage.h"
#include "lib/Assert.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "wizard-ui/MmConfigWizardFrm.h"

namespace {
constexpr int kFormatCaption = 10066;
constexpr int kFormatText = 10067;
constexpr int kUnfilledCaption = 10068;
constexpr int kUnfilledText = 10069;
constexpr int kFilterMissingCaption = 10096;
constexpr int kFilterMissingText = 10097;
constexpr int kSearchingStatus = 10146;

// Counted from the accepted reset in WriteTrialParameters to the first frequency reading, so the
// restarted module has time to run with the trial configuration.
constexpr unsigned kSettlingMs = 6000;
constexpr int kFrequencyReadings = 10;
constexpr unsigned kReadingPauseMs = 50;

// Takes the caption first, while MessageBox wants the text first, so the two ids change places
// here.
void ShowError(int caption, int text)
{
    Dialogs().MessageBox(LoadStdString(text), LoadStdString(caption), MB_OK | MB_ICONSTOP);
}

// The set sorts the values and keeps one of each: ten rows of one manufacturer give a single list
// entry.
std::set<std::string> ColumnValues(const TGridContainer& table, int column)
{
    std::set<std::string> values;
    table.GetFieldValues(column, &values);
    return values;
}
} // namespace

// Works on Next alone, apart from the reset on entry. Success leaves *result as the caller passed
// it and failures set it to false, so it has to be true on the way in.
void TMmConfigWizardFrm::OnSensorSelectionStage(TWizardStage*, TWizardEvent event, bool* result)
{
    switch (event.GetCode()) {
    case TWizardEvent::StageEntered:
        // With neither button checked, AreSensorFieldsFilled refuses Next until the operator
        // states whether the sensor is filled.
        UncheckButtons(rbSensorFilled, rbSensorNotFilled);
        ResetSensorSelection();
        return;
    case TWizardEvent::StageLeftByBack:
    case TWizardEvent::WizardExit:
        return;
    case TWizardEvent::StageLeftByNext:
        break;
    default:
        throw AssertionFailure("false", kWizardFormSource, 1169);
    }
    tSensorData* sensor = SensorRecord();
    if (!AreSensorFieldsFilled()) {
        ShowError(kUnfilledCaption, kUnfilledText);
        *result = false;
        return;
    }
    // Stored before the serial number is judged. A refusal below leaves these bits set, which does
    // no harm: the next attempt derives them again from the buttons.
    StoreTestConditions(&testConditions);
    if (!StoreSerialNumber(sensor)) {
        ShowError(kFormatCaption, kFormatText);
        *result = false;
        return;
    }
    // In engineer mode the rows were already chosen through cbbModificationChange. Otherwise the
    // search fills selectedMmConfig, selectedFilter and mmConfigWithFilter, which the preparation
    // below depends on.
    if (!engineerMode) {
        ShowStatus(LoadStdString(kSearchingStatus));
        if (!SearchConfiguration(sensor, &mmConfigsTable, &filtersTable))
            *result = false;
        HideStatus();
    }
    if (!*result)
        return;
    // The mode decides how the configuration was chosen, so it is locked from here on; going back
    // from the sensor information stage unlocks it.
    EnableEngineerModeSwitch(versions, false);
    PrepareSensorInfoStage(PmRecord());
    // Has to follow the search: WriteTrialParameters loaded the trial values into this same
    // record, and this call replaces them with the chosen configuration.
    PrepareMmConfigStage(MmRecord());
}

// First link of a chain: each list is filled from the rows that match the lists above it. The
// selection narrows a copy, so the full table stays available for the next change. With no match
// the lower lists stay empty and the sensor record keeps its old manufacturer.
void TMmConfigWizardFrm::cbbManufacturerChange(TObject*)
{
    ClearTypesizes();
    ClearConfigurations();
    TGridContainer rows = pmConfigsTable;
    if (!SelectRowsByManufacturer(rows, cbbManufacturer->Text()))
        return;
    FillTypesizes(ColumnValues(rows, PmTypesize));
    // Leaves the new list without a pick and runs its change handler, so that what depends on it
    // is brought in line as well.
    SelectNoneAndNotify(cbbTypesize);
    SensorRecord()->manufacturer.value = cbbManufacturer->Text();
}

void TMmConfigWizardFrm::cbbTypesizeChange(TObject*)
{
    ClearConfigurations();
    TGridContainer rows = pmConfigsTable;
    if (!SelectRowsByManufacturer(rows, cbbManufacturer->Text()) || !SelectRowsByTypesize(rows, cbbTypesize->Text()))
        return;
    FillConfigurations(ColumnValues(rows, PmConfiguration));
    SelectNoneAndNotify(cbbConfiguration);
    SensorRecord()->typesize.value = cbbTypesize->Text();
}

// Needs a match in both databases: the processor module's rows give the description and
// selectedPmConfig, the measuring module's rows give the modifications. The sensor record takes
// the configuration and description after both have matched.
void TMmConfigWizardFrm::cbbConfigurationChange(TObject*)
{
    ClearModifications();
    redtConfigurationCommentary->ClearLines();
    if (configurators == nullptr)
        return;
    const std::string manufacturer = cbbManufacturer->Text();
    const std::string typesize = cbbTypesize->Text();
    const std::string configuration = cbbConfiguration->Text();
    TGridContainer pmRows = pmConfigsTable;
    if (!SelectRowsByManufacturer(pmRows, manufacturer) || !SelectRowsByTypesize(pmRows, typesize) ||
        !SelectRowsByConfiguration(pmRows, configuration))
        return;
    // Where several rows fit, the first one is used.
    selectedPmConfig = pmRows.GetRecord(0);
    // A row may be too short to hold a description; the count is checked before the field is read.
    const std::string description =
        selectedPmConfig.GetFieldsCount() > PmDescription ? selectedPmConfig.GetField(PmDescription) : std::string();
    redtConfigurationCommentary->SetLines({description});
    TGridContainer mmRows = mmConfigsTable;
    if (!SelectRowsByManufacturer(mmRows, manufacturer) || !SelectRowsByTypesize(mmRows, typesize) ||
        !SelectRowsByConfiguration(mmRows, configuration))
        return;
    // Outside engineer mode the modification is not asked for, because the measured frequency
    // decides it.
    if (engineerMode) {
        FillModifications(ColumnValues(mmRows, MmModification));
        SelectNoneAndNotify(cbbModification);
    }
    SensorRecord()->configuration.value = configuration;
    SensorRecord()->description.value = description;
}

// Turns the picks into the three members the later stages use: the configuration row, its filter
// row and the two joined. The modification narrows the rows when its list is visible and has a
// pick; otherwise the first row of the configuration stands.
void TMmConfigWizardFrm::cbbModificationChange(TObject*)
{
    TGridContainer rows = mmConfigsTable;
    if (!SelectRowsByManufacturer(rows, cbbManufacturer->Text()) || !SelectRowsByTypesize(rows, cbbTypesize->Text()) ||
        !SelectRowsByConfiguration(rows, cbbConfiguration->Text()))
        return;
    if (cbbModification->Visible() && cbbModification->ItemIndex() >= 0 &&
        !SelectRowsByModification(rows, cbbModification->Text()))
        return;
    selectedMmConfig = rows.GetRecord(0);
    TGridContainer filters = filtersTable;
    const std::string filterId =
        selectedMmConfig.GetFieldsCount() > MmFilterId ? selectedMmConfig.GetField(MmFilterId) : std::string();
    if (SelectRowsByFilterId(filters, filterId)) {
        selectedFilter = filters.GetRecord(0);
        mmConfigWithFilter = JoinRecords(selectedMmConfig, selectedFilter);
        // Both the wizard and its current stage may be absent when the handler runs, hence the
        // double check.
        if (TWizardStage* stage = wizard ? wizard->GetCurrentStage() : nullptr)
            stage->GetButtonsState().nextEnabled = true;
        // The row in use names the modification, also while the list is hidden
        // or has no pick yet (the old module's engineer mode): never an empty text.
        SensorRecord()->modification.value = selectedMmConfig.GetFieldsCount() > MmModification
                                                 ? selectedMmConfig.GetField(MmModification)
                                                 : std::string();
        return;
    }
    // Without its filter row the configuration cannot be joined. Dropping the pick makes
    // AreSensorFieldsFilled refuse Next while the list is visible.
    cbbModification->SetItemIndex(-1);
    ShowError(kFilterMissingCaption, kFilterMissingText);
}

// A hidden modification list does not count. A serial number of blanks passes here and is refused
// by StoreSerialNumber, with the format message instead of the unfilled one.
bool TMmConfigWizardFrm::AreSensorFieldsFilled()
{
    return cbbManufacturer->ItemIndex() >= 0 && cbbTypesize->ItemIndex() >= 0 && cbbConfiguration->ItemIndex() >= 0 &&
           (!cbbModification->Visible() || cbbModification->ItemIndex() >= 0) && !edtSerialNumber->Text().empty() &&
           (rbSensorFilled->Checked() || rbSensorNotFilled->Checked());
}

// Changes two bits and keeps the others. With neither radio button checked the water bit keeps its
// earlier value, while the engineer bit is set or cleared on every call.
void TMmConfigWizardFrm::StoreTestConditions(unsigned char* conditions)
{
    unsigned value = *conditions;
    if (rbSensorFilled->Checked())
        value |= unsigned{kConditionFilledWithWater};
    if (rbSensorNotFilled->Checked())
        value &= ~unsigned{kConditionFilledWithWater};
    value = engineerMode ? (value | unsigned{kConditionEngineerMode}) : (value & ~unsigned{kConditionEngineerMode});
    *conditions = static_cast<unsigned char>(value);
}

// Cuts spaces and control characters (codes up to 32) from both ends. Two spaces, A12 and one
// space give first = 2 and last = 5, so three characters from position 2 are stored: A12. If
// nothing is left, the sensor record is not touched.
bool TMmConfigWizardFrm::StoreSerialNumber(tSensorData* sensor)
{
    const std::string text = edtSerialNumber->Text();
    std::size_t first = 0;
    std::size_t last = text.size();
    // Without the cast, bytes above 127 would be negative where char is signed, and letters
    // outside ASCII would be cut as blanks.
    while (first < last && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    if (first == last)
        return false;
    sensor->serialNumber.value = text.substr(first, last - first);
    return true;
}

// Each step needs the one before it, and the first failure sets the code that is reported at the
// end. The databases are copied, so narrowing the candidates leaves the full tables for another
// attempt.
bool TMmConfigWizardFrm::SearchConfiguration(tSensorData* sensor, TGridContainer* mmConfigs, TGridContainer* filters)
{
    int code = SearchFound;
    TGridContainer candidates = *mmConfigs;
    TGridContainer candidateFilters = *filters;
    if (const int lookup = FindMmConfigCandidates(*sensor, candidates); lookup != LookupFound) {
        // Tells the reason for the failed lookup; the general message for SearchSensorMissing
        // follows it below.
        ShowConfigSearchError(lookup);
        code = SearchSensorMissing;
    } else if (!CollectCandidateFilters(candidates, candidateFilters)) {
        code = SearchFilterMissing;
    } else if (!WriteTrialParameters(MakeTrialRecord(candidates, PickTrialFilter(candidateFilters)))) {
        code = SearchTrialWriteFailed;
    } else {
        WaitMs(kSettlingMs);
        const double frequency = MeasureSensorFrequency();
        // NaN compares unequal to everything, so the test against zero alone would let it through
        // to the selection.
        if (frequency == 0.0 || std::isnan(frequency))
            code = SearchFrequencyFailed;
        else if (SelectConfigurationByFrequency(sensor, candidates, candidateFilters, static_cast<float>(frequency)))
            return true;
        else
            code = SearchNoFilterForFrequency;
    }
    ShowSensorCheckError(code);
    return false;
}

// Loads the trial into the wizard's shared record, so that record holds trial values until a later
// stage prepares it again.
bool TMmConfigWizardFrm::WriteTrialParameters(const TGridRecord& trial)
{
    if (trial.GetFieldsCount() == 0)
        return false;
    tMmConfiguredParams* record = MmRecord();
    if (!record->ReadFromRecord(trial))
        return false;
    TParametersStorage store(dspDescription);
    record->WriteToStorage(&store);
    // Set before the write, because a write that fails halfway may already have changed the
    // module. Writing the final configuration in full clears it.
    trialConfigurationLeft = true;
    // The module is restarted only after a complete write.
    return communicator->WriteEntireStorage(MeasuringModule, &store) && communicator->ResetDsp();
}

// Makes ten attempts and skips failed reads, so the list can hold from none to ten values. The
// pause follows failed reads too, which adds at least 500 ms in all.
double TMmConfigWizardFrm::MeasureSensorFrequency()
{
    std::vector<double> readings;
    for (int i = 0; i < kFrequencyReadings; ++i) {
        if (communicator->ReadParam(ProcessorModule, "Frequency", pmStorage.get()))
            readings.push_back(pmStorage->GetValue("Frequency").AsFloat());
        WaitMs(kReadingPauseMs);
    }
    return FrequencyFromReadings(readings);
}

// The search's counterpart of cbbModificationChange: it sets the same three members and the
// sensor's modification. Without a choice it changes none of them.
bool TMmConfigWizardFrm::SelectConfigurationByFrequency(tSensorData* sensor, const TGridContainer& candidates,
                                                        const TGridContainer& candidateFilters, float frequency)
{
    const auto choice = SelectConfigurationForFrequency(candidates, candidateFilters, filtersTable, frequency);
    if (!choice)
        return false;
    selectedFilter = choice->filter;
    selectedMmConfig = choice->mmConfig;
    mmConfigWithFilter = choice->mmConfigWithFilter;
    sensor->modification.value =
        selectedMmConfig.GetFieldsCount() > MmModification ? selectedMmConfig.GetField(MmModification) : std::string();
    return true;
}
