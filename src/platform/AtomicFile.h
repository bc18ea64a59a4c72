#pragma once
// Writes a whole file through a temporary file in the same folder, fsync and a
// rename, so that readers see the old or the new contents and never a part.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Throws std::runtime_error naming the file and the reason; the old file is then
// intact and the temporary file removed. A symbolic link is followed: the file it
// points to is replaced and the link kept. An existing file keeps its permissions.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// The whole file as bytes; nullopt when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);

// The same with the reason: 0, or the errno of the failed step (EISDIR for a
// folder); `bytes` is then empty.
int ReadFileInto(const std::filesystem::path& file, std::string& bytes);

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
