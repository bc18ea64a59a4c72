// The service command buttons of the bound pages, clicked in the real main
// window on line to the simulator.
#include <gtest/gtest.h>

#include <utility>

#include "app/CurCalibrForm.h"
#include "window/PageIndexTable.h"
#include "device/AccessKey.h"
#include "gui/ServiceButtonsFixture.h"
#include "platform/StringTable.h"
#include "support/ScriptedDialogs.h"

namespace {

// Clicks each service button and compares three records of the result: the message boxes shown,
// the journal lines and the requests the simulator counted. A dialog answer has to be queued
// before the click that raises the question, because the click uses it. Some commands are checked
// straight after the click; others run on through the event loop, so the test spins until a
// request or journal line appears and then lets the operations finish. The later tests cover
// refusal by access level, an unused output, a link that is off and a page read in progress.
TEST_F(ServiceButtonsTest, TotalsResetAsksWritesOneToFourAndJournalsEachWrite)
{
    QuietLink();
    ScriptedDialogs().QueueAnswer(IDCANCEL);
    Button("ResetAllTotalsBtn")->Click();
    const auto asked = Shown();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, LoadStr(153));
    EXPECT_NE(asked[0].flags & MB_ICONWARNING, 0u);
    EXPECT_EQ(RequestsWith(16), 0u) << "Cancel sends nothing";

    ScriptedDialogs().QueueAnswer(IDOK);
    Button("ResetAllTotalsBtn")->Click();
    // The wait accepts more than four writes, so a surplus one reaches the exact comparison below
    // and fails there instead of running into the time-out.
    ASSERT_TRUE(SpinUntil([&] { return WrittenRegisters().size() >= 4 && Journalled("SumReset1 - "); }));
    ASSERT_TRUE(OperationsDone());
    EXPECT_EQ(WrittenRegisters(),
              (std::vector<std::uint32_t>{Reg("SumReset1"), Reg("SumReset2"), Reg("SumReset3"), Reg("SumReset4")}));
    for (const char* name : {"SumReset1", "SumReset2", "SumReset3", "SumReset4"})
        EXPECT_TRUE(Journalled(std::string(name) + " - " + LoadStr(119))) << name;
}

TEST_F(ServiceButtonsTest, PartlyRefusedTotalsResetPutsNoneOfItsOnesIntoTheStore)
{
    QuietLink();
    // Zeros go in first, so a 1 found afterwards could only have come from this reset.
    for (const char* name : {"SumReset1", "SumReset2", "SumReset3", "SumReset4"})
        objects->PmParamsStorage.SetUShortValue(name, 0);
    sim->InjectFault(devsim::Fault::Exception(4)); // "SumReset1" refused, the others taken
    ScriptedDialogs().QueueAnswer(IDOK);
    Button("ResetAllTotalsBtn")->Click();
    // Only the start of the line is awaited, since a refused write never gets the ending of string
    // 119.
    ASSERT_TRUE(SpinUntil([&] { return Journalled("SumReset1 - "); }));
    ASSERT_TRUE(OperationsDone());
    // SumReset4 was accepted by the device, yet its stored value must stay 0 too: one refusal
    // among the four keeps all of them out of the store.
    for (const char* name : {"SumReset1", "SumReset2", "SumReset3", "SumReset4"})
        EXPECT_EQ(objects->PmParamsStorage.GetValue(name).AsUShort(), 0) << name;
    EXPECT_FALSE(Journalled("SumReset1 - " + LoadStr(119)));
    EXPECT_TRUE(Journalled("SumReset4 - " + LoadStr(119)));
}

TEST_F(FactoryServiceButtonsTest, DeviceExceptionOnRestoreJournalsTheFailureNeverTheSuccess)
{
    QuietLink();
    ScriptedDialogs().QueueAnswer(IDCANCEL);
    Button("ButtonCurRestore")->Click();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(RequestsWith(16), 0u);

    sim->InjectFault(devsim::Fault::Exception(4));
    ScriptedDialogs().QueueAnswer(IDOK);
    Button("ButtonCurRestore")->Click();
    // A refused write is recorded as well, so a single entry shows one attempt and no retry.
    EXPECT_EQ(WrittenRegisters(), std::vector<std::uint32_t>{Reg("CUR_Restore_Coefficient")});
    EXPECT_TRUE(Journalled(LoadStr(129)));
    EXPECT_FALSE(Journalled(LoadStr(130)));
    ASSERT_TRUE(OperationsDone());

    // The injected fault was spent on the previous write, so the same button now succeeds.
    ScriptedDialogs().QueueAnswer(IDOK);
    Button("ButtonCurRestore")->Click();
    EXPECT_TRUE(Journalled(LoadStr(130)));
    EXPECT_EQ(sim->GetValue("CUR_Restore_Coefficient"), 1u);
}

TEST_F(FactoryServiceButtonsTest, DspResetIsCommand175AndTheOtherWritesGoInTheirOrder)
{
    QuietLink();
    Button("ButtonResetDsp")->Click();
    EXPECT_EQ(RequestsWith(175), 1u);
    EXPECT_TRUE(Journalled("ResetDsp - " + LoadStr(119)));

    // Two different values, both exact in binary, reveal swapped registers and allow comparison
    // with plain equality.
    objects->PmParamsStorage.SetFloatValue("CUR_Current_Offset", 0.25f);
    objects->PmParamsStorage.SetFloatValue("CUR_Current_Gain", 1.5f);
    Button("ButtonCurCopyToHid")->Click();
    ASSERT_TRUE(OperationsDone());
    EXPECT_EQ(sim->GetFloat("CUR_Hidden_Gain"), 1.5f);
    EXPECT_EQ(sim->GetFloat("CUR_Hidden_Offset"), 0.25f);
    EXPECT_TRUE(Journalled(LoadStr(132)));

    // The zero-point page shows the serial number the access key is made from.
    ClickPage(PageIndexOf("PageSetup0"));
    ASSERT_TRUE(OperationsDone());
    // Without this the hidden gain and offset written above would take the first places in the
    // list checked below.
    sim->ResetCounters();
    objects->PmParamsStorage.SetFloatValue("ZeroPoint", 0.125f);
    Button("SaveFactoryZeroPointBtn")->Click();
    const std::uint32_t key = Reg(kAccessKeyParam);
    const auto writes = WrittenRegisters();
    // Guards begin() + 3; writes after the third are allowed and not checked.
    ASSERT_GE(writes.size(), 3u);
    EXPECT_EQ(std::vector<std::uint32_t>(writes.begin(), writes.begin() + 3),
              (std::vector<std::uint32_t>{key, Reg("FactoryZeroPoint"), key}));
    EXPECT_EQ(sim->GetFloat("FactoryZeroPoint"), 0.125f);
    EXPECT_FALSE(sim->AccessOpen());
    EXPECT_TRUE(Journalled(LoadStr(155)));
}

// A command whose parameter the description keeps from level 3 is not run
// there: its button is disabled, and a click that comes all the same asks
// nothing, sends nothing and says why, in the register page's words. The
// commands level 3 may send keep working.
TEST_F(ServiceButtonsTest, AtLevelThreeACommandTheDescriptionKeepsFromItIsRefused)
{
    ASSERT_EQ(AccessLevel, 3);
    QuietLink();
    // Each button is paired with the parameter its refusal names. The copy writes both gain and
    // offset, but is reported under the offset.
    for (const auto& [button, param] : {std::pair{"ButtonCurRestore", "CUR_Restore_Coefficient"},
                                        std::pair{"ButtonCurCopyToHid", "CUR_Hidden_Offset"},
                                        std::pair{"SaveFactoryZeroPointBtn", "FactoryZeroPoint"}}) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(Button(button)->Enabled());
        Button(button)->Click();
        // Shown() returns only the boxes since its last call, hence one per pass.
        const auto shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, std::string(param) + " - " + LoadStr(146));
        EXPECT_TRUE(Journalled(std::string(param) + " - " + LoadStr(146)));
        EXPECT_EQ(RequestsWith(16), 0u);
    }
    EXPECT_TRUE(Button("ResetAllTotalsBtn")->Enabled());
    EXPECT_TRUE(Button("ButtonResetDsp")->Enabled());
}

TEST_F(ServiceButtonsTest, WizardRefusedWhileTheOutputIsUnusedAndTheTimersRunOn)
{
    objects->PmParamsStorage.SetUShortValue("CUR_Assign", 0);
    const bool pollWasOn = Main().TimerPoll->Enabled();
    // If polling were already off, the comparison after the click would prove nothing.
    ASSERT_TRUE(pollWasOn);
    sim->ResetCounters();
    Button("ButtonCurCalWiz")->Click();
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStr(194));
    EXPECT_NE(shown[0].flags & MB_ICONWARNING, 0u);
    EXPECT_FALSE(FormCurCalibr->isVisible());
    EXPECT_EQ(Main().TimerPoll->Enabled(), pollWasOn);
    EXPECT_EQ(RequestsWith(16), 0u);
}

TEST_F(ServiceButtonsTest, OffLineTheButtonsOfferToConnectAndRunOnceConnected)
{
    Main().MenuOfflineClick(nullptr);
    sim->ResetCounters();
    ScriptedDialogs().QueueAnswer(IDNO);
    Button("ButtonResetDsp")->Click();
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStr(140));
    EXPECT_EQ(RequestsWith(175), 0u);

    ScriptedDialogs().QueueAnswer(IDYES);
    Button("ButtonResetDsp")->Click();
    ASSERT_TRUE(SpinUntil([&] { return RequestsWith(175) == 1; }));
    ASSERT_TRUE(OperationsDone());
    // The condition is never true, so this just keeps events running for the whole period, long
    // enough for a repeated send to raise the count to 2.
    SpinUntil([] { return false; }, 300); // a few more completions
    EXPECT_EQ(RequestsWith(175), 1u) << "once";
}

TEST_F(ServiceButtonsTest, ACommandMetByAPageReadFollowsIt)
{
    ClickPage(PageIndexOf("PageTotals"));
    ASSERT_TRUE(Main().TimerOp->Enabled()) << "the page read is under way";
    sim->ResetCounters();
    Button("ButtonResetDsp")->Click();
    // No events have run since the click, so the command must be waiting behind the read, neither
    // sent at once nor dropped.
    EXPECT_EQ(RequestsWith(175), 0u);
    ASSERT_TRUE(SpinUntil([&] { return RequestsWith(175) == 1; }));
    EXPECT_TRUE(Journalled("ResetDsp - " + LoadStr(119)));
}

} // namespace
