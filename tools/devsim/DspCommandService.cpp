/*
 * Checks the request's framing, switches on the sub-command byte and wraps the handler's bytes
 * behind the function code, the sub-command and a one-byte length. Handlers see only the data
 * after that three-byte prefix and build their own reply header. A refused request throws
 * ModbusException before the model is changed.
 */
#include "DspCommandService.h"

#include "Bytes.h"
#include "FlowmeterModel.h"
#include "ModbusException.h"

namespace devsim {
namespace {

// With the three prefix bytes a full reply is 253 bytes, the largest Modbus PDU.
constexpr std::size_t kMaxData = 250;

void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The low five bits of the first byte must equal the mapped length, while the three type bits are
// not compared: 0x44 & 31 = 4 passes for a four-byte parameter. The result refers into the model's
// own map.
const DspParamInfo& ParamOf(const FlowmeterModel& model, std::span<const std::uint8_t> data)
{
    if (data.size() < 2)
        throw ModbusException{kIllegalValue};
    const DspParamInfo* p = model.Dsp().ByNumber(data[1]);
    if (!p)
        throw ModbusException{kIllegalAddress};
    if ((data[0] & 31) != p->length)
        throw ModbusException{kIllegalValue};
    return *p;
}

std::vector<std::uint8_t> ReadParam(FlowmeterModel& model, std::span<const std::uint8_t> data)
{
    if (data.size() != 2)
        throw ModbusException{kIllegalValue};
    const DspParamInfo& p = ParamOf(model, data);
    std::vector<std::uint8_t> reply{10, 0, data[0], data[1]};
    PutLe(reply, model.DspValue(p.number).value_or(0), p.length);
    return reply;
}

std::vector<std::uint8_t> WriteParam(FlowmeterModel& model, std::span<const std::uint8_t> data)
{
    const DspParamInfo& p = ParamOf(model, data);
    // Must precede the loop, which reads data[2 + i] unchecked; a two-byte parameter needs exactly
    // four data bytes.
    if (data.size() != 2u + p.length)
        throw ModbusException{kIllegalValue};
    // The first value byte is the lowest: 0x34, 0x12 become 0x1234.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < p.length; ++i)
        value |= static_cast<std::uint32_t>(data[2 + i]) << (8 * i);
    model.SetDspValue(p.number, value);
    return Joined({11, 0}, data);
}

std::vector<std::uint8_t> ReadSamples(FlowmeterModel& model, std::span<const std::uint8_t> data)
{
    if (data.size() != 4)
        throw ModbusException{kIllegalValue};
    std::size_t signal = 0;
    // One mask bit selects one signal; a combination such as 0x03 is refused.
    switch (data[0]) {
    case 0x01: signal = 0; break;
    case 0x02: signal = 1; break;
    case 0x04: signal = 2; break;
    case 0x08: signal = 3; break;
    default: throw ModbusException{kIllegalValue};
    }
    // A sample takes four bytes: low 0x10 and high 0x01 give sample 272, byte offset 1088.
    const std::size_t offset = 4u * static_cast<std::size_t>(data[1] | (data[2] << 8));
    const std::size_t bytes = data[3];
    // The 6 counts the two header bytes and the four echoed request bytes, so one read returns at
    // most 244 sample bytes.
    if (bytes + 6 > kMaxData)
        throw ModbusException{kIllegalValue};
    // subspan does not check its range, so this test has to come first.
    if (offset + bytes > SignalBank::kBytes)
        throw ModbusException{kIllegalAddress};
    const auto samples = model.Signals().Buffer(signal).subspan(offset, bytes);
    std::vector<std::uint8_t> reply = Joined({22, 0}, data);
    reply.resize(reply.size() + bytes);
    std::copy(samples.begin(), samples.end(), reply.end() - static_cast<std::ptrdiff_t>(bytes));
    return reply;
}

std::vector<std::uint8_t> AdcCodes(const FlowmeterModel& model)
{
    std::vector<std::uint8_t> reply{33, 0};
    for (std::int32_t code : model.AdcCodes())
        PutLe(reply, static_cast<std::uint32_t>(code), 4);
    return reply;
}

std::vector<std::uint8_t> Dispatch(FlowmeterModel& model, std::uint8_t sub, std::span<const std::uint8_t> data)
{
    switch (sub) {
    case 5: return {5, 0, model.Signals().PollStatus(), 0};
    case 6:
        model.StartRecording();
        // The reply reports a recording in progress at once; the master learns of its end by
        // polling with sub-command 5.
        return {6, 0, SignalBank::kInProgress, 0};
    case 10: return ReadParam(model, data);
    case 11: return WriteParam(model, data);
    case 22: return ReadSamples(model, data);
    case 33: return AdcCodes(model);
    default: throw ModbusException{kIllegalFunction};
    }
}

} // namespace

std::vector<std::uint8_t> ExecuteDspCommand(FlowmeterModel& model, std::span<const std::uint8_t> pdu)
{
    // The size test comes first so that pdu[2] exists when it is read; a data length of 2 needs a
    // five-byte PDU.
    if (pdu.size() < 3 || pdu.size() != 3u + pdu[2])
        throw ModbusException{kIllegalValue};
    const std::vector<std::uint8_t> data = Dispatch(model, pdu[1], pdu.subspan(3));
    return Joined({pdu[0], pdu[1], static_cast<std::uint8_t>(data.size())}, data);
}

std::vector<std::uint8_t> ResetDsp(FlowmeterModel& model, std::span<const std::uint8_t> pdu)
{
    if (pdu.size() != 2)
        throw ModbusException{kIllegalValue};
    model.Signals().Reset();
    return {pdu[0]};
}

} // namespace devsim
