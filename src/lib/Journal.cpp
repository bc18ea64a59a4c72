#include "lib/Journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

#include "lib/SystemErrorMessage.h"
#include "platform/Codepage.h"
#include "platform/ProgramDir.h"

namespace {
const char kWriteFailedPrefix[] = "[ошибка записи в файл журнала следующей записи]\n";
const char kCannotCreateFile[] = "Ошибка при создании файла журнала ";

std::size_t Utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1; // a stray byte: replaced below
}

// Windows-1251 bytes of the text, every character the code page lacks (or a
// broken UTF-8 sequence) replaced by '?'; the flag tells whether all went over.
std::pair<std::string, bool> ToCp1251WithReplacement(std::string_view utf8)
{
    std::pair<std::string, bool> result{std::string(), true};
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view character = utf8.substr(i, length);
        if (!IsValidUtf8(character)) {
            result.first += '?';
            result.second = false;
            ++i;
            continue;
        }
        const auto converted = Utf8ToCp1251(character);
        result.first += converted ? *converted : std::string("?");
        result.second = result.second && converted.has_value();
        i += length;
    }
    return result;
}

bool WriteWhole(int fd, const std::string& bytes)
{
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
        Write(kCannotCreateFile + fileName_.string(), LogError);
        return false;
    }
    return true;
}

void TJournal::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::string TJournal::FormatLine(const DateTime& time, const std::string& text, int kind)
{
    return FormatDateTime("hh:nn:ss", time) + " --> " + (kind == LogInfo ? "[inf] " : "[err] ") + text;
}

void TJournal::Write(const std::string& text, int kind)
{
    std::string line = FormatLine(clock_(), text, kind);
    if (fd_ >= 0) {
        const auto [bytes, exact] = ToCp1251WithReplacement(line + "\r\n");
        if (!WriteWhole(fd_, bytes) || !exact) {
            line = kWriteFailedPrefix + line;
            kind = -1;
        }
    }
    if (kind <= level_ && sink_ != nullptr)
        sink_->ShowLine(line);
}

TJournal& Journal()
{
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
