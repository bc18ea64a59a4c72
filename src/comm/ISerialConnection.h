#pragma once
// The byte line under the Modbus transactions: a serial port in the program,
// a pseudo-terminal or a scripted fake in tests and benchmarks.
#include <chrono>
#include <cstdint>
#include <span>

class ISerialConnection {
public:
    virtual ~ISerialConnection() = default;
    // Drops whatever has been received and not read yet.
    virtual void PurgeInput() = 0;
    // Writes the bytes within the time-out; the number written, 0 on failure.
    virtual std::size_t Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) = 0;
    // Reads until the buffer is full or the time-out has run out (no gap
    // time-out between bytes); the number read, 0 on failure or silence.
    virtual std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) = 0;
    // True once the line itself has failed under way (the device is gone, an
    // I/O error, a hang-up), as opposed to a device that stays silent.
    virtual bool LineLost() const { return false; }
};
