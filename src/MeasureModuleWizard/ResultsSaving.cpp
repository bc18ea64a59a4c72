/*
 * Runs the save from start to end: folder, report, signal files, then the archive if it was asked
 * for. Each step starts only when the one before it succeeded, and prompts decide whether a failed
 * report or signals folder is tried again. Leaving early deletes nothing, so files already written
 * stay on disk.
 */
#include "MeasureModuleWizard/ResultsSaving.h"

namespace {
bool SaveFiles(const tResultsSaveRequest& request, TResultsFolder& folder, IResultsSavingPrompts& prompts)
{
    // Composed once, so each retry writes the same table.
    const TGridContainer report = ComposeResultsReport(request.report);
    while (!SaveResultsReport(report, folder))
        if (!prompts.RetryReport())
            return false;
    while (folder.EnsureSubFolder(SignalsFolderName()) != ResultFolderStatus::Ready)
        if (!prompts.RetrySignalsFolder())
            return false;
    // Stands in for a null `signals`, so the enabled check stages still go through the same
    // writing path.
    const StagesSignalsRepository empty;
    const SignalFilesResult written =
        WriteStageSignalFiles(request.signals ? *request.signals : empty, request.report.stages,
                              folder.Path() / SignalsFolderName(), folder);
    if (written != SignalFilesResult::Written) {
        prompts.SignalFilesFailed(written);
        return false;
    }
    return true;
}
} // namespace

SaveResultsOutcome SaveWizardResults(const tResultsSaveRequest& request, IResultsSavingPrompts& prompts)
{
    TResultsFolder folder(request.reportFolder, request.folderName);
    const ResultFolderStatus status = folder.Ensure();
    if (status != ResultFolderStatus::Ready) {
        prompts.FolderNotCreated(status, folder.Error());
        return SaveResultsOutcome::NotSaved;
    }
    prompts.FolderReady();
    if (!SaveFiles(request, folder, prompts))
        return SaveResultsOutcome::NotSaved;
    if (!request.archive)
        return SaveResultsOutcome::Saved;

    const ArchiveResult archived =
        ArchiveResultsFolder(request.programFolder, folder, [&prompts] { prompts.WhileArchiving(); });
    switch (archived.outcome) {
    case ArchiveOutcome::Archived: return SaveResultsOutcome::Archived;
    case ArchiveOutcome::DeleteFailed: prompts.DeleteFailed(); return SaveResultsOutcome::DeleteFailed;
    // Leaves the switch for the message below, which needs the status to tell the reason.
    case ArchiveOutcome::FolderKept: break;
    }
    prompts.ArchiveNotMade(archived.status);
    return SaveResultsOutcome::ArchiveFailed;
}
