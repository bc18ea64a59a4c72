/*
 * Formats one row of the values file and appends it with POSIX calls, so that a short write can be
 * detected and undone.
 */
#include "window/model/ValuesFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/Codepage.h"

std::string ValuesFileLine(const GridRow& cells)
{
    GridRow seven(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(std::min(cells.size(), kValuesFileCells)));
    seven.resize(kValuesFileCells);
    return JoinGridCells(seven) + "\r\n";
}

FileWriteResult AppendValuesLine(const std::filesystem::path& file, const GridRow& cells)
{
    const std::string bytes = Utf8ToCp1251Replacing(ValuesFileLine(cells)).first;
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return FileWriteResult::Failed(std::strerror(errno));
    // The length before the write is the point to cut back to; it is -1 on a file that cannot
    // seek, such as a pipe, and then nothing is cut.
    const off_t before = ::lseek(fd, 0, SEEK_END);
    ssize_t written = -1;
    do {
        written = ::write(fd, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    // A short write sets no errno, so it is reported as a full disk.
    const int error = written < 0 ? errno : ENOSPC;
    FileWriteResult result;
    if (written != static_cast<ssize_t>(bytes.size())) {
        if (written > 0 && before >= 0)
            (void)::ftruncate(fd, before); // the file's last line stays whole
        result = FileWriteResult::Failed(std::strerror(error));
    }
    // A close error is reported only when the write succeeded, so the first cause is kept.
    if (::close(fd) != 0 && result.ok)
        result = FileWriteResult::Failed(std::strerror(errno));
    return result;
}
