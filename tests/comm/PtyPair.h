#pragma once
// A pseudo-terminal for serial tests: our port opens the slave side by its
// path, the test plays the device on the master side.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class PtyPair {
public:
    PtyPair()
    {
        int slave = -1;
        char name[128] = {};
        if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        // Keep one slave descriptor open, so the master never reads a hang-up
        // between the test's own opens and closes of the slave.
        slaveKeeper_ = slave;
        slavePath_ = name;
    }
    ~PtyPair()
    {
        CloseMaster();
        if (slaveKeeper_ >= 0)
            ::close(slaveKeeper_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return slavePath_; }
    int Master() const { return master_; }

    // The device goes away: the slave side sees a hang-up.
    void HangUp()
    {
        if (slaveKeeper_ >= 0)
            ::close(slaveKeeper_);
        slaveKeeper_ = -1;
        CloseMaster();
    }

    void WriteToPort(const std::vector<std::uint8_t>& bytes) const
    {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("pty write failed");
    }

    // Reads what the port sent, until `count` bytes or the time-out.
    std::vector<std::uint8_t> ReadFromPort(std::size_t count, int timeoutMs = 2000) const
    {
        std::vector<std::uint8_t> bytes;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (bytes.size() < count) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            pollfd entry{master_, POLLIN, 0};
            if (left <= 0 || ::poll(&entry, 1, static_cast<int>(left)) <= 0)
                break;
            std::uint8_t buffer[256];
            const ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
        return bytes;
    }

private:
    void CloseMaster()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    int master_ = -1;
    int slaveKeeper_ = -1;
    std::string slavePath_;
};
