#pragma once
// A line between the program and the simulator that can start to babble, as
// a line with a faulty node on it does: a pseudo-terminal of its own that the
// program opens, whose bytes pass both ways to and from the simulator's, and,
// while babbling, a byte of noise towards the program every few
// milliseconds (0xFF every 2 ms, as a noise tap between the program and the
// device sends), so that the line never falls quiet for an answer wait.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/RealTimePriority.h"

class BabblingLine {
public:
    // `devicePath`: the simulator's end, which the line opens as the program would.
    explicit BabblingLine(const std::string& devicePath, std::uint8_t noise = 0xFF,
                          std::chrono::milliseconds every = std::chrono::milliseconds(2))
        : noise_(noise), every_(every)
    {
        int slave = -1;
        char name[128] = {};
        if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        Raw(slave);
        // One slave descriptor stays open: the master never reads a hang-up
        // while the program closes and opens its port.
        keeper_ = slave;
        path_ = name;
        device_ = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY);
        if (device_ < 0)
            throw std::runtime_error("cannot open " + devicePath);
        Raw(device_);
        // Neither end may hold the line up: a byte that finds no room is dropped.
        for (int fd : {master_, device_})
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        passing_ = std::thread([this] { Pass(); });
        // Else the babble leaves gaps a request and its answer fit in.
        // Refused, LongestGap() tells what it left.
        RunAtRealTimePriority(passing_);
    }
    ~BabblingLine()
    {
        stop_.store(true);
        passing_.join();
        ::close(device_);
        ::close(master_);
        ::close(keeper_);
    }
    BabblingLine(const BabblingLine&) = delete;
    BabblingLine& operator=(const BabblingLine&) = delete;

    // The port the program opens.
    const std::string& Path() const { return path_; }
    void Babble(bool on)
    {
        if (on && !babbling_.load())
            longestGapUs_.store(0);
        babbling_.store(on);
    }
    // The longest quiet between two bytes of noise since the babble began.
    std::chrono::microseconds LongestGap() const { return std::chrono::microseconds(longestGapUs_.load()); }

private:
    static void Raw(int fd)
    {
        termios raw{};
        ::tcgetattr(fd, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(fd, TCSANOW, &raw);
    }
    static void Copy(int from, int to)
    {
        std::uint8_t bytes[512];
        const ssize_t n = ::read(from, bytes, sizeof bytes);
        if (n > 0 && ::write(to, bytes, static_cast<std::size_t>(n)) != n) {
            // A full buffer drops bytes, as a line does.
        }
    }
    void Pass()
    {
        auto lastNoise = std::chrono::steady_clock::now();
        bool babbled = false; // the byte before was noise of this babble
        while (!stop_.load()) {
            pollfd ends[2] = {{master_, POLLIN, 0}, {device_, POLLIN, 0}};
            ::poll(ends, 2, babbling_.load() ? 1 : 20);
            if (ends[0].revents & POLLIN)
                Copy(master_, device_);
            if (ends[1].revents & POLLIN)
                Copy(device_, master_);
            const auto now = std::chrono::steady_clock::now();
            if (!babbling_.load()) {
                babbled = false;
            } else if (now - lastNoise >= every_) {
                if (::write(master_, &noise_, 1) != 1) {
                    // Dropped, as above.
                }
                if (babbled) {
                    const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(now - lastNoise).count();
                    longestGapUs_.store(std::max<long long>(longestGapUs_.load(), gap));
                }
                babbled = true;
                lastNoise = now;
            }
        }
    }

    const std::uint8_t noise_;
    const std::chrono::milliseconds every_;
    int master_ = -1, keeper_ = -1, device_ = -1;
    std::string path_;
    std::atomic<bool> babbling_{false}, stop_{false};
    std::atomic<long long> longestGapUs_{0};
    std::thread passing_;
};
