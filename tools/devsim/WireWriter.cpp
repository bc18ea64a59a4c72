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

bool WriteReplyPaced(int fd, std::span<const std::uint8_t> bytes, Clock::time_point begin,
                     std::chrono::nanoseconds characterTime, const std::atomic<bool>& stop)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Byte i is complete on the wire i + 1 character times after `begin`.
        // A late wake-up writes every byte that is due by then at once, so the
        // reply catches up with the wire instead of carrying the delay along.
        SleepUntil(begin + characterTime * static_cast<long>(sent + 1), stop);
        const auto due = static_cast<std::size_t>((Clock::now() - begin) / characterTime);
        const std::size_t until = std::clamp(due, sent + 1, bytes.size());
        if (!WriteReply(fd, bytes.subspan(sent, until - sent), stop))
            return false;
        sent = until;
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
