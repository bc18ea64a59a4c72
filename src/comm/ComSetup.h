#pragma once
// The link settings: how the program reaches the flowmeter. The open port is
// not part of the record: ComLink keeps it beside the settings.
#include <chrono>
#include <cstdint>
#include <string>

struct ComSetup {
    std::string portName;           // "ttyUSB0" (= /dev/ttyUSB0) or a path to a device under /dev
    int baudRate = 0;
    int stopBits = 0;               // 0 one stop bit, 2 two
    int parity = 0;                 // 0 none, 1 odd, 2 even
    std::uint16_t answerTimeout = 0; // ms a transaction waits for the answer
    std::uint8_t timeUnit = 0;      // character-time unit, see TimeUnitFor
    std::uint8_t address = 0;       // Modbus slave address
    std::uint8_t mapMode = 0;       // 0 the device's own register map, 1 the MMI map

    friend bool operator==(const ComSetup&, const ComSetup&) = default;
};

// 19200 / baud below 19200 (1200 gives 16, 9600 gives 2), else 1. A rate of 0
// or below gives 1: such a port never opens, and nothing divides by it.
std::uint8_t TimeUnitFor(int baudRate);

// Milliseconds per byte that the port's time-outs allow: the unit times 2.5,
// truncated (2 for unit 1, 5 for 2, 40 for 16).
unsigned MillisecondsPerByte(std::uint8_t timeUnit);

// The time a read or write of `bytes` bytes may take: the answer time-out plus
// the per-byte allowance.
std::chrono::milliseconds TransferTimeout(const ComSetup& setup, std::size_t bytes);
