/*
 * Keeps the program's log: Write stamps a line with the clock, appends it to the day's file and
 * passes it to the sink if the level allows. Open has to succeed before lines reach a file; while
 * fd_ is -1 they go to the sink alone. The free functions at the end all work on one shared
 * journal.
 */
#include "lib/Journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <string_view>
#include <utility>

#include "lib/SystemErrorMessage.h"
#include "platform/Codepage.h"
#include "platform/ProgramDir.h"

namespace {
const char kWriteFailedPrefix[] = "[ошибка записи в файл журнала следующей записи]\n";
const char kCannotCreateFile[] = "Ошибка при создании файла журнала ";

bool WriteWhole(int fd, const std::string& bytes)
{
    // EINTR means a signal came before any byte was written, so the write is repeated. A partial
    // write is not continued but counts as a failure, as a second write could land behind another
    // process's line.
    ssize_t written;
    do {
        written = ::write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(bytes.size());
}
} // namespace

TJournal::TJournal(Clock clock) : clock_(std::move(clock)) {}

TJournal::~TJournal()
{
    Close();
}

bool TJournal::Open(const std::filesystem::path& programFolder)
{
    AssertOwnThread();
    Close();
    const auto folder = programFolder / "Logs";
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        ShowLastErrorMessage(errno);
        return false;
    }
    fileName_ = folder / (FormatDateTime("yyyy_mm_dd", clock_()) + ".txt");
    // Appending with one write() per line keeps lines whole even when another
    // copy of the program journals into the same file.
    fd_ = ::open(fileName_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        ShowLastErrorMessage(errno);
        // fd_ is negative here, so this line can reach only the list.
        Write(kCannotCreateFile + fileName_.string(), LogError);
        return false;
    }
    return true;
}

void TJournal::Close()
{
    AssertOwnThread();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void TJournal::AssertOwnThread() const
{
    assert(std::this_thread::get_id() == owner_ && "the journal is written from the main thread only");
}

std::string TJournal::FormatLine(const DateTime& time, const std::string& text, int kind)
{
    return FormatDateTime("hh:nn:ss", time) + " --> " + (kind == LogInfo ? "[inf] " : "[err] ") + text;
}

void TJournal::Write(const std::string& text, int kind)
{
    AssertOwnThread();
    std::string line = FormatLine(clock_(), text, kind);
    if (fd_ >= 0) {
        const auto [bytes, exact] = Utf8ToCp1251Replacing(line + "\r\n");
        if (!WriteWhole(fd_, bytes) || !exact) {
            line = kWriteFailedPrefix + line;
            // -1 lies below levels 0 to 2, so the level test lets the warning through.
            kind = -1;
        }
    }
    if (kind <= level_ && sink_ != nullptr)
        sink_->ShowLine(line);
}

TJournal& Journal()
{
    // Built on the first call, whose thread becomes the owner that AssertOwnThread checks for.
    static TJournal journal;
    return journal;
}

void WriteToLog(const std::string& text, int kind)
{
    Journal().Write(text, kind);
}

void OpenLogFile()
{
    Journal().Open(ProgramFolder());
}

void CloseLogFile()
{
    Journal().Close();
}
