#pragma once
// Writes a reply to the pseudo-terminal's master end, either at once or paced
// byte by byte at the link's character time, so that a master measuring its
// transactions sees the time a real wire would take.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>

namespace devsim {

// Gives up (returns false) when the client has stopped reading for a second or
// `stop` is set.
bool WriteReply(int fd, std::span<const std::uint8_t> bytes, const std::atomic<bool>& stop);
// Paced: the first byte is complete one character time after `begin`, the
// moment the line may carry the reply.
bool WriteReplyPaced(int fd, std::span<const std::uint8_t> bytes, std::chrono::steady_clock::time_point begin,
                     std::chrono::nanoseconds characterTime, const std::atomic<bool>& stop);

// Sleeps until `deadline` on the steady clock, in short steps so that `stop` is heard.
void SleepUntil(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& stop);

} // namespace devsim
