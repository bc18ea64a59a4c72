#pragma once
// Writes a whole file through a temporary file in the same folder, fsync and a
// rename, so that readers see the old or the new contents and never a part.
#include <filesystem>
#include <string_view>

// Throws std::runtime_error naming the file and the reason; the old file is then intact.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// Holds an advisory lock (flock) on "<file>.lock" for the lifetime of the object,
// so that two running copies do not interleave read-modify-write cycles.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};
