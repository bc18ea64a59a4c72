/*
 * Returns the override while one is set, and otherwise resolves /proc/self/exe anew on each call;
 * folderMutex guards the override alone.
 */
#include "platform/ProgramDir.h"

#include <mutex>
#include <system_error>

namespace {
std::mutex folderMutex;
std::filesystem::path folderOverride;
} // namespace

std::filesystem::path ProgramFolder()
{
    {
        std::lock_guard lock(folderMutex);
        if (!folderOverride.empty())
            return folderOverride;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path();
    return exe.parent_path();
}

void SetProgramFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(folderMutex);
    // An empty path ends the override.
    folderOverride = folder;
}
