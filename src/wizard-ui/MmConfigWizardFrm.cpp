/*
 * Sets up, opens and closes the wizard window and does device operations its stages share. Init
 * must succeed first: it builds the storages and the communicator, then loads the settings and the
 * tables those settings point to. FormShow starts a fresh run on that data and connects it to the
 * form through stageWatcher. On closing, closeEvent asks FormCloseQuery, and on consent FormClose
 * writes the default telemetry codes and frees the data, after which the window needs another Init
 * before it can run again.
 */
#include "wizard-ui/MmConfigWizardFrm.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <filesystem>

#include "MeasureModuleWizard/ConfigurationDatabases.h"
#include "MeasureModuleWizard/MmConfiguredParams.h"
#include "MeasureModuleWizard/MmWizardAnalyzersSet.h"
#include "MeasureModuleWizard/MmWizardConfiguratorsDataSet.h"
#include "MeasureModuleWizard/MmWizardSettings.h"
#include "MeasureModuleWizard/PmConfiguredParams.h"
#include "MeasureModuleWizard/SensorData.h"
#include "device/ParametersStorage.h"
#include "lib/Journal.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/vcl/ExceptionDialog.h"
#include "wizard-ui/RecordGridViews.h"

namespace {
constexpr int kCloseCaption = 10064;
constexpr int kCloseText = 10065;
constexpr int kTrialLeftText = 10189;
constexpr int kSetPointLeftText = 10191;
constexpr int kDampingLeftText = 10192;
constexpr int kIdentifiersCaption = 10076;
constexpr int kIdentifiersText = 10077;
constexpr int kDatabaseCaption = 10090;
constexpr int kDatabaseText = 10091;
constexpr int kDatabaseFolderTitle = 10099;
constexpr int kSettingsNotSavedText = 10257;
constexpr int kSettingsCaption = 10250;
constexpr int kLauncherCaption = 10185;
constexpr int kNoDeviceText = 10193;

// This array and the defaults below go by buffer index 0 to 3: index 2 is TelemetryB3Config, with
// code 10 by default.
constexpr const char* kTelemetryNames[] = {"TelemetryB1Config", "TelemetryB2Config", "TelemetryB3Config",
                                           "TelemetryB4Config"};
// What the four buffers record when no check stage has them.
constexpr unsigned short kDefaultTelemetry[] = {0, 1, 10, 11};

// A table that loads but fails the field count is refused like one that cannot be loaded.
bool LoadTable(TGridContainer& table, const std::string& path, int fields)
{
    return LoadTableFromCsvFile(table, path) && AllRecordsHaveFields(table, fields);
}
} // namespace

TMmConfigWizardFrm::TMmConfigWizardFrm(QWidget* owner, IWaitClock& clock)
    : TForm("MmConfigWizardFrm", owner), stageWatcher(this), clock_(clock)
{
    BuildControls();
    ConnectHandlers();
    ApplyCaptions();
    mmParamsView_ = std::make_unique<GridRecordView>(strngrdMmParams);
    filtersView_ = std::make_unique<GridRecordView>(strngrdFilters);
    filterChoice_ = std::make_unique<ComboFilterChoice>(cbbFilter);
    statusForm = new TStatusForm(this);
}

// Members are destroyed in reverse order of declaration, and stageWatcher is declared after
// wizard, so the wizard has to be reset by hand.
TMmConfigWizardFrm::~TMmConfigWizardFrm()
{
    ReleaseData();
    wizard.reset(); // before the watcher it reports to
}

// The descriptions and versions are kept as bare pointers and must outlive their use here. Each
// step needs the ones before: the identifier read uses communicator and pmStorage, and
// LoadDatabases takes its folder and file names from settings.
bool TMmConfigWizardFrm::Init(TParametersDescription* pm, TParametersDescription* dsp,
                              const tFunctionsVersions* deviceVersions, IDeviceCommunicator* deviceCommunicator,
                              std::string folder)
{
    pmDescription = pm;
    dspDescription = dsp;
    versions = deviceVersions;
    pmStorage = std::make_unique<TParametersStorage>(pm);
    mmStorage = std::make_unique<TParametersStorage>(dsp);
    communicator = std::make_unique<ModbusCommunicatorEntireStorageDecorator>(deviceCommunicator);
    programFolder = std::move(folder);
    testConditions = 0;
    // Makes closeEvent ask and clean up again when a closed window is set up anew.
    released_ = false;
    if (!ReadReportIdentifiers(pmStorage.get()))
        return false;
    if (!LoadSettings())
        return false;
    if (!LoadDatabases())
        return false;
    configurators = std::make_unique<TMmWizardConfiguratorsDataSet>(*versions);
    analyzers = std::make_unique<TMmWizardAnalyzersSet>(*versions);
    RestoreTelemetryChannels();
    return true;
}

bool TMmConfigWizardFrm::LoadSettings()
{
    // The file name is appended as is, so programFolder must end with a separator: "C:/tool/"
    // gives "C:/tool/MmWizardSettings.ini".
    const std::string path = programFolder + "MmWizardSettings.ini";
    settings = std::make_unique<TMmWizardSettings>(programFolder, path, *versions);
    return settings->Load(*versions);
}

// Each pass loads the tables again from the current folder and stops at the first that fails. The
// loop ends with true when all three load, or with false when the user declines or picks no
// folder.
bool TMmConfigWizardFrm::LoadDatabases()
{
    for (;;) {
        LocalSettings& s = settings->GetLocalSettings();
        if (LoadTable(pmConfigsTable, s.databasesDirPath + s.pmConfigDbFileName, PmFieldsCount) &&
            LoadTable(mmConfigsTable, s.databasesDirPath + s.mmConfigDbFileName, MmFieldsCount) &&
            LoadTable(filtersTable, s.databasesDirPath + s.filtersDbFileName, FilterFieldsCount))
            return true;
        if (Dialogs().MessageBox(LoadStdString(kDatabaseText), LoadStdString(kDatabaseCaption),
                                 MB_YESNO | MB_ICONSTOP) != IDYES)
            return false;
        const auto folder = Dialogs().SelectDirectory(LoadStdString(kDatabaseFolderTitle), s.databasesDirPath);
        if (!folder)
            return false;
        s.databasesDirPath = *folder;
        // File names are appended directly, so "/data/db" has to become "/data/db/". The empty
        // test comes first because back() is undefined on an empty string.
        if (s.databasesDirPath.empty() || s.databasesDirPath.back() != '/')
            s.databasesDirPath += '/';
        try {
            settings->Save();
        } catch (const IniWriteError& error) {
            // The folder serves this run all the same; the user learns why it will be asked for again.
            Dialogs().MessageBox(LoadStdString(kSettingsNotSavedText) + "\n" + error.what(),
                                 LoadStdString(kSettingsCaption), MB_OK | MB_ICONERROR);
        }
    }
}

// Retry repeats both reads, even when only the second failed. Any other answer gives false, which
// makes Init fail.
bool TMmConfigWizardFrm::ReadReportIdentifiers(TParametersStorage* storage)
{
    for (;;) {
        if (communicator->ReadParam(ProcessorModule, "SerialNumberDevice", storage) &&
            communicator->ReadParam(ProcessorModule, "SN_MeasureModul", storage))
            return true;
        if (Dialogs().MessageBox(LoadStdString(kIdentifiersText), LoadStdString(kIdentifiersCaption),
                                 MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY)
            return false;
    }
}

// The code is put into mmStorage before the write and stays there if the write fails.
bool TMmConfigWizardFrm::ConfigureTelemetryChannel(int bufferIndex, unsigned short code)
{
    if (bufferIndex < 0 || bufferIndex > 3)
        return false;
    const char* name = kTelemetryNames[bufferIndex];
    mmStorage->SetUShortValue(name, code);
    return communicator->WriteParam(MeasuringModule, name, mmStorage.get());
}

// Stops at the first failed write: if index 1 fails, 2 and 3 are not attempted.
bool TMmConfigWizardFrm::RestoreTelemetryChannels()
{
    for (int i = 0; i < 4; ++i) {
        if (!ConfigureTelemetryChannel(i, kDefaultTelemetry[i]))
            return false;
    }
    return true;
}

// ReleaseData does not clear versions, so after a close it is the null communicator that tells
// there is no device.
void TMmConfigWizardFrm::FormShow(TObject*)
{
    // Every stage works on the device Init set up (its board, its link), and
    // a closed window has let it go: without one there is nothing to run.
    if (versions == nullptr || communicator == nullptr) {
        confirmClose = false;
        const std::string message = LoadStdString(kNoDeviceText);
        WriteToLog(message, LogError);
        Dialogs().MessageBox(message, LoadStdString(kLauncherCaption), MB_OK | MB_ICONERROR);
        // Queued rather than called here, so the close runs from the event loop after this handler
        // has returned.
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    confirmClose = true;
    wizard.reset(); // the old run ends before the new one is made
    wizard = std::make_unique<TMmConfigWizard>();
    // Stages are disabled and the watcher is set before Start, so that any event raised in Start
    // reaches the form.
    wizard->DisableOldBoardStages(*versions);
    wizard->SetWatcher(&stageWatcher);
    if (IsOldMmBoard(*versions))
        SetEngineerMode(true);
    EnableEngineerModeSwitch(versions, true);
    wizard->Start();
    ShowStage(wizard->GetCurrentStage());
}

// With confirmClose off and nothing left changed it agrees silently. If setPointLeftReduced is
// set, the question appears even then, with the warning ahead of the usual text.
bool TMmConfigWizardFrm::FormCloseQuery()
{
    // A device setting a check stage could not put back is told on every way
    // out, also where the wizard would close without asking.
    const std::string leftChanged = LeftChangedWarning();
    if (!confirmClose && leftChanged.empty())
        return true;
    // A trial configuration of the search is no configuration to leave the
    // module with: say so instead of only asking.
    const std::string text = leftChanged + LoadStdString(trialConfigurationLeft ? kTrialLeftText : kCloseText);
    return Dialogs().MessageBox(text, LoadStdString(kCloseCaption), MB_YESNO | MB_ICONWARNING) == IDYES;
}

// Empty means nothing was left changed, which FormCloseQuery tests. Each warning ends in a blank
// line to set it apart from the question that follows.
std::string TMmConfigWizardFrm::LeftChangedWarning() const
{
    std::string text;
    if (setPointLeftReduced)
        text += LoadStdString(kSetPointLeftText) + "\n\n";
    if (dampingLeftOff)
        text += LoadStdString(kDampingLeftText) + "\n\n";
    return text;
}

// The telemetry writes go through communicator and mmStorage, both freed by ReleaseData, so they
// come first.
void TMmConfigWizardFrm::FormClose()
{
    if (communicator != nullptr)
        RestoreTelemetryChannels();
    ReleaseData();
}

void TMmConfigWizardFrm::closeEvent(QCloseEvent* event)
{
    if (released_) {
        TForm::closeEvent(event);
        return;
    }
    // Starts false, so a query that does not complete keeps the window open.
    bool canClose = false;
    RunGuarded([&] { canClose = FormCloseQuery(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    RunGuarded([&] { FormClose(); });
    TForm::closeEvent(event);
}

void TMmConfigWizardFrm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F5) {
        RunGuarded([&] { RefreshStage(); });
        return;
    }
    TForm::keyPressEvent(event);
}

// Can run again from the destructor after a close, as resetting an empty pointer does nothing. The
// wizard stays until the next FormShow or the destructor ends it.
void TMmConfigWizardFrm::ReleaseData()
{
    analyzers.reset();
    configurators.reset();
    settings.reset();
    pmStorage.reset();
    mmStorage.reset();
    communicator.reset();
    released_ = true;
}

// This and the two accessors below need configurators, which exists from a successful Init until
// ReleaseData. The cast gives null when the slot holds another type.
tSensorData* TMmConfigWizardFrm::SensorRecord() const
{
    return dynamic_cast<tSensorData*>(configurators->GetConfigurator(TMmWizardConfiguratorsDataSet::SensorDataSlot));
}

tPmConfiguredParams* TMmConfigWizardFrm::PmRecord() const
{
    return dynamic_cast<tPmConfiguredParams*>(configurators->GetConfigurator(TMmWizardConfiguratorsDataSet::PmParamsSlot));
}

tMmConfiguredParams* TMmConfigWizardFrm::MmRecord() const
{
    return dynamic_cast<tMmConfiguredParams*>(configurators->GetConfigurator(TMmWizardConfiguratorsDataSet::MmParamsSlot));
}
