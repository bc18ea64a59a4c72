#include "platform/AtomicFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const fs::path& file, const std::string& what, int error)
{
    throw std::runtime_error("Cannot " + what + " \"" + file.string() + "\": " + std::strerror(error));
}

// The file a symbolic link points to, so that a link is not replaced by a file
// and writers through the link and through the file's own name share one lock.
fs::path WriteTarget(const fs::path& file)
{
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        const fs::path target = fs::weakly_canonical(file, ec);
        if (!ec) return target;
    }
    return file;
}

// A name no other writer (thread or process) uses at the same moment, beside
// the file and telling whose it is; cut so that it fits a long file name's limit.
constexpr std::size_t kTemporaryBaseMax = 200;
constexpr int kTemporaryNameTries = 10000;

fs::path TemporaryName(const fs::path& file)
{
    static std::atomic<unsigned> counter{0};
    return file.parent_path() /
           ("." + file.filename().string().substr(0, kTemporaryBaseMax) + ".tmp" + std::to_string(::getpid()) + "-" +
            std::to_string(counter.fetch_add(1)));
}

// Digits as std::to_string writes a number: no sign, no leading zero.
bool PlainNumber(std::string_view digits)
{
    return !digits.empty() && digits.size() <= 10 && (digits.size() == 1 || digits.front() != '0') &&
           std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct TemporaryNameParts {
    std::string_view file; // the saved file's name, as far as the temporary name holds it
    pid_t owner = 0;
};

// The parts of TemporaryName `name`; none for any other name.
std::optional<TemporaryNameParts> SplitTemporaryName(std::string_view name)
{
    const std::size_t dash = name.rfind('-');
    if (name.size() < 2 || name.front() != '.' || dash == std::string_view::npos ||
        !PlainNumber(name.substr(dash + 1)))
        return std::nullopt;
    const std::size_t tmp = name.rfind(".tmp", dash);
    if (tmp == std::string_view::npos || tmp < 2 || tmp - 1 > kTemporaryBaseMax)
        return std::nullopt;
    const std::string_view digits = name.substr(tmp + 4, dash - tmp - 4);
    long pid = 0;
    if (!PlainNumber(digits) || std::from_chars(digits.data(), digits.data() + digits.size(), pid).ec != std::errc{} ||
        pid <= 0 || pid > INT_MAX)
        return std::nullopt;
    return TemporaryNameParts{name.substr(1, tmp - 1), static_cast<pid_t>(pid)};
}

// When this process started, from the kernel's count of clock ticks since
// boot and the boot time; nullopt when /proc does not tell.
std::optional<std::int64_t> ProcessStartNs()
{
    const std::optional<std::string> stat = ReadFileBytes("/proc/self/stat");
    const std::optional<std::string> system = ReadFileBytes("/proc/stat");
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    if (!stat || !system || ticksPerSecond <= 0)
        return std::nullopt;
    // The name in parentheses may hold blanks; field 22, the start, is the
    // twentieth after it.
    std::size_t at = stat->rfind(')');
    for (int field = 0; field < 20 && at != std::string::npos; ++field)
        at = stat->find(' ', at + 1);
    const std::size_t bootAt = system->find("\nbtime ");
    if (at == std::string::npos || bootAt == std::string::npos)
        return std::nullopt;
    unsigned long long ticks = 0, boot = 0;
    const char* startText = stat->data() + at + 1;
    const char* bootText = system->data() + bootAt + 7;
    if (std::from_chars(startText, stat->data() + stat->size(), ticks).ec != std::errc{} ||
        std::from_chars(bootText, system->data() + system->size(), boot).ec != std::errc{})
        return std::nullopt;
    return static_cast<std::int64_t>(boot) * 1'000'000'000 +
           static_cast<std::int64_t>(ticks) * (1'000'000'000 / ticksPerSecond);
}

std::int64_t Nanoseconds(const timespec& time) { return std::int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; }

// Whether /proc shows process `pid`: true too when it cannot tell.
bool ProcessRuns(pid_t pid)
{
    struct stat st {};
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &st) == 0)
        return true;
    return errno != ENOENT;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself survive a crash. File systems that cannot sync a
// folder say EINVAL; the rename is then as durable as they make it.
void SyncFolder(const fs::path& file)
{
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail(folder, "open the folder", errno);
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0 && error != EINVAL) Fail(file, "sync the folder of", error);
}

}  // namespace

void WriteFileAtomically(const fs::path& requested, std::string_view bytes, unsigned newFileMode, bool ownerOnly)
{
    const fs::path file = WriteTarget(requested);
    // A name taken already was left by a process that ran with our pid before
    // (the start-up clean-up spares our own pid's names): the next one will do.
    fs::path temp;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < kTemporaryNameTries; ++tries) {
        temp = TemporaryName(file);
        // The umask has its say, as for any new file; an existing file's mode is kept below.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(newFileMode));
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) Fail(file, "create a temporary file to write", errno);

    const auto fail = [&](const std::string& what) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        Fail(file, what, error);
    };
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && ::fchmod(fd, old.st_mode & (ownerOnly ? 07700 : 07777)) != 0) {
        fail("keep the permissions of");
    }
    if (!WriteAll(fd, bytes)) fail("write");
    if (::fsync(fd) != 0) fail("write (fsync)");
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail(file, "write (close)", error);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        Fail(file, "replace", error);
    }
    SyncFolder(file);
}

fs::path WriteTargetOf(const fs::path& file) { return WriteTarget(file); }

bool SavedFileNames::Covers(std::string_view fileName) const
{
    const std::string_view extension = fileName.substr(std::min(fileName.rfind('.'), fileName.size()));
    return std::find(names.begin(), names.end(), fileName) != names.end() ||
           (!extension.empty() && extension.size() < fileName.size() &&
            std::find(extensions.begin(), extensions.end(), extension) != extensions.end());
}

std::vector<fs::path> RemoveAbandonedTemporaryFiles(const fs::path& folder, const SavedFileNames& saved)
{
    std::vector<fs::path> removed;
    // Without a /proc that shows this process, no other one can be told gone.
    struct stat self {};
    if (::stat(("/proc/" + std::to_string(::getpid())).c_str(), &self) != 0)
        return removed;
    const std::optional<std::int64_t> started = ProcessStartNs();
    if (!started)
        return removed;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return removed;
    DIR* entries = ::fdopendir(dir);
    if (entries == nullptr) {
        ::close(dir);
        return removed;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::optional<TemporaryNameParts> parts = SplitTemporaryName(entry->d_name);
        if (!parts || parts->owner == ::getpid() || !saved.Covers(parts->file))
            continue;
        struct stat st {};
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || Nanoseconds(st.st_mtim) >= *started || ProcessRuns(parts->owner))
            continue;
        // Replaced by a link meanwhile, the name alone goes: unlink follows nothing.
        if (::unlinkat(dir, entry->d_name, 0) == 0)
            removed.push_back(folder / entry->d_name);
    }
    ::closedir(entries); // closes `dir` too
    return removed;
}

FileLock::FileLock(const fs::path& file)
{
    // Through a link or not, writers of one file must meet at one lock file.
    const fs::path lockFile = WriteTarget(file).concat(".lock");
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) Fail(lockFile, "open the lock file", errno);
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd_);
        Fail(lockFile, "lock", error);
    }
}

FileLock::~FileLock()
{
    if (fd_ >= 0) ::close(fd_);
}

namespace {

// A change of the file within this long before a read may share its change time
// with a change after it: the file system's clock ticks coarsely.
constexpr std::int64_t kSettleNs = 100'000'000;

std::int64_t NowNs()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

FileStamp StampOf(const struct stat& st, std::int64_t lookedAtNs)
{
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    stamp.modifiedNs = Nanoseconds(st.st_mtim);
    stamp.changedNs = Nanoseconds(st.st_ctim);
    stamp.settled = std::max(stamp.modifiedNs, stamp.changedNs) < lookedAtNs - kSettleNs;
    return stamp;
}

}  // namespace

std::optional<FileStamp> CurrentFileStamp(const fs::path& file)
{
    const std::int64_t now = NowNs();
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return StampOf(st, now);
}

bool StillAsRead(const fs::path& file, const FileStamp& read)
{
    if (!read.settled) return false;
    const std::optional<FileStamp> now = CurrentFileStamp(file);
    return now && now->SameFileState(read);
}

int ReadFileInto(const fs::path& file, std::string& bytes, std::uint64_t maxBytes, FileStamp* stamp)
{
    bytes.clear();
    const std::int64_t now = NowNs();
    // Without O_NONBLOCK a FIFO with no writer would hold the open for good.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    struct stat st {};
    int refusal = 0;
    if (::fstat(fd, &st) != 0)
        refusal = errno;
    else if (S_ISDIR(st.st_mode))
        refusal = EISDIR;
    else if (!S_ISREG(st.st_mode))
        refusal = EINVAL; // /dev/zero would never end, a FIFO or a terminal could block
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        refusal = EFBIG;
    if (refusal != 0) {
        ::close(fd);
        return refusal;
    }
    if (stamp != nullptr)
        *stamp = StampOf(st, now);
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            bytes.clear();
            return error;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > maxBytes) { // grew while being read
            ::close(fd);
            bytes.clear();
            return EFBIG;
        }
    }
    ::close(fd);
    return 0;
}

std::optional<std::string> ReadFileBytes(const fs::path& file)
{
    std::string bytes;
    if (ReadFileInto(file, bytes) != 0)
        return std::nullopt;
    return bytes;
}
