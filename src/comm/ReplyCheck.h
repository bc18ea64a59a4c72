#pragma once
// The checks of a received reply against the request that was sent, in order,
// stopping at the first failure:
//  - a count other than the expected one: 0 bytes give 128; 5 bytes may be an
//    exception reply (CRC over 3 bytes, else 131; slave address, else 130;
//    bit 7 of the function code clear, or an exception code of 0, give 129;
//    a function code other than the request's gives 135; otherwise the
//    exception code); any other count 129. The device reset has no exception
//    reply: 5 bytes there are 129 like any wrong count.
//  - the expected count: the CRC (131), the slave address (130), then whether
//    it answers this request (135): the function code, the byte count of a
//    read (of registers or input registers), the echoed register and count of
//    a write, the echo of a record write.
// Every reply is checked against its CRC, the file records included. On one
// line a late reply to an earlier request can have the right length, slave
// and CRC; the function code and counts are what can still tell it apart.
#include <cstdint>
#include <span>

#include "comm/ModbusResult.h"

// `request` is the frame as sent (slave, function, ..., CRC).
ModbusResult CheckReply(std::span<const std::uint8_t> request, std::size_t expectedLength,
                        std::span<const std::uint8_t> reply);
