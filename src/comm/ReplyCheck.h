#pragma once
// The checks of a received reply, in order, stopping at the first failure:
//  - a count other than the expected one: 0 bytes give 128; 5 bytes may be an
//    exception reply (CRC over 3 bytes, else 131; slave address, else 130;
//    bit 7 of the function code and a non-zero exception code give that code;
//    otherwise 129); any other count 129. The device reset has no exception
//    reply: 5 bytes there are 129 like any wrong count.
//  - the expected count: the CRC (131), then the slave address (130).
// Every reply is checked against its CRC, the file records included.
#include <cstdint>
#include <span>

#include "comm/ModbusResult.h"

ModbusResult CheckReply(std::uint8_t command, std::uint8_t slave, std::size_t expectedLength,
                        std::span<const std::uint8_t> reply);
