// Reply processing into the value stores: DSP replies by parameter number and
// byte length, register reads by address, width and time stamp, and the
// journal lines of a finished plan.
#include <gtest/gtest.h>

#include "ComposerFixture.h"
#include "comm/AdcCodes.h"
#include "comm/ModbusResult.h"
#include "comm/ParamComposers.h"
#include "comm/ReplyProcessing.h"
#include "lib/Exception.h"

namespace {

// Composes requests into the fixture's plan, writes the replies into its value words by hand, then
// runs the processing and checks the stores and the journal. The order of composing gives the
// index: the first request composed is request 0, and Reply and plan.result must use the same
// number. A DSP reply finds its parameter by the number it carries, a register read by its
// address. Results start as OK, so only a request whose result a test sets counts as failed.
class ReplyProcessingTest : public ComposerFixture {
protected:
    // Puts reply data bytes into the value words of request i, low byte first.
    void Reply(unsigned i, std::initializer_list<std::uint8_t> bytes)
    {
        unsigned b = 0;
        for (std::uint8_t byte : bytes)
            PutReplyByte(plan, i, b++, byte);
    }
    // A DSP reply carries the parameter number in a single byte, hence the narrowing.
    std::uint8_t Number(const std::string& name) { return static_cast<std::uint8_t>(Dsp(name).address); }

    JournalCapture journal;
};

} // namespace

TEST_F(ReplyProcessingTest, DspReadStoresTheValueBytesOfTheAnsweredParameter)
{
    // The replies below are laid out for these two lengths; if the description changes, the test
    // stops here and not at a puzzling value.
    ASSERT_EQ(Dsp("SnBoard").length, 2u);
    ASSERT_EQ(Dsp("DriveMode").length, 1u);
    ComposeRequestToReadDspParam(&plan, Number("SnBoard"), DSP_TYPE_UINT16, 2);
    ComposeRequestToReadDspParam(&plan, Number("DriveMode"), DSP_TYPE_UINT8, 1);
    // Byte 3 is the parameter number and the value starts at byte 4, low byte first: 0x34, 0x12
    // gives 0x1234. The next reply has 0xEE after its one value byte, which the length of 1 keeps
    // out of the result.
    Reply(0, {10, 0, 0x62, Number("SnBoard"), 0x34, 0x12});
    Reply(1, {10, 0, 0x21, Number("DriveMode"), 0x07, 0xEE});
    dspStore.SetTime("SnBoard", 123.0);
    ProcessDsp(&plan, &dspStore, 0);
    ProcessDsp(&plan, &dspStore, 1);
    EXPECT_EQ(dspStore.GetValue("SnBoard").AsUInt(), 0x1234u);
    EXPECT_EQ(dspStore.GetTime("SnBoard"), 123.0); // the stamp is not the reply's business
    EXPECT_EQ(dspStore.GetValue("DriveMode").AsUInt(), 0x07u);
}

TEST_F(ReplyProcessingTest, DspReadOfAnUnknownNumberThrowsAndStoresNothing)
{
    ComposeRequestToReadDspParam(&plan, 250, DSP_TYPE_UINT16, 2);
    Reply(0, {10, 0, 0x62, 250, 1, 2});
    // Caught by hand because the text matters too: it is the line the journal gets when a whole
    // plan is processed.
    try {
        ProcessDsp(&plan, &dspStore, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Parameter is not determined! Function ProcessDsp");
    }
    EXPECT_TRUE(dspStore.GetNames().empty());
}

TEST_F(ReplyProcessingTest, DspWriteIsJournalledByName)
{
    ComposeRequestToWriteDspParam(&plan, Number("R0"), 0, DSP_TYPE_FLOAT, 4);
    // Unlike a read, a write of an unknown number does not throw: it is journalled with an empty
    // name before the dash.
    ComposeRequestToWriteDspParam(&plan, 250, 0, DSP_TYPE_UINT8, 1);
    Reply(0, {11, 0, 0xC4, Number("R0"), 0, 0, 0, 0});
    Reply(1, {11, 0, 0x21, 250, 0});
    ProcessDsp(&plan, &dspStore, 0);
    ProcessDsp(&plan, &dspStore, 1);
    EXPECT_EQ(journal.Texts(), (std::vector<std::string>{
                                   "[inf] R0 - Новые значения успешно записаны в память расходомера.",
                                   "[inf]  - Новые значения успешно записаны в память расходомера."}));
    // The answer to a write confirms it but puts no value into the store.
    EXPECT_TRUE(dspStore.GetNames().empty());
}

TEST_F(ReplyProcessingTest, AdcCodesAreSignedAndShown)
{
    int rows = 0;
    SetAppendAdcRow([&rows] { ++rows; });
    ComposeRequestForAdcCodes(&plan);
    // Six codes of four bytes each follow the first two bytes, low byte first: four 0xFF give -1,
    // and 0, 0, 0, 0x80 gives INT32_MIN.
    Reply(0, {33, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x78, 0x56, 0x34,
              0x12});
    ProcessDsp(&plan, &dspStore, 0);
    EXPECT_EQ(AdcCodes(), (AdcCodeArray{-1, 1, INT32_MIN, 0, 0, 0x12345678}));
    EXPECT_EQ(rows, 1);
    // The callback holds a reference to the local rows and is kept outside the fixture, so it must
    // be cleared before this test returns.
    SetAppendAdcRow(nullptr);
}

TEST_F(ReplyProcessingTest, RepliesOfAPlanGoOnPastOneThatCannotBeDecoded)
{
    ComposeRequestToReadDspParam(&plan, 250, DSP_TYPE_UINT16, 2);
    ComposeRequestToReadDspParam(&plan, Number("SnBoard"), DSP_TYPE_UINT16, 2);
    ComposeRequestToReadDspParam(&plan, Number("DriveMode"), DSP_TYPE_UINT8, 1);
    Reply(0, {10, 0, 0x62, 250, 1, 2});
    Reply(1, {10, 0, 0x62, Number("SnBoard"), 0x34, 0x12});
    Reply(2, {10, 0, 0x21, Number("DriveMode"), 3});
    plan.result[2] = MODBUS_NO_REPLY; // a request given up leaves old bytes: not taken
    // ProcessDsp throws for request 0; here that becomes a journal line and request 1 is still
    // stored. Request 2 is skipped without a line.
    EXPECT_NO_THROW(ProcessDspReplies(&plan, &dspStore));
    EXPECT_EQ(dspStore.GetNames(), std::vector<std::string>{"SnBoard"});
    EXPECT_EQ(journal.Texts(), std::vector<std::string>{"[err] Parameter is not determined! Function ProcessDsp"});
}

TEST_F(ReplyProcessingTest, StoreReadResultsTakesRegistersByAddressWidthAndStamp)
{
    plan.command[0] = CMD_READ_REGISTERS;
    plan.address[0] = 312; // "Pressure", a float, then "UnitMassFlow", one register
    plan.count[0] = 3;
    plan.requestCount = 1;
    // The low word of a float comes first: 0x0000 and 0x3F80 make 0x3F800000, which is 1.0f. The
    // third word is register 314, UnitMassFlow.
    plan.values[0] = 0x0000;
    plan.values[1] = 0x3F80;
    plan.values[2] = 7;
    plan.stamps[0] = 100.5;
    // A float over two registers takes the stamp of its first one, so 999.0 must not turn up
    // anywhere.
    plan.stamps[1] = 999.0;
    plan.stamps[2] = 100.75;
    plan.busy.store(true);
    EXPECT_EQ(StoreReadResults(&plan, &pmStore), 0);
    EXPECT_EQ(pmStore.GetValue("Pressure").AsFloat(), 1.0f);
    EXPECT_EQ(pmStore.GetTime("Pressure"), 100.5);
    EXPECT_EQ(pmStore.GetValue("UnitMassFlow").AsUInt(), 7u);
    EXPECT_EQ(pmStore.GetTime("UnitMassFlow"), 100.75);
    EXPECT_EQ(pmStore.GetNames().size(), 2u);
    EXPECT_FALSE(plan.busy.load());
}

TEST_F(ReplyProcessingTest, StoreReadResultsOfFailedEmptyOrPollPlans)
{
    // The plan is still empty here: that alone gives 16, and the busy flag is released all the
    // same.
    plan.busy.store(true);
    EXPECT_EQ(StoreReadResults(&plan, &pmStore), 16);
    EXPECT_FALSE(plan.busy.load());

    ComposeRequestToReadPmParam(&plan, 430, PM_TYPE_UINT16);
    plan.result[0] = MODBUS_NO_REPLY;
    plan.busy.store(true);
    EXPECT_EQ(StoreReadResults(&plan, &pmStore), MODBUS_NO_REPLY);
    EXPECT_FALSE(plan.busy.load());

    plan.result[0] = MODBUS_OK;
    plan.busy.store(true);
    // The same request with an OK result now belongs to the poll plan: 0 is returned, nothing is
    // stored, and busy stays set for the plan's own user to clear.
    SetPollPlan(&plan);
    EXPECT_EQ(StoreReadResults(&plan, &pmStore), 0);
    // The pointer would otherwise go on naming this fixture's plan after the test has destroyed
    // it.
    SetPollPlan(nullptr);
    EXPECT_TRUE(plan.busy.load());
    EXPECT_TRUE(pmStore.GetNames().empty());
}

TEST_F(ReplyProcessingTest, WrittenAccessKeyNeverEntersTheStore)
{
    pmStore.SetUShortValue("CUR_SN", 4711);
    // The plan now holds a write that carries the key. Storing its results succeeds, yet the
    // serial number stays the only name in the store.
    composers.GetAccessToProtectedParameters(&plan);
    EXPECT_EQ(StoreReadResults(&plan, &pmStore), 0);
    EXPECT_EQ(pmStore.GetNames(), std::vector<std::string>{"CUR_SN"});
}

TEST_F(ReplyProcessingTest, PostProcessingJournalsEachRequest)
{
    pmStore.SetUShortValue("UnitMassFlow", 1);
    composers.ComposeRequestToWriteParam(&plan, &pmStore, "UnitMassFlow");
    composers.ComposeRequestToReadParam(&plan, &pm, "DevAddr");
    composers.ComposeRequestToWriteParam(&plan, &pmStore, "Pressure");
    // Request 1 is the DevAddr read, composed second. Its failure is the 1 returned, while the
    // writes on both sides of it are still journalled as done.
    plan.result[1] = MODBUS_BAD_CRC;
    EXPECT_EQ(PostProcessing(&plan, pm), 1u);
    EXPECT_EQ(journal.Texts(),
              (std::vector<std::string>{"[inf] UnitMassFlow - Новые значения успешно записаны в память расходомера.",
                                        "[err] DevAddr - Ошибка связи: неверная контрольная сумма",
                                        "[inf] Pressure - Новые значения успешно записаны в память расходомера."}));

    ResetPlan(&plan);
    EXPECT_EQ(PostProcessing(&plan, pm), 0u);
    // No parameter has address 9999, and here that throws, whereas ProcessDsp journals a write of
    // an unknown number without a name.
    ComposeRequestToWritePmParam(&plan, 9999, 0, PM_TYPE_UINT16);
    EXPECT_THROW(PostProcessing(&plan, pm), Exception);
}
