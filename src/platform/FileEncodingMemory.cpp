/*
 * Remembers, for the life of the process, which encoding each file was found or written in. A read
 * looks the file up by its normalised path and guesses only when nothing is kept; a write replaces
 * the entry. Pure ASCII contents add no entry.
 */
#include "platform/FileEncodingMemory.h"

#include <map>
#include <mutex>
#include <string>

namespace {

std::mutex keptMutex;
std::map<std::string, FileEncoding>& Kept()
{
    static std::map<std::string, FileEncoding> kept;
    return kept;
}

// One key per file however it is named: "a/../b.ini" and "b.ini" are one file.
std::string KeyOf(const std::filesystem::path& file)
{
    std::error_code ec;
    // Also works for a file that does not exist yet. If the path cannot be resolved, the absolute
    // path is tidied as text instead.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, ec);
    return (ec ? std::filesystem::absolute(file, ec).lexically_normal() : canonical).string();
}

// Plain ASCII reads the same in either encoding: nothing is decided by it.
bool Decides(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

FileEncoding KeptFileEncoding(const std::filesystem::path& file, std::string_view bytes)
{
    // The key is made before locking, so other threads do not wait on the file system.
    const std::string key = KeyOf(file);
    const std::lock_guard lock(keptMutex);
    const auto it = Kept().find(key);
    if (it == Kept().end()) {
        const FileEncoding guessed = DetectFileEncoding(bytes);
        if (Decides(bytes))
            Kept().emplace(key, guessed);
        return guessed;
    }
    // The mark is skipped before the check. The correction goes one way: reads do not turn a kept
    // Windows-1251 entry into UTF-8.
    if (it->second == FileEncoding::Utf8 && !IsValidUtf8(bytes.substr(Utf8BomLength(bytes))))
        it->second = FileEncoding::Cp1251;
    return it->second;
}

void KeepFileEncoding(const std::filesystem::path& file, FileEncoding encoding, std::string_view bytes)
{
    if (!Decides(bytes))
        return;
    const std::string key = KeyOf(file);
    const std::lock_guard lock(keptMutex);
    Kept()[key] = encoding;
}
