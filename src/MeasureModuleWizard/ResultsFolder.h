#pragma once
// The folder one wizard run saves its results into, inside the report folder
// the operator chose. Names made of user text are cleaned so that they stay one
// folder below the report folder, and the folder remembers what this save
// wrote so that, after archiving, it deletes exactly that and nothing else.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

// `text` as one path component: '/', '\\', NUL, control characters and the
// characters Windows forbids in names (<>:"|?*) become '_', and a component
// that is empty, "." or ".." becomes "_".
std::string SafeFileNameComponent(std::string_view text);

// "Настройка датчика <typesize> <serial> dd-mm-yyyy hh-mm", the typesize and
// the serial number made safe.
std::string ComposeResultFolderName(const std::string& typesize, const std::string& serialNumber,
                                    const DateTime& when);

enum class ResultFolderStatus {
    Ready,
    NoReportFolder,      // the report folder is not set: refused, not the drive's root
    ReportFolderMissing, // it is created one level only: the report folder must exist
    NotCreated,          // the operating system refused (the reason is in Error())
    NotAFolder,          // a file or a link stands where the folder would be
};

class TResultsFolder {
public:
    // `folderName` is used as given; compose it with ComposeResultFolderName.
    // A relative report folder is taken from the current folder and kept absolute.
    TResultsFolder(std::filesystem::path reportFolder, std::string folderName);

    const std::filesystem::path& Path() const { return path_; }
    const std::filesystem::path& ReportFolder() const { return reportFolder_; }

    // Creates the result folder when missing (one level); an existing real
    // folder is used again, so a second save rewrites its files.
    ResultFolderStatus Ensure();
    // The same for a sub-folder of the result folder ("Исходные сигналы").
    ResultFolderStatus EnsureSubFolder(const std::string& name);
    const std::string& Error() const { return error_; }

    // A file inside the result folder that this save wrote; only such files
    // and the folders above are deleted.
    void NoteWritten(const std::filesystem::path& file);
    const std::vector<std::filesystem::path>& Written() const { return written_; }

    // Deletes the noted files, then each folder of this save once it is empty,
    // the result folder last. Links are removed as links, never followed; a
    // path outside the result folder is left alone. True when the result folder
    // is gone; a folder that holds anything this save did not write stays.
    bool DeleteWritten();

private:
    ResultFolderStatus EnsureFolder(const std::filesystem::path& folder);
    bool Inside(const std::filesystem::path& path) const;

    std::filesystem::path reportFolder_;
    std::filesystem::path path_;
    std::vector<std::filesystem::path> written_;
    std::vector<std::filesystem::path> folders_; // sub-folders used, in order of use
    std::string error_;
};
