/*
 * Builds clean names for a result folder, creates it with its sub-folders, and later removes what
 * was noted as written there. The constructor fixes the paths once; Ensure must succeed before
 * EnsureSubFolder, which needs the result folder on disk. NoteWritten and EnsureSubFolder fill the
 * two lists that DeleteWritten works through and clears. Folders are checked without following
 * links, except the report folder itself.
 */
#include "MeasureModuleWizard/ResultsFolder.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kForbidden = "/\\<>:\"|?*";
constexpr const char* kFolderPrefix = "Настройка датчика ";

// A real folder, not a link to one.
bool IsRealFolder(const fs::path& path)
{
    std::error_code ec;
    // After an error the type is not `directory`, so a missing or unreadable path counts as no
    // real folder.
    return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}
} // namespace

std::string SafeFileNameComponent(std::string_view text)
{
    std::string safe;
    safe.reserve(text.size());
    for (char c : text) {
        // With a signed char a byte such as 0xD0 would be -48 and pass for a control character; as
        // unsigned it is 208 and non-ASCII text is kept. "a/b:c" becomes "a_b_c".
        const auto byte = static_cast<unsigned char>(c);
        safe += (byte < 32 || kForbidden.find(c) != std::string_view::npos) ? '_' : c;
    }
    if (safe.empty() || safe == "." || safe == "..")
        return "_";
    return safe;
}

std::string ComposeResultFolderName(const std::string& typesize, const std::string& serialNumber,
                                    const DateTime& when)
{
    return SafeFileNameComponent(kFolderPrefix + typesize + " " + serialNumber + " " +
                                 FormatDateTime("dd-mm-yyyy hh-mm", when));
}

TResultsFolder::TResultsFolder(fs::path reportFolder, std::string folderName)
    : reportFolder_(std::move(reportFolder))
{
    if (reportFolder_.empty())
        return;
    // Resolved here, once: a relative folder (from a hand-edited settings
    // file) would otherwise mean another folder to a step that runs elsewhere,
    // such as the archiver started in the report folder.
    std::error_code ec;
    if (fs::path absolute = fs::absolute(reportFolder_, ec); !ec)
        reportFolder_ = std::move(absolute);
    // With no report folder this is not reached and path_ stays empty, which Ensure, Inside and
    // DeleteWritten each refuse.
    path_ = reportFolder_ / SafeFileNameComponent(folderName);
}

ResultFolderStatus TResultsFolder::EnsureFolder(const fs::path& folder)
{
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (status.type() == fs::file_type::directory)
        return ResultFolderStatus::Ready;
    if (fs::exists(status)) {
        error_ = folder.string() + ": not a folder";
        return ResultFolderStatus::NotAFolder;
    }
    // create_directory also returns false when the folder has appeared since the check above; the
    // second look accepts that case.
    if (!fs::create_directory(folder, ec) && !IsRealFolder(folder)) {
        error_ = folder.string() + ": " + ec.message();
        return ResultFolderStatus::NotCreated;
    }
    return ResultFolderStatus::Ready;
}

ResultFolderStatus TResultsFolder::Ensure()
{
    error_.clear();
    if (reportFolder_.empty()) {
        error_ = "no report folder";
        return ResultFolderStatus::NoReportFolder;
    }
    std::error_code ec;
    if (!fs::is_directory(reportFolder_, ec)) {
        error_ = reportFolder_.string() + ": no such folder";
        return ResultFolderStatus::ReportFolderMissing;
    }
    return EnsureFolder(path_);
}

ResultFolderStatus TResultsFolder::EnsureSubFolder(const std::string& name)
{
    error_.clear();
    if (!IsRealFolder(path_)) {
        error_ = path_.string() + ": no such folder";
        return ResultFolderStatus::NotAFolder;
    }
    const fs::path folder = path_ / SafeFileNameComponent(name);
    const ResultFolderStatus status = EnsureFolder(folder);
    // A repeated call for the same name must not list the folder twice.
    if (status == ResultFolderStatus::Ready && std::find(folders_.begin(), folders_.end(), folder) == folders_.end())
        folders_.push_back(folder);
    return status;
}

bool TResultsFolder::Inside(const fs::path& path) const
{
    if (path_.empty())
        return false;
    // Compared as text, without touching the disk. For "/r/A", the file "/r/A/x.csv" gives "x.csv"
    // and passes; "/r/B/x.csv" gives "../B/x.csv" and "/r/A" itself gives ".", and both are
    // refused.
    const fs::path relative = path.lexically_normal().lexically_relative(path_.lexically_normal());
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

void TResultsFolder::NoteWritten(const fs::path& file)
{
    if (Inside(file) && std::find(written_.begin(), written_.end(), file) == written_.end())
        written_.push_back(file);
}

bool TResultsFolder::DeleteWritten()
{
    if (!IsRealFolder(path_))
        return false;
    std::error_code ec;
    for (const fs::path& file : written_) {
        // A file whose folder became a link meanwhile is not reached through it.
        if (!IsRealFolder(file.parent_path()))
            continue;
        // remove would also delete an empty folder, so a folder now standing under a noted file
        // name is skipped.
        if (fs::symlink_status(file, ec).type() != fs::file_type::directory)
            fs::remove(file, ec); // a link goes as a link
    }
    written_.clear();
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
        if (IsRealFolder(*it))
            fs::remove(*it, ec); // only when empty
    folders_.clear();
    fs::remove(path_, ec);
    // The disk gives the answer, not the single removals: their errors are ignored, and whatever
    // could not be removed keeps the result folder in place.
    return !fs::exists(fs::symlink_status(path_, ec));
}
