/*
 * Finds an outside archiver, packs a folder into a zip beside it and, once the zip is seen to be
 * there, has the folder delete what it noted as written. Control runs from ArchiveResultsFolder
 * through FindArchiver to RunArchiver, which runs the process on a second thread while the calling
 * thread keeps serving the callback. The returned status decides the rest: with a value other than
 * Created nothing is deleted.
 */
#include "MeasureModuleWizard/ResultsArchive.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "MeasureModuleWizard/ResultsFolder.h"
#include "lib/Utilities.h"
#include "platform/ProcessRunner.h"

namespace fs = std::filesystem;

fs::path FindArchiver(const fs::path& programFolder)
{
    if (!programFolder.empty()) {
        const fs::path beside = FindProgram((programFolder / "7z").string());
        if (!beside.empty())
            return beside;
    }
    return FindProgram("7zz");
}

std::string ArchiveStatusText(ArchiveStatus status)
{
    // "Архив создан.", then why the folder stays unarchived.
    constexpr int kTextArchiveCreated = 10110;
    switch (status) {
    case ArchiveStatus::Created: return LoadStdString(kTextArchiveCreated);
    case ArchiveStatus::NoArchiver: return LoadStdString(kTextArchiveCreated + 1);
    case ArchiveStatus::ArchiveExists: return LoadStdString(kTextArchiveCreated + 2);
    case ArchiveStatus::NotStarted: return LoadStdString(kTextArchiveCreated + 3);
    case ArchiveStatus::Failed: return LoadStdString(kTextArchiveCreated + 4);
    case ArchiveStatus::NoArchive: return LoadStdString(kTextArchiveCreated + 5);
    }
    return "";
}

ArchiveStatus RunArchiver(const fs::path& archiver, const fs::path& given, const std::function<void()>& whileWaiting,
                          std::chrono::milliseconds limit)
{
    if (archiver.empty())
        return ArchiveStatus::NoArchiver;
    // The archiver runs in the report folder: a relative path would be taken
    // from there a second time.
    std::error_code ec;
    const fs::path folder = fs::absolute(given, ec);
    if (ec)
        return ArchiveStatus::NotStarted;
    // The suffix is appended to the text, not set as an extension, so a dot in the name survives:
    // "/r/A 1.5" gives "/r/A 1.5.zip". The zip lies beside the folder, so it does not end up
    // packing itself.
    const fs::path archive = folder.string() + ".zip";
    // The link itself is looked at, so a dangling link under this name also counts as an existing
    // archive.
    if (fs::exists(fs::symlink_status(archive, ec)))
        return ArchiveStatus::ArchiveExists;

    // "--": a path that begins with '-' is never taken for a switch.
    const std::vector<std::string> argv{archiver.string(), "a", "-tzip", "-mx1", "-r", "--", archive.string(),
                                        folder.string()};
    ProcessResult result;
    // Only ends the waiting loop; `result` is read after the join, when the runner can no longer
    // be writing it.
    std::atomic<bool> done{false};
    // Joined on every way out, also when `whileWaiting` throws: the caller gets
    // the exception once the archiver has ended, never a terminated program.
    std::jthread runner([&] {
        result = RunProcess(argv, folder.parent_path(), limit);
        done.store(true, std::memory_order_release);
    });
    while (!done.load(std::memory_order_acquire)) {
        if (whileWaiting)
            whileWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    runner.join();

    if (!result.started)
        return ArchiveStatus::NotStarted;
    if (result.timedOut || result.exitCode != 0)
        return ArchiveStatus::Failed;
    // On an error file_size returns the largest uintmax_t value, not 0, so `ec` has to be tested
    // after it.
    if (fs::symlink_status(archive, ec).type() != fs::file_type::regular || fs::file_size(archive, ec) == 0 || ec)
        return ArchiveStatus::NoArchive;
    return ArchiveStatus::Created;
}

ArchiveResult ArchiveResultsFolder(const fs::path& programFolder, TResultsFolder& folder,
                                   const std::function<void()>& whileWaiting)
{
    ArchiveResult result;
    result.status = RunArchiver(FindArchiver(programFolder), folder.Path(), whileWaiting);
    // The outcome still holds its default, FolderKept, on this way out.
    if (result.status != ArchiveStatus::Created)
        return result;
    result.outcome = folder.DeleteWritten() ? ArchiveOutcome::Archived : ArchiveOutcome::DeleteFailed;
    return result;
}
