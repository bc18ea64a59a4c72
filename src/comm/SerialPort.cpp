#include "comm/SerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "comm/LineSpeed.h"
#include "comm/SerialPortPath.h"

namespace {

using Clock = std::chrono::steady_clock;

SerialPortFailure Failure(SerialPortError error, int systemError = 0)
{
    SerialPortFailure failure;
    failure.error = error;
    failure.systemError = systemError;
    return failure;
}

SerialPortFailure OpenFailure(int systemError)
{
    switch (systemError) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return Failure(SerialPortError::NotFound);
    case EBUSY:
        return Failure(SerialPortError::Busy);
    case EACCES:
    case EPERM:
        return Failure(SerialPortError::PermissionDenied);
    default:
        return Failure(SerialPortError::System, systemError);
    }
}

// Whether an open descriptor is a terminal, the serial line's kind of device.
SerialPortFailure ProbeTerminal(int fd)
{
    struct stat info {};
    termios probe {};
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode))
        return Failure(SerialPortError::NotUnderDev);
    if (::tcgetattr(fd, &probe) != 0) {
        const int error = errno;
        return error == ENOTTY || error == EINVAL ? Failure(SerialPortError::NotSerial) : Failure(SerialPortError::System, error);
    }
    return {};
}

int RemainingMs(Clock::time_point deadline)
{
    // Rounded up: a deadline a fraction of a millisecond away is still a wait.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

enum class Readiness { Ready, TimedOut, Broken, Cancelled };

Readiness WaitFor(int fd, short events, Clock::time_point deadline, int cancelFd)
{
    for (;;) {
        pollfd entries[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
        const int ready = ::poll(entries, cancelFd >= 0 ? 2 : 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return Readiness::Broken;
        if (ready == 0)
            return Readiness::TimedOut;
        if (entries[1].revents != 0)
            return Readiness::Cancelled;
        const pollfd& entry = entries[0];
        // Data still waiting beside a hang-up is worth reading first.
        return (entry.revents & events) != 0 ? Readiness::Ready : Readiness::Broken;
    }
}

// How long before the expected end of a read a sleep through it should end:
// a character, and twice how late sleeps have lately ended (a loaded machine
// wakes a sleeper late, and the bytes counted so far lag the wire as much),
// but never more than half the rest, since the sleep is what keeps a read cheap.
Clock::duration WakeLead(std::chrono::nanoseconds latePeak, std::chrono::microseconds byteTime, std::size_t rest)
{
    return std::min<Clock::duration>(byteTime + 2 * latePeak, byteTime * static_cast<long>(rest) / 2);
}

// Moves `total` bytes with `step` (a read or write from the count done so far)
// until all are through, the deadline passes, or the line fails (`broken`).
// A read waits before it reads; a write tries at once. 0 from a read is a
// hang-up: with VMIN 1 an empty queue gives EAGAIN. A read given `latePeak`
// sleeps, once it has its first bytes, through most of what the rest takes on
// the wire at `byteTime` a byte, rather than waking for every few bytes the
// driver passes on; it waits on the line for the last ones, so that they wake
// it as they come and a sleep that ends late costs nothing. `latePeak` keeps
// how late such sleeps have ended: the latest peak, fading read by read.
// A cancel (`cancelFd` readable) ends the transfer where it is.
template <class Step>
std::size_t Transfer(int fd, int cancelFd, std::size_t total, short events, std::chrono::milliseconds timeout,
                     std::chrono::microseconds byteTime, std::chrono::nanoseconds* latePeak, bool& broken,
                     Step&& step)
{
    if (fd < 0)
        return 0;
    const auto deadline = Clock::now() + timeout;
    const bool paced = latePeak != nullptr && byteTime.count() > 0;
    if (paced)
        *latePeak -= *latePeak / 8;
    bool slept = !paced;
    bool wait = events == POLLIN;
    std::size_t done = 0;
    while (done < total) {
        if (wait) {
            const Readiness readiness = WaitFor(fd, events, deadline, cancelFd);
            if (readiness == Readiness::TimedOut || readiness == Readiness::Cancelled)
                break;
            if (readiness == Readiness::Broken) {
                broken = true;
                break;
            }
        }
        const ssize_t n = step(done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            wait = true; // what was there is taken; the rest comes later
            if (!slept && done < total) {
                slept = true;
                const std::size_t rest = total - done;
                const auto now = Clock::now();
                const auto until =
                    std::min(now + byteTime * static_cast<long>(rest) - WakeLead(*latePeak, byteTime, rest), deadline);
                if (until - now >= byteTime) {
                    std::this_thread::sleep_until(until);
                    *latePeak = std::max<std::chrono::nanoseconds>(*latePeak, Clock::now() - until);
                    wait = false; // take what came at once
                }
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            wait = false;
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            wait = true;
            continue;
        }
        broken = true; // hung up, unplugged, or the line broke
        break;
    }
    return done;
}

} // namespace

SerialPort::SerialPort() : cancelFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SerialPort::~SerialPort()
{
    Close();
    if (cancelFd_ >= 0)
        ::close(cancelFd_);
}

void SerialPort::Cancel()
{
    cancelled_.store(true, std::memory_order_release);
    if (cancelFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(cancelFd_, &one, sizeof one);
    }
}

void SerialPort::ClearCancel()
{
    if (cancelFd_ >= 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t drained = ::read(cancelFd_, &count, sizeof count);
    }
    cancelled_.store(false, std::memory_order_release);
}

SerialPortFailure SerialPort::Open(const std::string& portName, const SerialLineSettings& line)
{
    Close();
    const ResolvedPortPath resolved = ResolveSerialPortPath(portName);
    if (resolved.failure.error != SerialPortError::None)
        return resolved.failure;

    const int fd = ::open(resolved.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OpenFailure(errno);
    if (const SerialPortFailure probed = ProbeTerminal(fd); probed.error != SerialPortError::None) {
        ::close(fd);
        return probed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Failure(SerialPortError::Busy) : Failure(SerialPortError::System, error);
    }
    ::ioctl(fd, TIOCEXCL); // keeps other users' opens out; root is not kept out, the lock still is

    fd_ = fd;
    devicePath_ = resolved.path;
    const SerialPortFailure configured = Configure(line);
    if (configured.error != SerialPortError::None)
        Close();
    return configured;
}

SerialPortFailure SerialPort::Configure(const SerialLineSettings& line)
{
    termios settings {};
    if (::tcgetattr(fd_, &settings) != 0)
        return Failure(SerialPortError::System, errno);
    // Binary bytes both ways: no echo, no line editing, no character mapping,
    // no software or hardware flow control.
    settings.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY | INPCK);
    settings.c_oflag &= ~OPOST;
    settings.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    if (line.parity == 1)
        settings.c_cflag |= PARENB | PARODD;
    else if (line.parity == 2)
        settings.c_cflag |= PARENB;
    if (line.stopBits != 0)
        settings.c_cflag |= CSTOPB;
    // With O_NONBLOCK, VMIN 1 makes an empty queue EAGAIN, so that 0 from read()
    // can only mean a hang-up.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &settings) != 0)
        return Failure(SerialPortError::System, errno);
    if (!SetLineSpeed(fd_, line.baudRate)) {
        SerialPortFailure failure = Failure(SerialPortError::UnsupportedBaud);
        failure.baudRate = line.baudRate;
        return failure;
    }
    // Start, 8 data bits, parity and stop bits.
    const long bits = 1 + 8 + (settings.c_cflag & PARENB ? 1 : 0) + (settings.c_cflag & CSTOPB ? 2 : 1);
    byteTime_ = std::chrono::microseconds(line.baudRate > 0 ? bits * 1'000'000L / line.baudRate : 0);
    // A pseudo-terminal has no modem lines; the converters that need them do.
    const int dtr = TIOCM_DTR;
    const int rts = TIOCM_RTS;
    ::ioctl(fd_, TIOCMBIS, &dtr);
    ::ioctl(fd_, TIOCMBIS, &rts);
    return {};
}

bool SerialPort::Close()
{
    lost_ = false;
    if (fd_ < 0)
        return false;
    ::close(fd_); // also drops the advisory lock
    fd_ = -1;
    devicePath_.clear();
    return true;
}

void SerialPort::LoseLine()
{
    // Held open, a vanished USB adapter's node stays in use, and the adapter
    // plugged in again would come back under another name.
    Close();
    lost_ = true;
}

void SerialPort::PurgeInput()
{
    if (fd_ >= 0)
        ::tcflush(fd_, TCIFLUSH);
}

std::size_t SerialPort::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout)
{
    if (Cancelled())
        return 0;
    bool broken = false;
    const std::size_t done = Transfer(fd_, cancelFd_, bytes.size(), POLLOUT, timeout, {}, nullptr, broken, [&](std::size_t from) {
        return ::write(fd_, bytes.data() + from, bytes.size() - from);
    });
    if (broken)
        LoseLine();
    return done;
}

std::size_t SerialPort::Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout)
{
    if (Cancelled())
        return 0;
    bool broken = false;
    const std::size_t done = Transfer(fd_, cancelFd_, buffer.size(), POLLIN, timeout, byteTime_, &latePeak_, broken, [&](std::size_t from) {
        return ::read(fd_, buffer.data() + from, buffer.size() - from);
    });
    if (broken)
        LoseLine();
    return done;
}

SerialPortFailure CheckSerialDevice(const std::string& portName)
{
    const ResolvedPortPath resolved = ResolveSerialPortPath(portName);
    if (resolved.failure.error != SerialPortError::None)
        return resolved.failure;
    // Not waiting for a carrier, and closed at once: nothing is configured.
    const int fd = ::open(resolved.path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Held exclusively by another program: a serial line all the same.
        return errno == EBUSY ? SerialPortFailure{} : OpenFailure(errno);
    }
    const SerialPortFailure probed = ProbeTerminal(fd);
    ::close(fd);
    return probed;
}
