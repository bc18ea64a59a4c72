#pragma once
// One transaction of a request made from the first bytes of an input, with the
// rest of the input as the device's reply. Shared by the libFuzzer target and
// the test that feeds it random replies in every build.
#include <cstdint>
#include <span>

#include "comm/CommunicationPlan.h"
#include "comm/MapRegisterMap.h"
#include "comm/ModbusCrc.h"
#include "comm/ModbusMaster.h"
#include "comm/ScriptedConnection.h"
#include "lib/Exception.h"

namespace fuzzing {

constexpr std::size_t kRequestBytes = 10;
constexpr std::uint8_t kCommands[] = {CMD_READ_REGISTERS,    CMD_WRITE_REGISTERS, CMD_READ_FILE_RECORD,
                                      CMD_WRITE_FILE_RECORD, CMD_DSP,             CMD_DSP_RESET};

// Floats and 32-bit integers among plain registers, so the walk meets every kind.
inline const MapRegisterMap& FuzzMap()
{
    static const MapRegisterMap map{{"F0", 0, REG_TYPE_FLOAT},  {"I2", 2, REG_TYPE_INT32}, {"W4", 4, 0},
                                    {"F6", 6, REG_TYPE_FLOAT},  {"I9", 9, REG_TYPE_INT32}, {"W11", 11, 2},
                                    {"F12", 12, REG_TYPE_FLOAT}, {"L200", 200, 0}};
    return map;
}

// Fills request 0 of the plan from the request bytes.
inline void FillRequest(CommunicationPlan& plan, const std::uint8_t* r)
{
    plan.command[0] = kCommands[r[0] % std::size(kCommands)];
    plan.address[0] = r[1] % 2 == 0 ? r[2] % 16 : static_cast<std::uint16_t>(r[1] << 8 | r[2]);
    plan.count[0] = r[3];
    plan.aux[0] = r[4];
    plan.valueIndex[0] = static_cast<std::uint16_t>((r[5] & 0x03) << 8 | r[6]);
    if (plan.valueIndex[0] + 2u < kPlanValues)
        plan.values[plan.valueIndex[0] + 2u] = static_cast<std::uint16_t>(r[8] << 8 | r[9]); // a sample offset
    plan.requestCount = 1;
}

// Bit 6 of byte 7 gives the reply the head that answers the request (slave,
// function code, a read's byte count), so that random data reach the decoding.
inline void AnswerTheRequest(const CommunicationPlan& plan, std::vector<std::uint8_t>& reply)
{
    if (reply.size() < 3)
        return;
    reply[0] = 1;
    reply[1] = plan.command[0];
    if (plan.command[0] == CMD_READ_REGISTERS)
        reply[2] = static_cast<std::uint8_t>(2 * plan.count[0]);
    else if (plan.command[0] == CMD_READ_FILE_RECORD)
        reply[2] = static_cast<std::uint8_t>(2 * plan.count[0] + 2);
}

// Returns the result, or -1 when the request itself was refused.
inline int RunTransaction(std::span<const std::uint8_t> input)
{
    if (input.size() < kRequestBytes)
        return -1;
    static SampleBuffer samples{};
    CommunicationPlan plan(nullptr, samples);
    FillRequest(plan, input.data());
    ModbusMaster master(&FuzzMap());
    master.SetPauseAfterReply(std::chrono::milliseconds(0));
    master.SetFloatByteOrder((input[7] & 0x07) % 5); // 4 is no mode and must change nothing
    master.SetClock([] { return 1.0; });
    // Bit 7 of byte 7 seals the reply with its CRC, so that random replies
    // also get past the CRC check to the decoding.
    std::vector<std::uint8_t> reply(input.begin() + kRequestBytes, input.end());
    if ((input[7] & 0x40) != 0)
        AnswerTheRequest(plan, reply);
    if ((input[7] & 0x80) != 0) {
        const std::uint16_t crc = CalcModbusCrc(reply);
        reply.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        reply.push_back(static_cast<std::uint8_t>(crc >> 8));
    }
    ScriptedConnection line;
    line.SetReply(std::move(reply));
    ComSetup link;
    link.address = 1;
    link.timeUnit = 1;
    try {
        return master.Perform(plan, 0, line, link);
    } catch (const Exception&) {
        return -1;
    }
}

} // namespace fuzzing
