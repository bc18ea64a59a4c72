#pragma once
// A serial port over termios and poll(): 8 data bits, the given speed, parity
// and stop bits, raw bytes both ways, DTR and RTS raised. Reads and writes run
// against a deadline, so a silent device or an unplugged adapter ends in a
// short count, never in a hang. A cancel from any thread ends a transfer
// under way at once, and every transfer after it, until it is cleared: a user
// who gives up a connect does not wait out the answer time-out. The port is
// held exclusively (TIOCEXCL and an
// advisory lock) so that two programs never share one line.
#include <atomic>
#include <string>

#include "comm/ISerialConnection.h"
#include "comm/SerialPortError.h"

struct SerialLineSettings {
    int baudRate = 19200;
    int stopBits = 0; // 0 one stop bit, anything else two
    int parity = 0;   // 0 none, 1 odd, 2 even; anything else none
};

// Whether a port name leads to a serial device this user may open: a
// character device under /dev that is a terminal (a pseudo-terminal counts).
// The device is opened without waiting and closed again, nothing configured;
// one that another program holds exclusively counts as serial.
SerialPortFailure CheckSerialDevice(const std::string& portName);

class SerialPort : public ISerialConnection {
public:
    SerialPort();
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens and configures the port; on failure the port stays closed and the
    // failure says why. An open port is closed first.
    SerialPortFailure Open(const std::string& portName, const SerialLineSettings& line);
    // False when no port was open. Also forgets a lost line.
    bool Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& DevicePath() const { return devicePath_; }

    void PurgeInput() override;
    std::size_t Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;
    std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;
    bool LineLost() const override { return lost_; }
    // Closes the port and marks the line lost, as a line that fails under way
    // does; also for a port that could not be opened again under way. The
    // next Open or Close ends the loss.
    void LoseLine();

    // Any thread: the read or write under way returns at once with what it
    // has moved, and every later one moves nothing, until ClearCancel. The
    // line is not lost by it.
    void Cancel();
    bool Cancelled() const { return cancelled_.load(std::memory_order_acquire); }
    // While no transfer runs.
    void ClearCancel();

private:
    SerialPortFailure Configure(const SerialLineSettings& line);

    int fd_ = -1;
    int cancelFd_ = -1; // readable once cancelled
    std::atomic<bool> cancelled_{false};
    bool lost_ = false;
    std::chrono::microseconds byteTime_{}; // one character on the wire at the line's speed
    std::chrono::nanoseconds latePeak_{};  // how late the reads' sleeps have ended lately
    std::string devicePath_;
};
