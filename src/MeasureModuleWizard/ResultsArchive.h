#pragma once
// Packing a result folder into "<folder>.zip" with an outside archiver, and
// only then deleting the folder.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

class TResultsFolder;

// "7z" in the program folder when it is there, else Debian's "7zz" on PATH;
// empty when neither is found.
std::filesystem::path FindArchiver(const std::filesystem::path& programFolder);

enum class ArchiveStatus {
    Created,       // exit 0 and a non-empty archive
    NoArchiver,    // none found: the folder stays
    ArchiveExists, // "<folder>.zip" is there already and is never added to
    NotStarted,
    Failed,        // a non-zero exit, a crash or the time limit
    NoArchive,     // exit 0, but the archive is missing or empty
};

// A Russian sentence for the operator; the folder stays in every case but Created.
std::string ArchiveStatusText(ArchiveStatus status);

// {archiver, "a", "-tzip", "-mx1", "-r", "<folder>.zip", "<folder>"}, started
// from the report folder, with the folder made absolute first. `whileWaiting` is called about every 10 ms on the
// calling thread until the archiver ends, so that a window keeps painting;
// an exception it throws reaches the caller once the archiver has ended.
ArchiveStatus RunArchiver(const std::filesystem::path& archiver, const std::filesystem::path& folder,
                          const std::function<void()>& whileWaiting = {},
                          std::chrono::milliseconds limit = std::chrono::minutes(10));

enum class ArchiveOutcome {
    Archived,      // the archive is made and the folder deleted
    FolderKept,    // the archive could not be made; see the status
    DeleteFailed,  // the archive is made, but the folder could not be removed whole
};

struct ArchiveResult {
    ArchiveOutcome outcome = ArchiveOutcome::FolderKept;
    ArchiveStatus status = ArchiveStatus::NoArchiver;
};

// Archives the result folder and, after a good archive, deletes what this save
// wrote into it.
ArchiveResult ArchiveResultsFolder(const std::filesystem::path& programFolder, TResultsFolder& folder,
                                   const std::function<void()>& whileWaiting = {});
