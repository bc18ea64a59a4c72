#include "comm/ReplyCheck.h"

#include "comm/CommunicationPlan.h"
#include "comm/ModbusCrc.h"

namespace {

constexpr std::size_t kExceptionReplyLength = 5;

ModbusResult CheckExceptionReply(std::uint8_t slave, std::span<const std::uint8_t> reply)
{
    if (!HasValidModbusCrc(reply))
        return MODBUS_BAD_CRC;
    if (reply[0] != slave)
        return MODBUS_OTHER_SLAVE;
    // An exception code of 0 would read as success with no data at all.
    if ((reply[1] & 0x80) != 0 && reply[2] != MODBUS_OK)
        return reply[2];
    return MODBUS_WRONG_LENGTH;
}

} // namespace

ModbusResult CheckReply(std::uint8_t command, std::uint8_t slave, std::size_t expectedLength,
                        std::span<const std::uint8_t> reply)
{
    if (reply.size() != expectedLength) {
        if (reply.empty())
            return MODBUS_NO_REPLY;
        if (reply.size() == kExceptionReplyLength && command != CMD_DSP_RESET)
            return CheckExceptionReply(slave, reply);
        return MODBUS_WRONG_LENGTH;
    }
    if (!HasValidModbusCrc(reply))
        return MODBUS_BAD_CRC;
    if (reply[0] != slave)
        return MODBUS_OTHER_SLAVE;
    return MODBUS_OK;
}
