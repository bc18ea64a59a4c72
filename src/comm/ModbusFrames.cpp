/*
 * Turns one request of a plan into the bytes to send and the reply length to expect.
 * BuildRequestFrame checks the index and picks a builder by command; the builder checks its counts
 * and ranges, then appends fields through a FrameWriter, CRC last. Those checks come before the
 * first byte because the writer itself has no bounds check. WriteRegisters is the one builder that
 * changes the plan: it stamps the words it encodes. A failed check leaves through Refuse as an
 * Exception, so no half-built frame is returned.
 */
#include "comm/ModbusFrames.h"

#include <algorithm>
#include <string>

#include "comm/ModbusCrc.h"
#include "comm/RegisterWalk.h"
#include "lib/Exception.h"

namespace {

// Largest counts that keep request and reply within the 256-byte frames.
constexpr unsigned kMaxReadRegisters = 125;
// At 123 registers the request takes 7 + 246 + 2 = 255 bytes; 124 would need 257.
constexpr unsigned kMaxWriteRegisters = 123;
constexpr unsigned kMaxFileReadRegisters = 124;
// The request carries 12 bytes besides the data, so 122 registers fill it exactly: 12 + 244 = 256.
constexpr unsigned kMaxFileWriteRegisters = 122;
// Four bytes go before the data and two of CRC after it, so 250 data bytes give a full 256.
constexpr unsigned kMaxDspDataBytes = 250;
constexpr unsigned kDspBlockHeaderBytes = 6; // sub-command 22: 2 skipped and 4 stored before the samples
constexpr std::uint8_t kDspBlockSubCommand = 22;

[[noreturn]] void Refuse(const char* what, const char* function)
{
    throw Exception(std::string(what) + " Function " + function + "().");
}

void Require(bool condition, const char* what, const char* function)
{
    if (!condition)
        Refuse(what, function);
}

class FrameWriter {
public:
    explicit FrameWriter(RequestFrame& frame) : frame_(frame) {}
    void Byte(unsigned value) { frame_.bytes[frame_.length++] = static_cast<std::uint8_t>(value); }
    void Word(unsigned value) // high byte first
    {
        Byte(value >> 8 & 0xFF);
        Byte(value & 0xFF);
    }
    // Covers what was written so far, so it must be the last call on a frame; it needs two free
    // bytes behind length.
    void Crc()
    {
        AppendModbusCrc(frame_.bytes.data(), frame_.length);
        frame_.length += 2;
    }

private:
    RequestFrame& frame_;
};

RequestFrame ReadRegisters(const CommunicationPlan& plan, unsigned i, const FrameContext& ctx)
{
    const unsigned n = plan.count[i];
    Require(n >= 1 && n <= kMaxReadRegisters, "Invalid register count!", "ReadPmRegisters");
    Require(plan.valueIndex[i] + n <= kPlanValues, "Values out of the plan!", "ReadPmRegisters");
    RequestFrame frame;
    FrameWriter out(frame);
    out.Byte(ctx.slave);
    out.Byte(CMD_READ_REGISTERS);
    out.Word(plan.address[i]);
    out.Word(n);
    out.Crc();
    // Slave, function, byte count and two CRC bytes surround the data: two registers make 9 bytes.
    frame.expectedReply = 5 + 2 * n;
    return frame;
}

RequestFrame WriteRegisters(CommunicationPlan& plan, unsigned i, const FrameContext& ctx)
{
    const unsigned n = plan.count[i];
    const unsigned w = plan.valueIndex[i];
    Require(n >= 1 && n <= kMaxWriteRegisters, "Invalid register count!", "WritePmRegisters");
    Require(w + n <= kPlanValues, "Values out of the plan!", "WritePmRegisters");
    RequestFrame frame;
    FrameWriter out(frame);
    out.Byte(ctx.slave);
    out.Byte(CMD_WRITE_REGISTERS);
    out.Word(plan.address[i]);
    out.Word(n);
    out.Byte(2 * n);
    // Words are stamped as they are encoded, before the frame is sent, so a stamp does not show
    // that the device accepted the value.
    WalkRegisters(plan.address[i], static_cast<std::uint16_t>(n), ctx.map, [&](unsigned k, RegisterValueKind kind) {
        if (kind == RegisterValueKind::Word) {
            out.Word(plan.values[w + k]);
            plan.stamps[w + k] = ctx.now;
            return;
        }
        const WordPair words{plan.values[w + k], plan.values[w + k + 1]};
        // The configured order applies to floats alone; other two-word values keep the default
        // order.
        const auto order = kind == RegisterValueKind::Float ? ctx.floatOrder : kDefaultFloatByteOrder;
        for (std::uint8_t byte : EncodeFourBytes(words, order))
            out.Byte(byte);
        plan.stamps[w + k] = ctx.now;
        plan.stamps[w + k + 1] = ctx.now;
    });
    out.Crc();
    frame.expectedReply = 8;
    return frame;
}

void FileRecordHeader(FrameWriter& out, const CommunicationPlan& plan, unsigned i)
{
    out.Byte(0x06); // reference type
    out.Word(plan.aux[i]);
    out.Word(plan.address[i]);
    out.Word(plan.count[i]);
}

RequestFrame ReadFileRecord(const CommunicationPlan& plan, unsigned i, const FrameContext& ctx)
{
    const unsigned n = plan.count[i];
    Require(n <= kMaxFileReadRegisters, "Invalid record length!", "ReadFileRecord");
    Require(plan.valueIndex[i] + n <= kSampleBufferBytes / 2, "Samples out of the buffer!", "ReadFileRecord");
    RequestFrame frame;
    FrameWriter out(frame);
    out.Byte(ctx.slave);
    out.Byte(CMD_READ_FILE_RECORD);
    out.Byte(0x07);
    FileRecordHeader(out, plan, i);
    out.Crc();
    frame.expectedReply = 2 * n + 7;
    return frame;
}

RequestFrame WriteFileRecord(const CommunicationPlan& plan, unsigned i, const FrameContext& ctx)
{
    const unsigned n = plan.count[i];
    const unsigned s = plan.valueIndex[i];
    Require(n <= kMaxFileWriteRegisters, "Invalid record length!", "WriteFileRecord");
    Require(s + n <= kSampleBufferBytes / 2, "Samples out of the buffer!", "WriteFileRecord");
    RequestFrame frame;
    FrameWriter out(frame);
    out.Byte(ctx.slave);
    out.Byte(CMD_WRITE_FILE_RECORD);
    // Counts the seven bytes of FileRecordHeader and the data, without the CRC: 3 registers give
    // 13.
    out.Byte(2 * n + 7);
    FileRecordHeader(out, plan, i);
    // The sample buffer holds the words low byte first, as they travel.
    for (unsigned b = 0; b < 2 * n; ++b)
        out.Byte(plan.sampleBuffer[2 * s + b]);
    out.Crc();
    frame.expectedReply = frame.length;
    return frame;
}

RequestFrame DspCommand(const CommunicationPlan& plan, unsigned i, const FrameContext& ctx)
{
    const unsigned sub = plan.address[i] & 0xFF;
    const unsigned m = plan.aux[i] & 0xFF;
    const unsigned k = plan.count[i];
    const unsigned w = plan.valueIndex[i];
    Require(m <= kMaxDspDataBytes && k <= kMaxDspDataBytes, "Invalid byte count!", "ExecuteDspCommand");
    // The larger of the two byte counts, rounded up to whole words, must fit from w on: m = 3 and
    // k = 8 need 4 words.
    Require(w + (std::max(m, k) + 1) / 2 <= kPlanValues, "Values out of the plan!", "ExecuteDspCommand");
    if (sub == kDspBlockSubCommand) {
        // Makes sure w + 2 is inside the plan before the next check reads that word as a byte
        // offset into the sample buffer. With k = 70, 64 sample bytes must fit from there.
        Require(k >= kDspBlockHeaderBytes && w + 3 <= kPlanValues, "Invalid byte count!", "ExecuteDspCommand");
        Require(plan.values[w + 2] + (k - kDspBlockHeaderBytes) <= kSampleBufferBytes, "Samples out of the buffer!",
                "ExecuteDspCommand");
    }
    RequestFrame frame;
    FrameWriter out(frame);
    out.Byte(ctx.slave);
    out.Byte(CMD_DSP);
    out.Byte(sub);
    out.Byte(m);
    // Each word gives its low byte first, unlike Word(): m = 3 sends the low and high bytes of the
    // first word, then the low byte of the second.
    for (unsigned b = 0; b < m; ++b)
        out.Byte(b % 2 == 0 ? plan.values[w + b / 2] & 0xFF : plan.values[w + b / 2] >> 8);
    out.Crc();
    frame.expectedReply = k + 6;
    return frame;
}

RequestFrame DspReset(const FrameContext& ctx)
{
    RequestFrame frame;
    FrameWriter out(frame);
    out.Byte(ctx.slave);
    out.Byte(CMD_DSP_RESET);
    out.Byte(0x01);
    out.Crc();
    frame.expectedReply = 4;
    return frame;
}

} // namespace

RequestFrame InputReadFrame(std::uint8_t slave)
{
    RequestFrame frame;
    FrameWriter out(frame);
    out.Byte(slave);
    out.Byte(kInputReadFunction);
    out.Word(0);
    out.Word(1);
    out.Crc();
    frame.expectedReply = 7;
    return frame;
}

RequestFrame BuildRequestFrame(CommunicationPlan& plan, unsigned index, const FrameContext& ctx)
{
    // Must precede the switch, which indexes the plan's arrays with it.
    Require(index < kPlanRequests, "Invalid request index!", "BuildRequestFrame");
    switch (plan.command[index]) {
    case CMD_READ_REGISTERS:
        return ReadRegisters(plan, index, ctx);
    case CMD_WRITE_REGISTERS:
        return WriteRegisters(plan, index, ctx);
    case CMD_READ_FILE_RECORD:
        return ReadFileRecord(plan, index, ctx);
    case CMD_WRITE_FILE_RECORD:
        return WriteFileRecord(plan, index, ctx);
    case CMD_DSP:
        return DspCommand(plan, index, ctx);
    case CMD_DSP_RESET:
        return DspReset(ctx);
    default:
        Refuse("Unknown command!", "BuildRequestFrame");
    }
}
