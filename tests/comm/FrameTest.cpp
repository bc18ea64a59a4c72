// Request frames byte by byte, the CRC, and the requests the frames refuse.
#include <gtest/gtest.h>

#include <vector>

#include "support/TestNames.h"
#include "comm/CommunicationPlan.h"
#include "comm/MapRegisterMap.h"
#include "comm/ModbusCrc.h"
#include "comm/ModbusFrames.h"
#include "lib/Exception.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Cuts the fixed storage down to the length in use, so a comparison also fails when the frame is
// too long or too short.
Bytes FrameBytes(const RequestFrame& frame) { return Bytes(frame.bytes.begin(), frame.bytes.begin() + frame.length); }

// Takes its argument by value, so the caller's bytes stay as they were and a frame can be passed
// as a braced list.
Bytes WithCrc(Bytes bytes)
{
    const std::uint16_t crc = CalcModbusCrc(bytes);
    // The CRC travels low byte first, unlike the register words: 0x0A84 goes out as 84 0A.
    bytes.push_back(crc & 0xFF);
    bytes.push_back(crc >> 8);
    return bytes;
}

// Keeps a plan whose only request sits in slot 0. Tests fill it through Request(), put any payload
// into plan.values or samples, then call Build().
class FrameTest : public ::testing::Test {
protected:
    void Request(std::uint8_t command, std::uint16_t address, std::uint16_t count, std::uint16_t aux = 0,
                 std::uint16_t valueIndex = 0)
    {
        plan.command[0] = command;
        plan.address[0] = address;
        plan.count[0] = count;
        plan.aux[0] = aux;
        plan.valueIndex[0] = valueIndex;
        plan.requestCount = 1;
    }
    RequestFrame Build() { return BuildRequestFrame(plan, 0, ctx); }

    // Must stay declared before plan, whose constructor receives it. The plan works on this same
    // buffer: samples set later in a test still show up in the frame.
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    FrameContext ctx;
};

TEST(ModbusCrcTest, KnownValues)
{
    const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // 0x4B37 is the published check value of CRC-16/MODBUS for the digits 1 to 9.
    EXPECT_EQ(CalcModbusCrc(check), 0x4B37);
    const Bytes read = WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x01});
    EXPECT_EQ(read, (Bytes{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A}));
    EXPECT_TRUE(HasValidModbusCrc(read));
    Bytes damaged = read;
    damaged[2] ^= 0x01;
    EXPECT_FALSE(HasValidModbusCrc(damaged));
    // A single byte cannot even hold a CRC, so it has to be refused rather than read past its end.
    EXPECT_FALSE(HasValidModbusCrc(Bytes{0x01}));
}

TEST_F(FrameTest, ReadHoldingRegisters)
{
    ctx.slave = 7;
    Request(CMD_READ_REGISTERS, 0x012C, 20);
    const RequestFrame frame = Build();
    EXPECT_EQ(FrameBytes(frame), WithCrc({7, 0x03, 0x01, 0x2C, 0x00, 0x14}));
    // 5 bytes of address, function, byte count and CRC, plus 2 for each of the 20 registers.
    EXPECT_EQ(frame.expectedReply, 45u);
}

TEST_F(FrameTest, WriteMultipleRegistersOrdersTwoRegisterValues)
{
    // A float at 10 (mode 0 sends B3 B2 B1 B0), a 32-bit integer at 12 (always
    // low register first), and a plain word at 14.
    MapRegisterMap map{{"F", 10, REG_TYPE_FLOAT}, {"I", 12, REG_TYPE_INT32}, {"W", 14, 0}};
    ctx.map = &map;
    ctx.floatOrder = FLOAT_ORDER_3210;
    ctx.now = 45000.5;
    // Five registers from value word 3 on, so words 3 to 7 are sent. The non-zero start shows that
    // valueIndex is honoured.
    Request(CMD_WRITE_REGISTERS, 10, 5, 0, 3);
    plan.values[3] = 0x0000; // 1.0f: low word
    plan.values[4] = 0x3F80; //       high word
    plan.values[5] = 0x0003; // 65539: low word
    plan.values[6] = 0x0001;
    plan.values[7] = 0xBEEF;
    const RequestFrame frame = Build();
    EXPECT_EQ(FrameBytes(frame), WithCrc({1, 0x10, 0x00, 0x0A, 0x00, 0x05, 10, 0x3F, 0x80, 0x00, 0x00, 0x00, 0x03,
                                          0x00, 0x01, 0xBE, 0xEF}));
    EXPECT_EQ(frame.expectedReply, 8u);
    // Building a write also stamps each word it sends with ctx.now. Word 8, just behind the
    // request, must keep its zero.
    for (int w = 3; w <= 7; ++w)
        EXPECT_EQ(plan.stamps[w], 45000.5) << "word " << w;
    EXPECT_EQ(plan.stamps[8], 0.0);
}

TEST_F(FrameTest, TwoRegisterValueEndingOutsideTheRequestTravelsAsAWord)
{
    MapRegisterMap map{{"F", 10, REG_TYPE_FLOAT}};
    ctx.map = &map;
    // Register 11, the float's second half, is not in the request, so there is no pair to reorder
    // and 0x1234 goes out high byte first.
    Request(CMD_WRITE_REGISTERS, 10, 1);
    plan.values[0] = 0x1234;
    EXPECT_EQ(FrameBytes(Build()), WithCrc({1, 0x10, 0x00, 0x0A, 0x00, 0x01, 2, 0x12, 0x34}));
}

TEST_F(FrameTest, FileRecordFrames)
{
    // Here aux is the file number (00 0A) and address the record number (01 02). The reply is 7
    // bytes of framing plus 24 of data.
    Request(CMD_READ_FILE_RECORD, 0x0102, 12, 10, 0);
    RequestFrame frame = Build();
    EXPECT_EQ(FrameBytes(frame), WithCrc({1, 0x14, 0x07, 0x06, 0x00, 0x0A, 0x01, 0x02, 0x00, 0x0C}));
    EXPECT_EQ(frame.expectedReply, 31u);

    Request(CMD_WRITE_FILE_RECORD, 3, 2, 4, 5);
    // valueIndex counts words but samples holds bytes, so word 5 starts at byte 10. The bytes go
    // out in buffer order, without a swap.
    samples[10] = 0x11; // word 5, low byte first
    samples[11] = 0x22;
    samples[12] = 0x33;
    samples[13] = 0x44;
    frame = Build();
    EXPECT_EQ(FrameBytes(frame),
              WithCrc({1, 0x15, 11, 0x06, 0x00, 0x04, 0x00, 0x03, 0x00, 0x02, 0x11, 0x22, 0x33, 0x44}));
    // The answer to a file write repeats the request, so both have one length.
    EXPECT_EQ(frame.expectedReply, frame.length);
}

TEST_F(FrameTest, DspCommandSendsValueBytesLowByteFirst)
{
    // address carries the sub-command, aux the number of request bytes and count that of reply
    // bytes. Five bytes take two and a half words: only the low byte of values[4] is sent.
    Request(CMD_DSP, 11, 7, 5, 2);
    plan.values[2] = 0x0203; // type-and-length byte, then the parameter number
    plan.values[3] = 0x0003;
    plan.values[4] = 0x0001;
    const RequestFrame frame = Build();
    EXPECT_EQ(FrameBytes(frame), WithCrc({1, 0xAC, 11, 5, 0x03, 0x02, 0x03, 0x00, 0x01}));
    EXPECT_EQ(frame.expectedReply, 13u);
}

TEST_F(FrameTest, DspReset)
{
    Request(CMD_DSP_RESET, 0, 0);
    const RequestFrame frame = Build();
    EXPECT_EQ(FrameBytes(frame), WithCrc({1, 0xAF, 0x01}));
    EXPECT_EQ(frame.expectedReply, 4u);
}

struct RefusedRequest {
    const char* what;
    std::uint8_t command;
    std::uint16_t address, count, aux, valueIndex;
    std::uint16_t sampleOffset; // value word valueIndex + 2, for sub-command 22
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedRequest. Failures then show the text instead of raw bytes.
void PrintTo(const RefusedRequest& r, std::ostream* os) { *os << r.what; }

class RefusedRequestTest : public FrameTest, public ::testing::WithParamInterface<RefusedRequest> {};

TEST_P(RefusedRequestTest, IsRefusedBeforeAnythingIsSent)
{
    const RefusedRequest& r = GetParam();
    Request(r.command, r.address, r.count, r.aux, r.valueIndex);
    // Some rows place valueIndex at or beyond the end of the value words, where this store would
    // itself run out of bounds.
    if (r.valueIndex + 2u < kPlanValues)
        plan.values[r.valueIndex + 2] = r.sampleOffset;
    // Checks only that an Exception comes, not which limit raised it, so each row should break
    // just one.
    EXPECT_THROW(Build(), Exception);
}

// The size rows sit just past what a 256-byte RTU frame holds: reading 126 registers needs a reply
// of 5 + 252 = 257 bytes, writing 124 a request of 9 + 248 = 257. The index rows overrun storage
// instead: a file read from word 16380 starts at sample byte 32760 and needs 20 bytes.
INSTANTIATE_TEST_SUITE_P(
    Limits, RefusedRequestTest,
    ::testing::Values(RefusedRequest{"read of 126 registers", CMD_READ_REGISTERS, 0, 126, 0, 0, 0},
                      RefusedRequest{"read of no register", CMD_READ_REGISTERS, 0, 0, 0, 0, 0},
                      RefusedRequest{"read past the value words", CMD_READ_REGISTERS, 0, 10, 0, 1020, 0},
                      RefusedRequest{"write of 124 registers", CMD_WRITE_REGISTERS, 0, 124, 0, 0, 0},
                      RefusedRequest{"write past the value words", CMD_WRITE_REGISTERS, 0, 2, 0, 1023, 0},
                      RefusedRequest{"file read of 125 registers", CMD_READ_FILE_RECORD, 0, 125, 1, 0, 0},
                      RefusedRequest{"file read past the samples", CMD_READ_FILE_RECORD, 0, 10, 1, 16380, 0},
                      RefusedRequest{"file write of 123 registers", CMD_WRITE_FILE_RECORD, 0, 123, 1, 0, 0},
                      RefusedRequest{"DSP reply of 251 bytes", CMD_DSP, 10, 251, 2, 0, 0},
                      RefusedRequest{"DSP request of 251 bytes", CMD_DSP, 10, 4, 251, 0, 0},
                      RefusedRequest{"DSP data past the value words", CMD_DSP, 10, 8, 2, 1021, 0},
                      RefusedRequest{"sample block shorter than its header", CMD_DSP, 22, 5, 4, 0, 0},
                      RefusedRequest{"sample block past the buffer", CMD_DSP, 22, 206, 4, 0, 32600},
                      RefusedRequest{"unknown command", 99, 0, 1, 0, 0, 0}),
    NameFromWhat());

} // namespace
