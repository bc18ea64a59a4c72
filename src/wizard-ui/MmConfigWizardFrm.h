#pragma once
// The measuring-module configuration wizard: a modal window that leads the
// engineer through ten stages (six with the old module 6130), one page each.
// Its set-up, closing and shared device operations are in MmConfigWizardFrm.cpp;
// the controls in MmConfigWizardFrmLayout.cpp; showing stages and moving
// between them in MmConfigWizardFrmNavigation.cpp; the stage handlers in one
// file per stage group. Every device operation runs through `communicator`
// and waits with the window painting but taking no input.
#include <array>
#include <memory>
#include <set>
#include <string>

#include "MeasureModuleWizard/Checkers.h"
#include "MeasureModuleWizard/IniReadingLimits.h"
#include "MeasureModuleWizard/MmConfigWizard.h"
#include "MeasureModuleWizard/StagesSignalsRepository.h"
#include "comm/ModbusCommunicatorEntireStorageDecorator.h"
#include "platform/WaitClock.h"
#include "lib/GridContainer.h"
#include "lib/GridRecord.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Chart.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Form.h"
#include "platform/vcl/GroupBox.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Memo.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/StringGrid.h"
#include "wizard-ui/StatusForm.h"

class TAnalyzer;
class TMmWizardAnalyzersSet;
class TMmWizardConfiguratorsDataSet;
class TMmWizardSettings;
class TParametersDescription;
class TParametersStorage;
class tMmConfiguredParams;
class tPmConfiguredParams;
class tSensorData;
struct tFunctionsVersions;
class GridRecordView;
class ComboFilterChoice;

// The source the window's assertion failures name.
inline constexpr const char* kWizardFormSource = "MeasuringModuleConfigWizard";

// The controls of one check stage's page (stages 3 to 8).
struct TCheckStagePage {
    TTabSheet* sheet = nullptr;
    TChart* chart = nullptr;
    TStringGrid* grid = nullptr;
    TPanel* panel = nullptr;
    TRadioButton* effects = nullptr;
    TRadioButton* noEffects = nullptr;
    TEdit* explanation = nullptr;
};

class TMmConfigWizardFrm : public TForm {
public:
    explicit TMmConfigWizardFrm(QWidget* owner, IWaitClock& clock = SystemWaitClock());
    ~TMmConfigWizardFrm() override;

    // Set-up before the window is shown; false: the wizard cannot run, and
    // the window is destroyed unshown. Nothing given is owned.
    bool Init(TParametersDescription* pmDescription, TParametersDescription* dspDescription,
              const tFunctionsVersions* versions, IDeviceCommunicator* communicator, std::string programFolder);

    bool ReadReportIdentifiers(TParametersStorage* storage);
    // Buffer index 0 to 3; another index writes nothing and gives false.
    bool ConfigureTelemetryChannel(int bufferIndex, unsigned short code);
    bool RestoreTelemetryChannels();

    // --- title, pages and buttons ---
    TPanel* TitlePanel;
    TLabel *TitleLbl, *SubtitleLbl, *StageNumberLbl;
    TButton* btnRefresh;
    TPanel* DescriptionPanel;
    TLabel* DescriptionLbl;
    TPageControl* StagesPageControl;
    TTabSheet *SensorSelectionPage, *SensorInfoWritingPage, *MmConfigWritingPage, *ResultsSavingPage;
    TCheckStagePage CheckPages[6]; // stages 3 to 8
    TPanel* ButtonsPanel;
    TButton *NextBtn, *BackBtn, *CancelBtn;
    TCheckBox* chkEngineerMode;

    // --- stage 0 ---
    TLabel *lblManufacturer, *lblTypesize, *lblConfiguration, *lblConfigurationCommentary, *lblModification,
        *lblSerialNumber, *lblIsSensorFilled;
    TComboBox *cbbManufacturer, *cbbTypesize, *cbbConfiguration, *cbbModification;
    TMemo* redtConfigurationCommentary;
    TEdit* edtSerialNumber;
    TRadioButton *rbSensorFilled, *rbSensorNotFilled;

    // --- stage 1 ---
    TLabel *lblExMark, *lblDn, *lblFlow, *lblMaxTemp, *lblMinTemp, *lblPresMax;
    TComboBox* cbbExMark;
    TEdit *edtDn, *edtFlow, *edtMaxTemp, *edtMinTemp, *edtPresMax;

    // --- stage 2 ---
    TStringGrid *strngrdMmParams, *strngrdFilters;
    TLabel* lblFilter;
    TComboBox* cbbFilter;

    // --- stage 9 ---
    TGroupBox *grpProfile, *grpPathToExportDirectory;
    TButton* btnSaveNewProfile;
    TLabel* lblLocalPath;
    TButton* btnBrowseFilePath;
    TCheckBox* chkSaveToArchive;

    // --- navigation (MmConfigWizardFrmNavigation.cpp) ---
    void OnStageEvent(TWizardStage* stage, TWizardEvent event, bool* result);
    void ShowStage(TWizardStage* stage);
    void ApplyButtonsState(TWizardStage* stage);
    void RefreshStage();
    void SetEngineerMode(bool on);
    void EnableEngineerModeSwitch(const tFunctionsVersions* versions, bool enable);
    void ArrangeResultsPage(int top, int gap);
    void ArrangeSensorSelectionPage(int top, int gap);
    void BackBtnClick(TObject* sender);
    void NextBtnClick(TObject* sender);
    void CancelBtnClick(TObject* sender);
    void btnRefreshClick(TObject* sender);
    void chkEngineerModeClick(TObject* sender);
    void EffectsRadioBtnOnClickHandler(TObject* sender);
    void NoEffectsRadioBtnOnClickHandler(TObject* sender);

    // --- services (MmConfigWizardFrmServices.cpp) ---
    void ShowStatus(const std::string& text);
    void HideStatus();
    void WaitMs(unsigned ms);
    void ShowSensorCheckError(int code);
    bool ShowConfigSearchError(int code);
    void ResetSensorSelection();
    void FillManufacturers(const std::set<std::string>& values);
    void FillTypesizes(const std::set<std::string>& values);
    void FillConfigurations(const std::set<std::string>& values);
    void FillModifications(const std::set<std::string>& values);
    void ClearManufacturers();
    void ClearTypesizes();
    void ClearConfigurations();
    void ClearModifications();
    void ClearFilters();
    void ClearSerialNumber();
    void SelectNoneAndNotify(TComboBox* combo);
    void FillFilters(const TGridRecord* filterRow, const std::set<std::string>& ids);
    void AddSignalToChart(TChart* chart, const NamedSignal& signal);
    void UncheckButtons(TRadioButton* a, TRadioButton* b);

    // --- stage 0 (MmConfigWizardFrmSensorSelection.cpp) and its search ---
    void OnSensorSelectionStage(TWizardStage* stage, TWizardEvent event, bool* result);
    void cbbManufacturerChange(TObject* sender);
    void cbbTypesizeChange(TObject* sender);
    void cbbConfigurationChange(TObject* sender);
    void cbbModificationChange(TObject* sender);
    bool AreSensorFieldsFilled();
    void StoreTestConditions(unsigned char* conditions);
    bool StoreSerialNumber(tSensorData* sensor);
    bool SearchConfiguration(tSensorData* sensor, TGridContainer* mmConfigs, TGridContainer* filters);
    bool WriteTrialParameters(const TGridRecord& trial);
    double MeasureSensorFrequency();
    bool SelectConfigurationByFrequency(tSensorData* sensor, const TGridContainer& candidates,
                                        const TGridContainer& candidateFilters, float frequency);

    // --- stages 1 and 2 (MmConfigWizardFrmWritingStages.cpp) ---
    void OnSensorInfoWritingStage(TWizardStage* stage, TWizardEvent event, bool* result);
    void PrepareSensorInfoStage(tPmConfiguredParams* record);
    void ShowPmParams(tPmConfiguredParams* record);
    bool ReadPmParamsFromEdits(tPmConfiguredParams* record);
    bool WritePmParamsToDevice();
    void OnMmConfigWritingStage(TWizardStage* stage, TWizardEvent event, bool* result);
    void PrepareMmConfigStage(tMmConfiguredParams* record);
    bool StoreMmConfiguration(tMmConfiguredParams* record);
    bool WriteMmConfigurationToDevice();
    void cbbFilterChange(TObject* sender);

    // --- stages 3, 4 and 6 to 8 (MmConfigWizardFrmCheckStages.cpp), 5 (...TemperatureStage.cpp) ---
    void OnCheckStage(TWizardStage* stage, TWizardEvent event, bool* result);
    void OnTemperatureCheckStage(TWizardStage* stage, TWizardEvent event, bool* result);
    // False when the operator aborted at a damaged criteria file (MmConfigWizardFrmStageCriteria.cpp).
    bool ReadStageCriteria(unsigned stageId, TCheckers& checkers);
    // Each results cell light green for a passed check, light red for a failed one, white without a check.
    void ColourCheckResults(TStringGrid* grid, const TAnalyzer& analyzer);
    // False when a check stage 3..8 that is enabled did not complete or has a failed check.
    bool AllStagesPassed() const;

    // --- stage 9 (MmConfigWizardFrmResultsStage.cpp) ---
    void OnResultsSavingStage(TWizardStage* stage, TWizardEvent event, bool* result);
    void ShowResultsSavingPage();
    void UpdateResultFolderLabel();
    void StoreArchiveChoice();
    void btnBrowseFilePathClick(TObject* sender);
    // Profile save dialog (MmWizardSaveProfileFrm.h), only after a run in which every check passed.
    void btnSaveNewProfileClick(TObject* sender);

    // --- what the stages share; public so that tests can look ---
    // Owned: set by Init (a second Init replaces them), freed by ReleaseData.
    std::unique_ptr<TParametersStorage> pmStorage;
    std::unique_ptr<TParametersStorage> mmStorage;
    TParametersDescription* pmDescription = nullptr;
    TParametersDescription* dspDescription = nullptr;
    const tFunctionsVersions* versions = nullptr;
    std::unique_ptr<ModbusCommunicatorEntireStorageDecorator> communicator;
    IniReadingLimits readingLimits;
    std::string programFolder;
    std::string resultFolderName;
    std::unique_ptr<TMmWizardConfiguratorsDataSet> configurators;
    std::unique_ptr<TMmWizardAnalyzersSet> analyzers;
    std::unique_ptr<TMmConfigWizard> wizard;
    bool confirmClose = false;
    std::unique_ptr<TMmWizardSettings> settings;
    bool engineerMode = false;
    unsigned char testConditions = 0;
    TStatusForm* statusForm = nullptr;
    TGridContainer pmConfigsTable;
    TGridRecord selectedPmConfig;
    TGridContainer mmConfigsTable;
    TGridRecord selectedMmConfig;
    TGridContainer filtersTable;
    TGridRecord selectedFilter;
    TGridRecord mmConfigWithFilter;
    StagesSignalsRepository signalsRepository;
    // Set once a trial configuration went to the module, cleared when stage 2
    // wrote the final one: leaving in between warns that the trial one stays.
    bool trialConfigurationLeft = false;
    // A check stage's run that reached its verdicts; a stage without one
    // counts as failed in the proceed check, the report and the profile gate.
    std::array<bool, MmWizardStagesCount> stageCompleted{};
    // The operator chose Ignore at the stage's damaged criteria: zero ranges.
    std::array<bool, MmWizardStagesCount> criteriaIgnored{};
    // Device settings a check stage changes for its run and could not put back.
    bool setPointLeftReduced = false;
    bool dampingLeftOff = false;

    void FormShow(TObject* sender);
    // False refuses to close.
    bool FormCloseQuery();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class TWizardWatcher : public IWizardWatcher {
    public:
        explicit TWizardWatcher(TMmConfigWizardFrm* form) : form_(form) {}
        void OnStageEvent(TWizardStage* stage, TWizardEvent event, bool* result) override
        {
            form_->OnStageEvent(stage, event, result);
        }

    private:
        TMmConfigWizardFrm* form_;
    };

    void BuildControls();
    QWidget* BuildTitle();
    void BuildSensorSelectionPage();
    void BuildSensorInfoPage();
    void BuildMmConfigPage();
    void BuildCheckPage(int index, const std::string& sheet, const std::string& chart, const std::string& grid,
                        const std::string& panel, const std::string& effects, const std::string& noEffects,
                        const std::string& explanation);
    void BuildResultsPage();
    TCheckStagePage& CheckPageOfStage(unsigned stageId);
    // Steps shared by every check stage: page reset, criteria, analyser's checks.
    bool BeginCheckStage(unsigned stageId);
    void RunRecordingStage(unsigned stageId);
    bool WriteStageTelemetry(int firstBuffer, const unsigned short (&codes)[2]);
    void StepAmplitudeSetPoint();
    bool CaptureWithRetry();
    void ShowCheckResults(unsigned stageId, const std::vector<NamedSignal>& plotted, bool zoom, int firstColumnWidth);
    void ProceedCheck(unsigned stageId, bool* result);
    // Columns of the stage's results grid at the page's present width.
    void LayoutCheckGrid(unsigned stageId);
    bool SwitchDampingOff(float& damping);
    bool RestoreDamping(float damping);
    std::string LeftChangedWarning() const;
    void ConnectHandlers();

    bool LoadSettings();
    bool LoadDatabases();
    void ReleaseData();
    tSensorData* SensorRecord() const;
    tPmConfiguredParams* PmRecord() const;
    tMmConfiguredParams* MmRecord() const;
    void MarkVisualCheck(TObject* button, bool effects);
    // The check page that holds `control`, or null.
    TCheckStagePage* CheckPageOf(TObject* control);

    TWizardWatcher stageWatcher;
    IWaitClock& clock_;
    std::unique_ptr<GridRecordView> mmParamsView_;
    std::unique_ptr<GridRecordView> filtersView_;
    std::unique_ptr<ComboFilterChoice> filterChoice_;
    bool released_ = false;
    // The first column's width of each check stage's grid; 0: equal columns.
    std::array<int, 6> checkGridFirstColumn_{};
};
