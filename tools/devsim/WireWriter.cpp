#include "WireWriter.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace devsim {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStep = std::chrono::milliseconds(20);
constexpr int kStallMs = 1000;

bool WriteSome(int fd, const std::uint8_t* data, std::size_t size, std::size_t& written)
{
    const ssize_t n = ::write(fd, data, size);
    if (n > 0) {
        written = static_cast<std::size_t>(n);
        return true;
    }
    written = 0;
    if (n < 0 && errno != EAGAIN && errno != EINTR)
        return false;
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, kStallMs) > 0;
}

} // namespace

bool WriteReply(int fd, std::span<const std::uint8_t> bytes, const std::atomic<bool>& stop)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (stop.load(std::memory_order_acquire))
            return false;
        std::size_t written = 0;
        if (!WriteSome(fd, bytes.data() + done, bytes.size() - done, written))
            return false;
        done += written;
    }
    return true;
}

bool WriteReplyPaced(int fd, std::span<const std::uint8_t> bytes, std::chrono::nanoseconds characterTime,
                     const std::atomic<bool>& stop)
{
    const auto start = Clock::now();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Byte i is complete on the wire one character time after byte i - 1.
        SleepUntil(start + characterTime * static_cast<long>(i + 1), stop);
        if (!WriteReply(fd, bytes.subspan(i, 1), stop))
            return false;
    }
    return true;
}

void SleepUntil(Clock::time_point deadline, const std::atomic<bool>& stop)
{
    for (;;) {
        if (stop.load(std::memory_order_acquire))
            return;
        const auto now = Clock::now();
        if (now >= deadline)
            return;
        std::this_thread::sleep_for(std::min<Clock::duration>(deadline - now, kStep));
    }
}

} // namespace devsim
