#include "comm/ModbusMaster.h"

#include <array>
#include <thread>

#include "comm/ModbusFrames.h"
#include "comm/ReplyCheck.h"
#include "comm/ReplyDecoding.h"

ModbusMaster::ModbusMaster(const IRegisterMap* pmMap) : map_(pmMap), clock_(NowAsDateTime) {}

void ModbusMaster::SetFloatByteOrder(unsigned mode)
{
    if (IsValidFloatByteOrder(mode))
        floatOrder_.store(static_cast<FloatByteOrderMode>(mode), std::memory_order_relaxed);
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

    port.PurgeInput();
    const std::size_t written = port.Write(std::span(request.bytes.data(), request.length),
                                           TransferTimeout(link, request.length));
    const std::uint8_t command = plan.command[index];
    if (command == CMD_READ_FILE_RECORD || command == CMD_WRITE_FILE_RECORD)
        plan.busy.store(true);
    if (written != request.length)
        return MODBUS_NO_REPLY; // nothing went out, so nothing can come back

    std::array<std::uint8_t, kFrameBytes> reply{};
    const std::size_t received = port.Read(std::span(reply.data(), request.expectedReply),
                                           TransferTimeout(link, request.expectedReply));
    const std::span<const std::uint8_t> got(reply.data(), received);
    const ModbusResult result = CheckReply(command, link.address, request.expectedReply, got);
    if (result != MODBUS_OK)
        return result;
    ctx.now = clock_();
    DecodeReply(plan, index, got, ctx);
    if (pause_.count() > 0)
        std::this_thread::sleep_for(pause_);
    return MODBUS_OK;
}
