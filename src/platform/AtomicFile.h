#pragma once
// Writes a whole file through a temporary file in the same folder, fsync and a
// rename, so that readers see the old or the new contents and never a part.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Throws std::runtime_error naming the file and the reason; the old file is then
// intact and the temporary file removed. A symbolic link is followed: the file it
// points to is replaced and the link kept. An existing file keeps its permissions
// (`ownerOnly`: less those of its group and of others, for bytes that hold a
// secret); a new one gets `newFileMode` less the umask.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, unsigned newFileMode = 0666,
                         bool ownerOnly = false);

// The files a folder holds of this program's saves through
// WriteFileAtomically: whole names, and the extensions of those saved under a
// name the user picks (".csv").
struct SavedFileNames {
    std::vector<std::string> names;
    std::vector<std::string> extensions;

    bool Covers(std::string_view fileName) const;
};

// A write cut short (the process killed or crashed) leaves its hidden
// temporary file beside the file for good. Removes from `folder` those of
// saves of `saved` by runs that are over: only a name WriteFileAtomically
// makes (".<name>.tmp<pid>-<n>") of a name `saved` covers, only a regular file
// of this user (a symbolic link is never followed nor removed) last changed
// before this process started, and only when /proc says that no process <pid>
// runs; a running one's (this process's too) stays, as does every other entry.
// (A process of another pid namespace is not in this /proc: its save in
// flight is younger than this run.) A folder that is a symbolic link is not
// followed. Nothing is removed where /proc cannot tell. Gives the files
// removed; a folder that cannot be read gives none.
std::vector<std::filesystem::path> RemoveAbandonedTemporaryFiles(const std::filesystem::path& folder,
                                                                 const SavedFileNames& saved);

// The file WriteFileAtomically writes for `file`: the one a symbolic link
// points to.
std::filesystem::path WriteTargetOf(const std::filesystem::path& file);

// Which state of a file a reader saw, told from the next one without reading:
// the file's device, inode, size and change times. A reader can keep what it
// made of the bytes while the file's stamp stays equal to the one of its read,
// but only once the stamp is settled: the file had last changed a while before
// the read, so that any later change, even one within the same tick of the file
// system's clock, gives another change time. (A file read just after it was
// changed is read again until it has been still for a moment.)
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool settled = false;

    bool SameFileState(const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
};

// The stamp of the file as it is now; nullopt when it cannot be looked at.
std::optional<FileStamp> CurrentFileStamp(const std::filesystem::path& file);

// True when `read` is settled and the file is still in that state: bytes read
// with that stamp are still the file's bytes.
bool StillAsRead(const std::filesystem::path& file, const FileStamp& read);

constexpr std::uint64_t kAnyFileSize = std::numeric_limits<std::uint64_t>::max();

// The whole file as bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);

// The same with the reason: 0, or the errno of the failed step; `bytes` is then
// empty. Only a regular file is read: a folder gives EISDIR, any other kind of
// file (a device, a FIFO, a socket) EINVAL, and none of them blocks the open or
// is read from. A file of more than `maxBytes` gives EFBIG before its bytes are
// read. `stamp`, when given, receives the stamp of what was read.
int ReadFileInto(const std::filesystem::path& file, std::string& bytes, std::uint64_t maxBytes = kAnyFileSize,
                 FileStamp* stamp = nullptr);

// Holds an advisory lock (flock) on "<file>.lock" (of the file a symbolic link
// points to, as WriteFileAtomically writes that one) for the lifetime of the object,
// so that two running copies do not interleave read-modify-write cycles.
// A separate lock file, and not the file itself, is locked because every write
// replaces the file by a rename: a lock held on the old file's inode would not
// stop a second writer that opens the new one. The lock file is created when
// missing and left in place (removing it would let two writers lock two
// different lock files). Locks taken through two FileLock objects exclude each
// other in one process as well as across processes. Throws std::runtime_error
// naming the lock file and the reason when it cannot be opened or locked.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};
