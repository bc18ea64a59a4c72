// Stage 9: where the results go, and "Готово", which writes the result folder
// (report and source signals), archives it when chosen, and ends the wizard.
// The save itself is the Qt-free SaveWizardResults; the window only answers
// its questions.
#include <QCoreApplication>

#include "MeasureModuleWizard/MmWizardSettings.h"
#include "MeasureModuleWizard/ResultsSaving.h"
#include "MeasureModuleWizard/SensorData.h"
#include "device/ParametersDescription.h"
#include "device/ParametersStorage.h"
#include "lib/Assert.h"
#include "lib/BuildDate.h"
#include "lib/ProgramVersion.h"
#include "lib/Utilities.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "wizard-ui/MmConfigWizardFrm.h"
#include "wizard-ui/MmWizardSaveProfileFrm.h"

namespace {
constexpr int kFolderCaption = 10082, kFolderText = 10083;
constexpr int kReportCaption = 10078, kReportText = 10079;
constexpr int kSignalsFolderCaption = 10084, kSignalsFolderText = 10085;
constexpr int kDeleteCaption = 10094, kDeleteText = 10095;
constexpr int kArchiveCaption = 10094;
constexpr int kBrowseTitle = 10100;
constexpr int kSignalFilesCaption = 10101;
constexpr int kLengthsDifferText = 10102, kWriteFailedText = 10103, kUnknownText = 10104;
constexpr int kSettingsCaption = 10250, kSettingsNotSavedText = 10257;
constexpr int kProfileRefusedCaption = 10120, kProfileRefusedText = 10121;

// Turns the questions and notices of SaveWizardResults into message boxes. It keeps only a
// reference to the settings, which must outlive it; one is made for each save.
class WindowPrompts : public IResultsSavingPrompts {
public:
    explicit WindowPrompts(TMmWizardSettings& settings) : settings_(settings) {}

    void FolderNotCreated(ResultFolderStatus, const std::string& reason) override
    {
        // The reason, when there is one, goes on a line of its own under the standard text.
        Show(kFolderCaption, LoadStdString(kFolderText) + (reason.empty() ? "" : "\n" + reason), MB_OK);
    }
    void FolderReady() override
    {
        // Writes the settings once the folder exists, including the archive choice stored just
        // before the save. A write error ends here and does not reach SaveWizardResults.
        try {
            settings_.Save();
        } catch (const IniWriteError& error) {
            // The results are saved all the same; the next run starts from the old folder.
            Show(kSettingsCaption, LoadStdString(kSettingsNotSavedText) + "\n" + error.what(), MB_OK);
        }
    }
    // Any answer but Retry counts as giving up.
    bool RetryReport() override { return Show(kReportCaption, LoadStdString(kReportText), MB_RETRYCANCEL) == IDRETRY; }
    bool RetrySignalsFolder() override
    {
        return Show(kSignalsFolderCaption, LoadStdString(kSignalsFolderText), MB_RETRYCANCEL) == IDRETRY;
    }
    void SignalFilesFailed(SignalFilesResult result) override
    {
        // Results without a text of their own fall through to the general one.
        const int text = result == SignalFilesResult::LengthsDiffer ? kLengthsDifferText
                         : result == SignalFilesResult::WriteFailed ? kWriteFailedText
                                                                    : kUnknownText;
        Show(kSignalFilesCaption, LoadStdString(text), MB_OK);
    }
    void ArchiveNotMade(ArchiveStatus status) override { Show(kArchiveCaption, ArchiveStatusText(status), MB_OK); }
    void DeleteFailed() override { Show(kDeleteCaption, LoadStdString(kDeleteText), MB_OK); }
    // Lets the window repaint during a long archive run. User input is held back, so a click
    // cannot start anything in the middle of the save.
    void WhileArchiving() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

private:
    static int Show(int caption, const std::string& text, unsigned buttons)
    {
        // The text comes first and the caption second, the reverse of this helper's own order.
        return Dialogs().MessageBox(text, LoadStdString(caption), buttons | MB_ICONERROR);
    }
    TMmWizardSettings& settings_;
};

// The short Russian name of a processor-module parameter with ':', as the report heads its value.
std::string ReportName(const TParametersDescription& description, const char* name)
{
    // A name missing from the description is an error in the program, so it throws instead of
    // giving the report an empty heading.
    const tParam* param = description.GetParamByName(name);
    if (param == nullptr)
        throw AssertionFailure("false", kWizardFormSource, 2740);
    return std::string(param->text.GetName(0)) + ":";
}
} // namespace

// Entry fills the page and leaving by Next saves; Back and exit do nothing here. Next gathers the
// request, runs the save, and then either refuses the move or closes the window.
void TMmConfigWizardFrm::OnResultsSavingStage(TWizardStage*, TWizardEvent event, bool* result)
{
    switch (event.GetCode()) {
    case TWizardEvent::StageEntered: ShowResultsSavingPage(); return;
    case TWizardEvent::StageLeftByBack:
    case TWizardEvent::WizardExit: return;
    case TWizardEvent::StageLeftByNext: break;
    default: throw AssertionFailure("false", kWizardFormSource, 2537);
    }
    // Must come before the save, because FolderReady writes the settings while it is under way.
    StoreArchiveChoice();
    tResultsSaveRequest request;
    request.reportFolder = settings->GetLocalSettings().reportPath;
    // Composed when the page was shown or its label last updated, not now. A second try therefore
    // uses the same folder even though the clock has moved on.
    request.folderName = resultFolderName;
    // Passed by pointer; the repository is a member and the save ends before this method does.
    request.signals = &signalsRepository;
    request.archive = chkSaveToArchive->Checked();
    request.programFolder = programFolder;
    tReportInput& report = request.report;
    report.savedAt = DateTime::Now();
    report.testConditions = testConditions;
    const TParametersDescription& pm = *pmStorage->GetDescription();
    // All four headings come from the parameter description, but only the serial numbers are read
    // from the storage; the board ids come from the versions.
    report.identity = {
        {ReportName(pm, "SerialNumberDevice"), std::to_string(pmStorage->GetValue("SerialNumberDevice").AsUInt())},
        {ReportName(pm, "SN_MeasureModul"), std::to_string(pmStorage->GetValue("SN_MeasureModul").AsUInt())},
        {ReportName(pm, "TargetBoardId"), std::to_string(versions->pmBoardId)},
        {ReportName(pm, "MmBoardId"), std::to_string(versions->mmBoardId)},
    };
    report.pmVersion = PmVersionToString(*versions);
    report.mmVersion = MmVersionToString(*versions);
    report.programVersion = ProgramVersionText(GetProgramVersion(), GetBuildDate());
    report.stages = CollectReportStages(*wizard, *configurators, *analyzers,
                                        std::vector<bool>(stageCompleted.begin(), stageCompleted.end()));
    // Stages whose id lies beyond criteriaIgnored count as having their criteria.
    for (tReportStage& stage : report.stages)
        stage.criteriaMissing = stage.id < criteriaIgnored.size() && criteriaIgnored[stage.id];

    WindowPrompts prompts(*settings);
    // WhileArchiving lets events run during the save, so the window is disabled to keep its
    // buttons from being used until the outcome is known.
    setEnabled(false);
    const SaveResultsOutcome outcome = SaveWizardResults(request, prompts);
    setEnabled(true);
    if (outcome == SaveResultsOutcome::NotSaved) {
        // "Готово" may be pressed again; it writes into the same folder.
        *result = false;
        return;
    }
    // Every outcome except NotSaved leads here and ends the wizard.
    confirmClose = false;
    Close();
}

void TMmConfigWizardFrm::ShowResultsSavingPage()
{
    UpdateResultFolderLabel();
    chkSaveToArchive->SetChecked(settings->GetLocalSettings().saveAsArchive);
}

// Sets resultFolderName, which the save uses, as well as the label, so what is shown is what gets
// written. The name takes in the current time and may differ at each call; without a sensor record
// its typesize and serial number are empty.
void TMmConfigWizardFrm::UpdateResultFolderLabel()
{
    const tSensorData* sensor = SensorRecord();
    resultFolderName = ComposeResultFolderName(sensor ? sensor->typesize.value : std::string(),
                                               sensor ? sensor->serialNumber.value : std::string(), DateTime::Now());
    std::string place = settings->GetLocalSettings().reportPath;
    // Adds the slash to the shown copy only: "out" and a folder "a" read as "out/a". An empty path
    // stays empty, leaving the bare folder name.
    if (!place.empty() && place.back() != '/')
        place += '/';
    lblLocalPath->SetCaption(place + resultFolderName);
}

// Changes the settings in memory only; they reach the disk through FolderReady.
void TMmConfigWizardFrm::StoreArchiveChoice() { settings->GetLocalSettings().saveAsArchive = chkSaveToArchive->Checked(); }

void TMmConfigWizardFrm::btnBrowseFilePathClick(TObject*)
{
    LocalSettings& local = settings->GetLocalSettings();
    const auto folder = Dialogs().SelectDirectory(LoadStdString(kBrowseTitle), local.reportPath);
    // Cancelling or an empty answer keeps the old folder. The back() call below also relies on the
    // path not being empty.
    if (!folder || folder->empty())
        return;
    local.reportPath = *folder;
    // Ends the stored path with exactly the slash that UpdateResultFolderLabel would otherwise
    // add.
    if (local.reportPath.back() != '/')
        local.reportPath += '/';
    // Also composes the folder name afresh, with the present time.
    UpdateResultFolderLabel();
}

// Refuses with a message until all stages have passed, then runs the profile dialog on the
// configurators, which it only borrows.
void TMmConfigWizardFrm::btnSaveNewProfileClick(TObject*)
{
    // A stage whose run never reached its verdicts counts as failed here too.
    if (!AllStagesPassed()) {
        Dialogs().MessageBox(LoadStdString(kProfileRefusedText), LoadStdString(kProfileRefusedCaption),
                             MB_OK | MB_ICONSTOP);
        return;
    }
    const LocalSettings& local = settings->GetLocalSettings();
    TForm_MmWizardSaveProfile dialog(this);
    // Folder and file name are joined as they stand, so databasesDirPath has to end with a
    // separator.
    dialog.Setup(configurators.get(), local.databasesDirPath + local.pmConfigDbFileName,
                 local.databasesDirPath + local.mmConfigDbFileName);
    // After OK the folder name is built again from the sensor record as it then stands; on cancel
    // it stays unchanged.
    if (dialog.ShowModal() == mrOk)
        UpdateResultFolderLabel();
}
