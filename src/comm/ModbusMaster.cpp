#include "comm/ModbusMaster.h"

#include <algorithm>
#include <array>

#include "comm/ModbusFrames.h"
#include "comm/ReplyCheck.h"
#include "comm/ReplyDecoding.h"

namespace {

using Clock = std::chrono::steady_clock;
using Scratch = std::array<std::uint8_t, kFrameBytes>;

// 3.5 characters of start, 8 data, parity and stop bits: the silence that ends an RTU frame.
std::chrono::microseconds FrameGap(const ComSetup& link)
{
    if (link.baudRate <= 0)
        return {};
    const long bits = 1 + 8 + (link.parity != 0 ? 1 : 0) + (link.stopBits != 0 ? 2 : 1);
    return std::chrono::microseconds(bits * 3'500'000L / link.baudRate);
}

// How long the line must stay silent before a failed attempt counts as over.
// Each attempt's time budget grants the request bytes x the per-byte
// allowance for sending, of which the wire takes well under half; the other
// half goes to listening for a late reply. Never below the frame gap.
std::chrono::milliseconds QuietWindow(const ComSetup& link, std::size_t requestLength)
{
    const auto share = std::chrono::milliseconds(requestLength * MillisecondsPerByte(link.timeUnit) / 2);
    return std::max(share, std::chrono::ceil<std::chrono::milliseconds>(FrameGap(link)));
}

// After a failed attempt the device may still be sending (a late reply, the
// rest of a broken one): read and drop until the line has been quiet for the
// window, for at most a read time-out (a babbling line must not hold the
// worker), then drop whatever the driver still holds.
void DrainLine(ISerialConnection& port, const ComSetup& link, std::size_t requestLength, std::size_t expectedReply)
{
    const auto quiet = QuietWindow(link, requestLength);
    const auto bound = TransferTimeout(link, expectedReply);
    const auto start = Clock::now();
    Scratch scratch{};
    while (port.Read(scratch, quiet) > 0 && !port.LineLost() && Clock::now() - start < bound) {
    }
    port.PurgeInput();
}

} // namespace

ModbusMaster::ModbusMaster(const IRegisterMap* pmMap) : map_(pmMap), clock_(NowAsDateTime) {}

void ModbusMaster::SetFloatByteOrder(unsigned mode)
{
    if (IsValidFloatByteOrder(mode))
        floatOrder_.store(static_cast<FloatByteOrderMode>(mode), std::memory_order_relaxed);
}

std::chrono::milliseconds ModbusMaster::TrailingListen(const RequestFrame& request, const ComSetup& link) const
{
    const bool sameForm = unansweredLength_ > 0 && unansweredReply_ == request.expectedReply &&
                          unanswered_[1] == request.bytes[1];
    const bool otherRequest = unansweredLength_ != request.length ||
                              !std::equal(request.bytes.begin(), request.bytes.begin() + request.length, unanswered_.begin());
    if (!sameForm || !otherRequest || Clock::now() >= unansweredUntil_)
        return pause_;
    return std::max(pause_, std::chrono::milliseconds(link.answerTimeout));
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

    // Whatever is waiting now was not sent for this request.
    port.PurgeInput();
    const std::span<const std::uint8_t> sent(request.bytes.data(), request.length);
    const std::size_t written = port.Write(sent, TransferTimeout(link, request.length));
    const std::uint8_t command = plan.command[index];
    if (command == CMD_READ_FILE_RECORD || command == CMD_WRITE_FILE_RECORD)
        plan.busy.store(true);
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    if (written != request.length)
        return MODBUS_NO_REPLY; // nothing went out, so nothing can come back

    Scratch reply{};
    const std::size_t received = port.Read(std::span(reply.data(), request.expectedReply),
                                           TransferTimeout(link, request.expectedReply));
    if (port.LineLost())
        return MODBUS_PORT_LOST;
    const std::span<const std::uint8_t> got(reply.data(), received);
    ModbusResult result = CheckReply(sent, request.expectedReply, got);
    if (result == MODBUS_OK) {
        ctx.now = clock_();
        // The pause after a good reply listens to the line: a byte in it means
        // the frame just read was followed by another, so it may have been a
        // late reply to an earlier request with this one's reply behind it.
        Scratch trailing{};
        if (port.Read(trailing, TrailingListen(request, link)) > 0)
            result = MODBUS_WRONG_LENGTH;
        if (port.LineLost())
            return MODBUS_PORT_LOST;
    }
    if (result == MODBUS_OK) {
        unansweredLength_ = 0;
        DecodeReply(plan, index, got, ctx);
        return MODBUS_OK;
    }
    if (!IsDeviceException(result)) {
        std::copy_n(request.bytes.begin(), request.length, unanswered_.begin());
        unansweredLength_ = request.length;
        unansweredReply_ = request.expectedReply;
        unansweredUntil_ = Clock::now() + TransferTimeout(link, request.expectedReply);
        DrainLine(port, link, request.length, request.expectedReply);
        if (port.LineLost())
            return MODBUS_PORT_LOST;
    }
    return result;
}
