#pragma once
// A scratch folder for the fuzz targets whose readers take a file name: each
// input is written to a file there first. Made once per run under the system's
// temporary folder, and removed when the run ends.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"

namespace fuzzing {

inline const std::filesystem::path& ScratchFolder()
{
    // Never destroyed, so that the exit handler that removes it can still name it.
    static const std::filesystem::path* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kantrelo-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ::abort();
        auto* made = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchFolder(), ec);
        });
        return made;
    }();
    return *folder;
}

inline std::filesystem::path ScratchFile(const std::string& name, std::string_view bytes)
{
    const std::filesystem::path file = ScratchFolder() / name;
    WriteFileAtomically(file, bytes);
    return file;
}

// The fuzzer reports an abort as a finding, with the input that caused it.
inline void Require(bool condition)
{
    if (!condition)
        ::abort();
}

} // namespace fuzzing
