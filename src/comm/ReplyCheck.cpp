#include "comm/ReplyCheck.h"

#include <algorithm>

#include "comm/CommunicationPlan.h"
#include "comm/ModbusCrc.h"
#include "comm/ModbusFrames.h"

namespace {

constexpr std::size_t kExceptionReplyLength = 5;
constexpr std::uint8_t kExceptionBit = 0x80;

ModbusResult CheckExceptionReply(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply)
{
    if (!HasValidModbusCrc(reply))
        return MODBUS_BAD_CRC;
    if (reply[0] != request[0])
        return MODBUS_OTHER_SLAVE;
    // An exception code of 0 would read as success with no data at all.
    if ((reply[1] & kExceptionBit) == 0 || reply[2] == MODBUS_OK)
        return MODBUS_WRONG_LENGTH;
    if (reply[1] != (request[1] | kExceptionBit))
        return MODBUS_REPLY_MISMATCH;
    return reply[2];
}

bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t from, std::size_t to)
{
    return a.size() >= to && b.size() >= to && std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
}

// Whether a reply of the expected length, slave and CRC answers this request.
bool AnswersRequest(std::span<const std::uint8_t> request, std::span<const std::uint8_t> reply)
{
    if (reply[1] != request[1])
        return false;
    switch (request[1]) {
    case CMD_READ_REGISTERS: {
        const unsigned registers = static_cast<unsigned>(request[4]) << 8 | request[5];
        return reply[2] == 2 * registers;
    }
    case CMD_WRITE_REGISTERS:
        return SameBytes(request, reply, 2, 6); // the first register and the count
    case CMD_READ_FILE_RECORD: {
        const unsigned words = static_cast<unsigned>(request[8]) << 8 | request[9];
        return reply[2] == ((2 * words + 2) & 0xFF); // data, file response length and reference type
    }
    case CMD_WRITE_FILE_RECORD:
        return SameBytes(request, reply, 2, reply.size()); // the whole request comes back
    case kInputReadFunction: {
        const unsigned registers = static_cast<unsigned>(request[4]) << 8 | request[5];
        return reply[2] == 2 * registers;
    }
    default:
        return true; // the DSP commands carry no count the device echoes
    }
}

} // namespace

ModbusResult CheckReply(std::span<const std::uint8_t> request, std::size_t expectedLength,
                        std::span<const std::uint8_t> reply)
{
    if (reply.size() != expectedLength) {
        if (reply.empty())
            return MODBUS_NO_REPLY;
        if (reply.size() == kExceptionReplyLength && request[1] != CMD_DSP_RESET)
            return CheckExceptionReply(request, reply);
        return MODBUS_WRONG_LENGTH;
    }
    if (!HasValidModbusCrc(reply))
        return MODBUS_BAD_CRC;
    if (reply[0] != request[0])
        return MODBUS_OTHER_SLAVE;
    if (!AnswersRequest(request, reply))
        return MODBUS_REPLY_MISMATCH;
    return MODBUS_OK;
}
