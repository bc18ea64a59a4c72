/*
 * Manages the single global stream of the indicator log and counts its successful openings.
 * Opening makes the folder, closes the previous stream and then appends to the day's file, so
 * switching on again the same day continues that file.
 */
#include "lib/IndicatorLog.h"

#include <sys/stat.h>

#include <cerrno>

#include "lib/SystemErrorMessage.h"
#include "platform/ProgramDir.h"

std::FILE* IndicatorLogFile = nullptr;

namespace {
std::uint64_t openings = 0;
}

std::uint64_t IndicatorLogOpenings() { return openings; }

void OpenIndicatorLogFile()
{
    OpenIndicatorLogFile(ProgramFolder(), DateTime::Now());
}

void OpenIndicatorLogFile(const std::filesystem::path& programFolder, const DateTime& today)
{
    const auto folder = programFolder / "IndicatorLogs";
    // A folder left from an earlier opening is the usual case, so EEXIST counts as success.
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        ShowLastErrorMessage(errno);
        return;
    }
    CloseIndicatorLogFile(); // a second switching-on must not leak the first stream
    const auto name = folder / (FormatDateTime("yyyy_mm_dd", today) + ".txt");
    IndicatorLogFile = std::fopen(name.c_str(), "ae"); // "e": not inherited by started programs
    if (IndicatorLogFile != nullptr)
        ++openings;
}

void CloseIndicatorLogFile()
{
    if (IndicatorLogFile != nullptr)
        std::fclose(IndicatorLogFile);
    // Nulling the pointer makes a second close harmless; closing the same stream twice is
    // undefined.
    IndicatorLogFile = nullptr;
}
