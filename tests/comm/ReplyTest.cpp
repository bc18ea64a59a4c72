// The checks of a reply in their order, and the decoding of good replies.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <vector>

#include "support/TestNames.h"
#include "comm/CommunicationPlan.h"
#include "comm/MapRegisterMap.h"
#include "comm/ModbusCrc.h"
#include "comm/ReplyCheck.h"
#include "comm/ReplyDecoding.h"
#include "platform/StringTable.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the CRC low byte first, as Modbus RTU sends it. The CRC is taken before either byte is
// pushed, so it covers the payload alone. The vector is passed by value, which lets the table rows
// hand over a braced list and get a finished frame back.
Bytes WithCrc(Bytes bytes)
{
    const std::uint16_t crc = CalcModbusCrc(bytes);
    bytes.push_back(crc & 0xFF);
    bytes.push_back(crc >> 8);
    return bytes;
}

// Spoils only the CRC's high byte. XOR with a non-zero constant changes that byte whatever it was,
// so the frame keeps its length and content and can fail on the CRC alone.
Bytes WithBadCrc(Bytes bytes)
{
    bytes = WithCrc(std::move(bytes));
    bytes.back() ^= 0x5A;
    return bytes;
}

// One row of the table below, good replies included. The request is not stored: RequestFor
// rebuilds it from `command` and `expected`, so those two must agree with the bytes in `reply`.
struct MalformedReply {
    const char* what;
    std::uint8_t command;
    // Length of the whole good reply, address and CRC included, whatever the length of `reply`. A
    // read of 2 registers gives 3 + 4 + 2 = 9.
    std::size_t expected;
    Bytes reply;
    // Either one of the MODBUS_ codes or, for an accepted exception reply, the device's own code
    // as a bare number: {1, 0x83, 0x02} gives 2.
    ModbusResult result;
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as the
// struct. A failing row is then shown by its description instead of a dump of its bytes.
void PrintTo(const MalformedReply& r, std::ostream* os) { *os << r.what; }

// The request to slave 1 whose whole reply is `expected` bytes long: a read
// of registers from 0, a write of one register at 0x0102, a file record of
// file 1, record 0, the DSP commands with no data.
Bytes RequestFor(std::uint8_t command, std::size_t expected)
{
    // A file record reply carries 7 bytes besides its data: address, function, two lengths,
    // reference type and CRC. So 9 bytes mean 1 word and 31 mean 12. The value is worked out for
    // every command, and the guard keeps the unsigned subtraction from wrapping for short replies
    // such as the reset's 4 bytes.
    const auto words = static_cast<std::uint8_t>(expected >= 7 ? (expected - 7) / 2 : 0);
    switch (command) {
    case CMD_READ_REGISTERS:
        // Address, function, byte count and CRC take 5 bytes, so 9 expected bytes ask for 2
        // registers and 15 ask for 5.
        return WithCrc({1, 3, 0, 0, 0, static_cast<std::uint8_t>((expected - 5) / 2)});
    case CMD_WRITE_REGISTERS:
        // The request is fixed and ignores `expected`. A good reply repeats the register address
        // and the count but not the value 0xABCD, which makes it 8 bytes long.
        return WithCrc({1, 0x10, 0x01, 0x02, 0, 1, 2, 0xAB, 0xCD});
    case CMD_READ_FILE_RECORD:
        return WithCrc({1, 0x14, 7, 6, 0, 1, 0, 0, 0, words});
    case CMD_WRITE_FILE_RECORD: { // the echo: as long as the request
        // Ten header bytes and the CRC make 12, so the rows that expect 12 bytes write no data
        // words at all.
        const auto sent = static_cast<std::uint8_t>((expected - 12) / 2);
        Bytes frame{1, 0x15, static_cast<std::uint8_t>(2 * sent + 7), 6, 0, 4, 0, 3, 0, sent};
        // The data words are filled with zeros; a row with a longer `expected` must carry the same
        // zeros in its echo.
        frame.resize(frame.size() + 2 * sent);
        return WithCrc(frame);
    }
    case CMD_DSP:
        return WithCrc({1, 0xAC, 10, 0});
    default:
        // The reset command comes here. Its request has one data byte, which the good reply {1,
        // 0xAF} does not repeat.
        return WithCrc({1, command, 1});
    }
}

class ReplyCheckTest : public ::testing::TestWithParam<MalformedReply> {};

// Rows with two faults pin the order of the checks: a bad CRC is reported ahead of a foreign slave
// address and ahead of an exception code. Moving a check inside CheckReply shows up in those rows
// first.
TEST_P(ReplyCheckTest, GivesTheFirstFailingCheck)
{
    const MalformedReply& r = GetParam();
    EXPECT_EQ(CheckReply(RequestFor(r.command, r.expected), r.expected, r.reply), r.result);
}

// Slave address 1 throughout. A read of 2 registers expects 9 bytes.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyCheckTest,
    ::testing::Values(
        MalformedReply{"empty", CMD_READ_REGISTERS, 9, {}, MODBUS_NO_REPLY},
        MalformedReply{"exception with good CRC", CMD_READ_REGISTERS, 9, WithCrc({1, 0x83, 0x02}), 2},
        MalformedReply{"exception on a write", CMD_WRITE_REGISTERS, 8, WithCrc({1, 0x90, 0x04}), 4},
        MalformedReply{"exception on a DSP command", CMD_DSP, 10, WithCrc({1, 0xAC | 0x80, 0x08}), 8},
        MalformedReply{"device code above 10 passed on", CMD_READ_REGISTERS, 9, WithCrc({1, 0x83, 0x0B}), 11},
        MalformedReply{"exception with bad CRC", CMD_READ_REGISTERS, 9, WithBadCrc({1, 0x83, 0x02}), MODBUS_BAD_CRC},
        MalformedReply{"exception from another slave", CMD_READ_REGISTERS, 9, WithCrc({2, 0x83, 0x02}),
                       MODBUS_OTHER_SLAVE},
        MalformedReply{"five bytes without the exception bit", CMD_READ_REGISTERS, 9, WithCrc({1, 0x03, 0x02}),
                       MODBUS_WRONG_LENGTH},
        MalformedReply{"exception code zero is no success", CMD_READ_REGISTERS, 9, WithCrc({1, 0x83, 0x00}),
                       MODBUS_WRONG_LENGTH},
        MalformedReply{"file record exception with bad CRC", CMD_READ_FILE_RECORD, 31, WithBadCrc({1, 0x94, 0x02}),
                       MODBUS_BAD_CRC},
        MalformedReply{"file record exception", CMD_READ_FILE_RECORD, 31, WithCrc({1, 0x94, 0x02}), 2},
        MalformedReply{"reset has no exception reply", CMD_DSP_RESET, 4, WithCrc({1, 0xAF | 0x80, 0x01}),
                       MODBUS_WRONG_LENGTH},
        MalformedReply{"short", CMD_READ_REGISTERS, 9, WithCrc({1, 0x03, 4, 0, 0}), MODBUS_WRONG_LENGTH},
        MalformedReply{"one byte", CMD_READ_REGISTERS, 9, {1}, MODBUS_WRONG_LENGTH},
        MalformedReply{"bad CRC", CMD_READ_REGISTERS, 9, WithBadCrc({1, 0x03, 4, 0, 1, 0, 2}), MODBUS_BAD_CRC},
        MalformedReply{"another slave", CMD_READ_REGISTERS, 9, WithCrc({2, 0x03, 4, 0, 1, 0, 2}), MODBUS_OTHER_SLAVE},
        MalformedReply{"another slave with bad CRC", CMD_READ_REGISTERS, 9, WithBadCrc({2, 0x03, 4, 0, 1, 0, 2}),
                       MODBUS_BAD_CRC},
        MalformedReply{"file record with damaged CRC", CMD_READ_FILE_RECORD, 9,
                       WithBadCrc({1, 0x14, 4, 3, 6, 0x11, 0x22}), MODBUS_BAD_CRC},
        MalformedReply{"file record write echo with damaged CRC", CMD_WRITE_FILE_RECORD, 12,
                       WithBadCrc({1, 0x15, 7, 6, 0, 4, 0, 3, 0, 0}), MODBUS_BAD_CRC},
        // A sound frame that answers another request: a late reply to an
        // earlier one looks like this.
        MalformedReply{"exception of another function", CMD_READ_REGISTERS, 9, WithCrc({1, 0x90, 0x02}),
                       MODBUS_REPLY_MISMATCH},
        MalformedReply{"read reply of another function", CMD_READ_REGISTERS, 9, WithCrc({1, 0x04, 4, 0, 1, 0, 2}),
                       MODBUS_REPLY_MISMATCH},
        MalformedReply{"read reply of another byte count", CMD_READ_REGISTERS, 9, WithCrc({1, 0x03, 2, 0, 1, 0, 2}),
                       MODBUS_REPLY_MISMATCH},
        MalformedReply{"write echo of another register", CMD_WRITE_REGISTERS, 8, WithCrc({1, 0x10, 0x01, 0x03, 0, 1}),
                       MODBUS_REPLY_MISMATCH},
        MalformedReply{"write echo of another count", CMD_WRITE_REGISTERS, 8, WithCrc({1, 0x10, 0x01, 0x02, 0, 2}),
                       MODBUS_REPLY_MISMATCH},
        MalformedReply{"DSP reply of the read's length", CMD_READ_REGISTERS, 15,
                       WithCrc({1, 0xAC, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), MODBUS_REPLY_MISMATCH},
        MalformedReply{"file record of another length", CMD_READ_FILE_RECORD, 9, WithCrc({1, 0x14, 3, 3, 6, 0x11, 0x22}),
                       MODBUS_REPLY_MISMATCH},
        MalformedReply{"file record write that is no echo", CMD_WRITE_FILE_RECORD, 12,
                       WithCrc({1, 0x15, 7, 6, 0, 5, 0, 3, 0, 0}), MODBUS_REPLY_MISMATCH},
        MalformedReply{"reset answered by another function", CMD_DSP_RESET, 4, WithCrc({1, 0xAC}), MODBUS_REPLY_MISMATCH},
        MalformedReply{"good read", CMD_READ_REGISTERS, 9, WithCrc({1, 0x03, 4, 0, 1, 0, 2}), MODBUS_OK},
        MalformedReply{"good write", CMD_WRITE_REGISTERS, 8, WithCrc({1, 0x10, 0x01, 0x02, 0, 1}), MODBUS_OK},
        MalformedReply{"good file record", CMD_READ_FILE_RECORD, 9, WithCrc({1, 0x14, 4, 3, 6, 0x11, 0x22}), MODBUS_OK},
        MalformedReply{"good file record write", CMD_WRITE_FILE_RECORD, 12, WithCrc({1, 0x15, 7, 6, 0, 4, 0, 3, 0, 0}),
                       MODBUS_OK},
        MalformedReply{"good DSP reply", CMD_DSP, 10, WithCrc({1, 0xAC, 10, 0, 1, 2, 3, 4}), MODBUS_OK},
        MalformedReply{"good reset", CMD_DSP_RESET, 4, WithCrc({1, 0xAF}), MODBUS_OK}),
    NameFromWhat());

// The Russian texts are expected without selecting a language here, so this test relies on Russian
// being the one in force.
TEST(ModbusResultTest, EveryCodeHasAText)
{
    EXPECT_EQ(GetModbusErrorText(0), "Unknown error code 0x00");
    // A number without a text of its own falls back to two hex digits. CheckReply can return 11,
    // since it passes on device codes above 10, and this is what is then shown for it.
    EXPECT_EQ(GetModbusErrorText(11), "Unknown error code 0x0B");
    EXPECT_EQ(GetModbusErrorText(255), "Unknown error code 0xFF");
    EXPECT_EQ(GetModbusErrorText(6), "Исключение Modbus 0x06: Неверный код команды в ответе от DSP");
    EXPECT_EQ(GetModbusErrorText(9), "Исключение Modbus 0x09: Ошибка контрольной суммы в ответе от DSP");
    EXPECT_EQ(GetModbusErrorText(131), "Ошибка связи: неверная контрольная сумма");
    EXPECT_EQ(GetModbusErrorText(132), "Ошибка при чтении конфигурации из файла: Не найден узел с данными");
    EXPECT_EQ(GetModbusErrorText(MODBUS_PORT_LOST), "Ошибка связи: порт потерян (адаптер отключён или устройство пропало)");
    EXPECT_EQ(GetModbusErrorText(MODBUS_NOT_CONNECTED), "Нет связи: запрос не выполнен");
    EXPECT_EQ(GetModbusErrorText(MODBUS_REPLY_MISMATCH), "Ошибка связи: ответ не соответствует запросу");
    EXPECT_EQ(GetModbusErrorText(MODBUS_REPLY_TOO_LONG), "Ошибка связи: ответ длиннее ожидаемого");
    EXPECT_EQ(GetModbusErrorText(MODBUS_LINE_NOT_QUIET), "Ошибка связи: линия не затихает, запрос не отправлен");
    EXPECT_EQ(GetModbusErrorText(MODBUS_OUT_OF_STEP),
              "Ошибка связи: расходомер отвечает позже времени ожидания ответа, ответ не принят");
    EXPECT_EQ(GetModbusErrorText(MODBUS_NOT_PROVEN), "Ошибка связи: запрос не отправлен, после сбоя линия не проверена");
    EXPECT_EQ(GetModbusErrorText(MODBUS_NOT_PERFORMED), "Запрос не выполнен: обмен прерван до него");
    EXPECT_EQ(GetModbusErrorText(MODBUS_PROBE_UNANSWERED),
              "Ошибка связи: нет ответа на проверку линии, запрос не отправлен");
    EXPECT_EQ(GetModbusErrorText(MODBUS_PROBE_SPOILT),
              "Ошибка связи: ответ на проверку линии не принят, запрос не отправлен");
    EXPECT_EQ(GetModbusErrorText(MODBUS_UNDRAWN_ANSWERS),
              "Ошибка связи: на линии есть ответы, которых не вызывал ни один запрос; проверьте, нет ли второго "
              "прибора с тем же адресом или повторителя (преобразователя), повторяющего то, что слышит");
    EXPECT_EQ(GetModbusErrorText(144), "Unknown error code 0x90");
}

TEST(ModbusResultTest, TheLinksOwnFindingsHaveEnglishTexts)
{
    // Without the English module each comparison below would fail for the same reason, so the test
    // stops here.
    ASSERT_TRUE(SelectResourceModule(Language::English,
                                     std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU"));
    EXPECT_EQ(GetModbusErrorText(MODBUS_PORT_LOST), "Communication error: port lost (adapter unplugged or device gone)");
    EXPECT_EQ(GetModbusErrorText(MODBUS_NOT_CONNECTED), "Not connected: the request was not performed");
    EXPECT_EQ(GetModbusErrorText(MODBUS_REPLY_MISMATCH), "Communication error: the reply does not match the request");
    // The trailing space belongs to the text.
    EXPECT_EQ(LoadStr(830), "Lost port ");
    EXPECT_EQ(GetModbusErrorText(MODBUS_UNDRAWN_ANSWERS),
              "Communication error: the line carries answers that no request drew; check for a second device at the "
              "same address, or a repeater (converter) that repeats what it hears");
    // The chosen language outlasts the test, so Russian is put back for tests that run later in
    // the same process.
    SelectResourceModule(Language::Russian, {});
}

// GoogleTest builds a new fixture for each test, so values, stamps and samples start afresh and a
// test may rely on untouched entries being zero.
class DecodeTest : public ::testing::Test {
protected:
    // Sets up entry 0 of the plan as a register read and decodes a matching reply. `data` must
    // hold 2 * count bytes in wire order, and count must stay below 128 for the byte count to fit.
    void Read(std::uint16_t address, std::uint16_t count, std::uint16_t valueIndex, const Bytes& data)
    {
        plan.command[0] = CMD_READ_REGISTERS;
        plan.address[0] = address;
        plan.count[0] = count;
        plan.valueIndex[0] = valueIndex;
        Bytes reply{1, 0x03, static_cast<std::uint8_t>(2 * count)};
        reply.insert(reply.end(), data.begin(), data.end());
        DecodeReply(plan, 0, WithCrc(reply), ctx);
    }

    // The plan is built on this buffer, and the tests look here for what DecodeReply stores
    // through the plan. It is declared ahead of the plan so that it is initialised first.
    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    // Float takes registers 300 and 301, Int 302 and 303, Word 305; 304 belongs to nothing.
    MapRegisterMap map{{"Float", 300, REG_TYPE_FLOAT}, {"Int", 302, REG_TYPE_INT32}, {"Word", 305, 0}};
    // The last value is the time expected in `stamps`. Its fraction is exact in binary, so the
    // tests can compare with plain equality.
    FrameContext ctx{1, &map, kDefaultFloatByteOrder, 46000.25};
};

struct FloatOnTheWire {
    FloatByteOrderMode mode;
    Bytes wire; // 1.0f
};

void PrintTo(const FloatOnTheWire& f, std::ostream* os) { *os << "mode " << int(f.mode); }

// DecodeTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FloatOrderTest : public DecodeTest, public ::testing::WithParamInterface<FloatOnTheWire> {};

TEST_P(FloatOrderTest, KeepsTheLowWordFirstWhateverTheMode)
{
    ctx.floatOrder = GetParam().mode;
    // The 32-bit integer beside the float always travels low register first.
    Bytes data = GetParam().wire;
    // These bytes must come out as 0x0003 and 0x0001 in every mode, which shows that the float
    // order is not applied to integers.
    data.insert(data.end(), {0x00, 0x03, 0x00, 0x01});
    Read(300, 4, 10, data);
    // 1.0f is 0x3F800000, so its low word 0x0000 comes first and 0x3F80 second, for all four wire
    // orders.
    EXPECT_EQ(plan.values[10], 0x0000);
    EXPECT_EQ(plan.values[11], 0x3F80);
    EXPECT_EQ(plan.values[12], 0x0003);
    EXPECT_EQ(plan.values[13], 0x0001);
    for (int w = 10; w < 14; ++w)
        EXPECT_EQ(plan.stamps[w], 46000.25);
}

INSTANTIATE_TEST_SUITE_P(Modes, FloatOrderTest,
                         ::testing::Values(FloatOnTheWire{0, {0x3F, 0x80, 0x00, 0x00}},
                                           FloatOnTheWire{1, {0x00, 0x00, 0x3F, 0x80}},
                                           FloatOnTheWire{2, {0x80, 0x3F, 0x00, 0x00}},
                                           FloatOnTheWire{3, {0x00, 0x00, 0x80, 0x3F}}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(DecodeTest, GapsAndValuesCutByTheRequestAreSingleWords)
{
    // 304 is a gap, 305 a word; the float at 300 is cut off after its first register.
    Read(304, 2, 0, {0xAA, 0xBB, 0xCC, 0xDD});
    EXPECT_EQ(plan.values[0], 0xAABB);
    EXPECT_EQ(plan.values[1], 0xCCDD);
    ctx.floatOrder = FLOAT_ORDER_0123;
    Read(300, 1, 5, {0x12, 0x34});
    // Only one of the float's two registers was requested, so the word is stored as it came, high
    // byte first, and the next entry stays untouched.
    EXPECT_EQ(plan.values[5], 0x1234);
    EXPECT_EQ(plan.values[6], 0);
}

// The 12 words received are 24 bytes, of which the first 20 are kept. The value index counts
// words, so index 100 puts them at bytes 200 to 219.
TEST_F(DecodeTest, ShortFileRecordOfFileTenKeepsTwoWordsLess)
{
    plan.command[0] = CMD_READ_FILE_RECORD;
    plan.aux[0] = 10;
    plan.count[0] = 12;
    plan.valueIndex[0] = 100;
    // The payload runs from 0 to 23, so 0xEE can only be a byte that was not written.
    samples.fill(0xEE);
    // 25 counts the reference type and 24 data bytes; 26 adds the length byte itself.
    Bytes reply{1, 0x14, 26, 25, 6};
    for (int b = 0; b < 24; ++b)
        reply.push_back(static_cast<std::uint8_t>(b));
    DecodeReply(plan, 0, WithCrc(reply), ctx);
    for (int b = 0; b < 20; ++b)
        EXPECT_EQ(samples[200 + b], b);
    EXPECT_EQ(samples[220], 0xEE);
    EXPECT_EQ(samples[199], 0xEE);
}

// Here the count is in bytes, taken after the four header bytes. Five bytes fill two words and the
// low half of a third, and each word touched gets a stamp, the half-filled one included.
TEST_F(DecodeTest, DspReplyBytesGoIntoTheValueWordsLowByteFirst)
{
    plan.command[0] = CMD_DSP;
    plan.address[0] = 10;
    plan.count[0] = 5;
    plan.valueIndex[0] = 7;
    plan.values[9] = 0xAB00; // only its low byte is replaced
    DecodeReply(plan, 0, WithCrc({1, 0xAC, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x05}), ctx);
    EXPECT_EQ(plan.values[7], 0x0201);
    EXPECT_EQ(plan.values[8], 0x0403);
    EXPECT_EQ(plan.values[9], 0xAB05);
    EXPECT_EQ(plan.stamps[9], 46000.25);
    EXPECT_EQ(plan.stamps[10], 0.0);
}

// Of the 10 data bytes the first two are not stored, the next four fill two value words, and the
// last four go to the sample buffer. The offset is read from the third value word, 3 + 2 = 5,
// which must be set before decoding and is left unchanged.
TEST_F(DecodeTest, SampleBlockGoesToTheOffsetTheRequestCarries)
{
    plan.command[0] = CMD_DSP;
    plan.address[0] = 22;
    plan.count[0] = 10;
    plan.valueIndex[0] = 3;
    plan.values[5] = 4000; // byte offset in the sample buffer
    DecodeReply(plan, 0, WithCrc({1, 0xAC, 0, 0, 0xF1, 0xF2, 1, 2, 3, 4, 0xA0, 0xA1, 0xA2, 0xA3}), ctx);
    EXPECT_EQ(plan.values[3], 0x0201);
    EXPECT_EQ(plan.values[4], 0x0403);
    EXPECT_EQ(plan.values[5], 4000);
    EXPECT_EQ(samples[4000], 0xA0);
    EXPECT_EQ(samples[4003], 0xA3);
    // The fixture zeroes the buffer, so a zero here shows that the copy stopped after four bytes.
    EXPECT_EQ(samples[4004], 0);
}

} // namespace
