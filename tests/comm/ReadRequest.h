#pragma once
// A read of holding registers from the one slave that the tests of the link's
// rules talk to, as the master sends it.
#include <cstdint>

#include "comm/ModbusCrc.h"
#include "comm/ModbusFrames.h"

namespace linktest {

inline constexpr std::uint8_t kSlave = 9;

// Up to 255 registers from `start`.
inline RequestFrame Read(std::uint16_t start, std::uint16_t count)
{
    RequestFrame f;
    f.bytes = {kSlave, 0x03, static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start), 0,
               static_cast<std::uint8_t>(count)};
    AppendModbusCrc(f.bytes.data(), 6);
    f.length = 8;
    f.expectedReply = 5 + 2u * count;
    return f;
}

} // namespace linktest
