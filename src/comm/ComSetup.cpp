/*
 * Turns the line speed into time-outs: 9600 baud gives unit 2, thus 5 ms per byte, and 8 bytes add
 * 40 ms to the answer time-out.
 */
#include "comm/ComSetup.h"

#include <algorithm>

namespace {
constexpr int kUnitBaudRate = 19200;
}

std::uint8_t TimeUnitFor(int baudRate)
{
    if (baudRate <= 0 || baudRate >= kUnitBaudRate)
        return 1;
    // The cap keeps 75 baud, whose quotient is 256, from wrapping to 0.
    return static_cast<std::uint8_t>(std::min(kUnitBaudRate / baudRate, 255));
}

unsigned MillisecondsPerByte(std::uint8_t timeUnit) { return timeUnit * 5u / 2u; }

std::chrono::milliseconds TransferTimeout(const ComSetup& setup, std::size_t bytes)
{
    return std::chrono::milliseconds(setup.answerTimeout + bytes * MillisecondsPerByte(setup.timeUnit));
}
