#pragma once
// The whole save of the wizard's last stage ("Готово"): the result folder, the
// report, the source-signal files and, when chosen, the archive. The window
// answers the questions and shows the messages through IResultsSavingPrompts,
// so the save itself needs no window. Typical use in the handler:
//
//   tResultsSaveRequest request{reportPath, resultFolderName, input, &signalsRepository,
//                               chkSaveToArchive->Checked, ProgramDir()};
//   if (SaveWizardResults(request, prompts) != SaveResultsOutcome::NotSaved) close the window;
#include <filesystem>
#include <string>

#include "MeasureModuleWizard/ResultsArchive.h"
#include "MeasureModuleWizard/ResultsFolder.h"
#include "MeasureModuleWizard/ResultsReport.h"

class IResultsSavingPrompts {
public:
    virtual ~IResultsSavingPrompts() = default;
    // The result folder cannot be made ("Не удалось создать папку!").
    virtual void FolderNotCreated(ResultFolderStatus status, const std::string& reason) = 0;
    // The folder is there: the window saves its settings (report folder, archive choice) now.
    virtual void FolderReady() {}
    // "Не удалось сохранить отчёт!" with Retry and Cancel; true for Retry.
    virtual bool RetryReport() = 0;
    // "Не удалось сохранить файлы с исходными данными!" with Retry and Cancel; true for Retry.
    virtual bool RetrySignalsFolder() = 0;
    // "Неверный размер данных!" or "Сохранение не удалось! ...".
    virtual void SignalFilesFailed(SignalFilesResult result) = 0;
    // The archive was not made; the folder stays (ArchiveStatusText says why).
    virtual void ArchiveNotMade(ArchiveStatus status) = 0;
    // The archive is made, but the folder was not removed whole.
    virtual void DeleteFailed() = 0;
    // Called about every 10 ms while the archiver runs.
    virtual void WhileArchiving() {}
};

struct tResultsSaveRequest {
    std::filesystem::path reportFolder;
    std::string folderName; // composed on entering the stage, kept for a second "Готово"
    tReportInput report;
    const StagesSignalsRepository* signals = nullptr;
    bool archive = false;
    std::filesystem::path programFolder; // where a "7z" of the installation may stand
};

enum class SaveResultsOutcome {
    NotSaved,     // the window stays on the stage; "Готово" may be pressed again
    Saved,        // folder with report and signal files
    Archived,     // the archive made and the folder deleted
    ArchiveFailed,// saved, but the archive was not made (the folder stays)
    DeleteFailed, // archived, but the folder could not be removed whole
};

SaveResultsOutcome SaveWizardResults(const tResultsSaveRequest& request, IResultsSavingPrompts& prompts);
