#include "comm/ModbusMaster.h"

#include <array>

#include "comm/ModbusFrames.h"
#include "comm/ReplyCheck.h"
#include "comm/ReplyDecoding.h"

namespace {

using Scratch = std::array<std::uint8_t, kFrameBytes>;

// Spans of quiet listened for before a line that keeps sending counts as
// unsettled: enough for one late reply that straddles two of them.
constexpr int kSettleSpans = 4;

} // namespace

ModbusMaster::ModbusMaster(const IRegisterMap* pmMap) : map_(pmMap), clock_(NowAsDateTime) {}

void ModbusMaster::SetFloatByteOrder(unsigned mode)
{
    if (IsValidFloatByteOrder(mode))
        floatOrder_.store(static_cast<FloatByteOrderMode>(mode), std::memory_order_relaxed);
}

bool ModbusMaster::SettleLine(ISerialConnection& port)
{
    Scratch scratch{};
    for (int span = 0; span < kSettleSpans; ++span) {
        if (port.Read(scratch, quietFor_) == 0 || port.LineLost()) {
            unsettled_ = false;
            port.PurgeInput();
            return true;
        }
    }
    return false;
}

ModbusResult ModbusMaster::Perform(CommunicationPlan& plan, unsigned index, ISerialConnection& port,
                                   const ComSetup& link)
{
    FrameContext ctx;
    ctx.slave = link.address;
    ctx.map = map_;
    ctx.floatOrder = GetFloatByteOrder();
    ctx.now = clock_();
    const RequestFrame request = BuildRequestFrame(plan, index, ctx);
    if (port.LineLost())
        return MODBUS_PORT_LOST; // closed until the port is opened again
    // A line still sending what an earlier attempt set off gets nothing new.
    if (unsettled_ && !SettleLine(port))
        return port.LineLost() ? MODBUS_PORT_LOST : MODBUS_NO_REPLY;

    // Whatever is waiting now was not sent for this request.
    port.PurgeInput();
    const std::span<const std::uint8_t> sent(request.bytes.data(), request.length);
    const std::size_t written = port.Write(sent, TransferTimeout(link, request.length));
    const std::uint8_t command = plan.command[index];
    if (command == CMD_READ_FILE_RECORD || command == CMD_WRITE_FILE_RECORD)
        plan.busy.store(true);
    if (port.LineLost())
        return MODBUS_PORT_LOST;

    Scratch reply{};
    std::size_t received = 0;
    ModbusResult result = MODBUS_NO_REPLY; // also when the frame did not all go out
    if (written == request.length) {
        received = port.Read(std::span(reply.data(), request.expectedReply), TransferTimeout(link, request.expectedReply));
        if (port.LineLost())
            return MODBUS_PORT_LOST;
        result = CheckReply(sent, request.expectedReply, std::span<const std::uint8_t>(reply.data(), received));
    }
    if (result == MODBUS_OK) {
        ctx.now = clock_();
        // The pause after a good reply listens to the line: bytes right behind
        // the reply make it part of a longer frame, which answers nothing.
        Scratch trailing{};
        if (port.Read(trailing, pause_) > 0)
            result = MODBUS_WRONG_LENGTH;
        if (port.LineLost())
            return MODBUS_PORT_LOST;
    }
    if (result == MODBUS_OK) {
        DecodeReply(plan, index, std::span<const std::uint8_t>(reply.data(), received), ctx);
        return MODBUS_OK;
    }
    if (!IsDeviceException(result)) {
        // The device may still be sending, or answer late: the next request
        // waits until the line has been quiet for as long as this one waited.
        unsettled_ = true;
        quietFor_ = TransferTimeout(link, request.expectedReply);
        SettleLine(port);
        if (port.LineLost())
            return MODBUS_PORT_LOST;
    }
    return result;
}
