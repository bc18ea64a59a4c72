/*
 * Checks how switch states are decoded from a device's registers and when the third one counts as
 * the standard link switch. The fixture's set number picks the register map, board ids and
 * processor version pick the path, and stored values supply the bits or the ADC code. The last
 * test asks from a second thread while the main thread serves its queue.
 */
#include <gtest/gtest.h>

#include "PagesFixture.h"
#include "comm/ProgramObjects.h"
#include "window/model/MicroSwitches.h"
#include "platform/MainThreadQueue.h"

#include <thread>

namespace {

tSoftwareVersion PmVersionOfKey4() { return {4, 2, 8, 25, 27, 7, 17}; } // board 6220

} // namespace

// The codes sit on the band edges: 303 still means both on, 304 turns the second off, 430 gives
// the second alone and 770 neither. The third switch is false in each band.
TEST(MicroSwitches, TheFourBandsOfTheAdcCode)
{
    struct Case {
        std::uint16_t code;
        bool s1, s2;
    };
    for (const Case& c : {Case{0, true, true}, Case{303, true, true}, Case{304, true, false}, Case{429, true, false},
                          Case{430, false, true}, Case{769, false, true}, Case{770, false, false},
                          Case{0xFFFF, false, false}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SwitchesFromAdcCode(c.code), (MicroSwitches{c.s1, c.s2, false}));
    }
}

TEST(MicroSwitches, EachDeviceByTheRegisterItHas)
{
    {
        PmFixture set10(10); // "SwitchesState": three bits
        set10.versions.SetBoardIds(7150, 0, 6230);
        set10.store.SetUShortValue("SwitchesState", 0x0005);
        // Code 0 would decode as both on, so the expected false for the second switch shows that
        // SwitchesState wins.
        set10.store.SetUShortValue("CodeInternalAdc", 0);
        EXPECT_EQ(DecodeMicroSwitches(set10.pm, set10.store, set10.versions), (MicroSwitches{true, false, true}));
    }
    {
        PmFixture set4(4); // board 6220 with the 6230 module: two bits through the module
        ASSERT_FALSE(set4.pm.IsParamDefined("SwitchesState"));
        set4.versions.SetBoardIds(6220, 0, 6230);
        // The third switch is bit 1 here, not bit 2 as in SwitchesState.
        set4.store.SetUShortValue("Bf_SwitchesState", 0x0003);
        EXPECT_EQ(DecodeMicroSwitches(set4.pm, set4.store, set4.versions), (MicroSwitches{true, false, true}));
        set4.versions.SetBoardIds(6220, 0, 6130); // another module: the ADC code
        // No ADC code was stored, and the result is that of code 0.
        EXPECT_EQ(DecodeMicroSwitches(set4.pm, set4.store, set4.versions), (MicroSwitches{true, true, false}));
    }
    {
        PmFixture set1(1);
        set1.versions.SetBoardIds(7150, 0, 6230);
        set1.store.SetUShortValue("Bf_SwitchesState", 0x0003); // not this device's register
        set1.store.SetUShortValue("CodeInternalAdc", 430);
        EXPECT_EQ(DecodeMicroSwitches(set1.pm, set1.store, set1.versions), (MicroSwitches{false, true, false}));
    }
}

TEST(StandardLinkSwitch, OnlyABoardWithTheThirdSwitchHasOne)
{
    PmFixture set10(10);
    set10.store.SetUShortValue("SwitchesState", 0x0004);
    set10.versions.SetBoardIds(7150, 0, 6230);
    EXPECT_FALSE(IsStandardLinkSwitchOn(set10.pm, set10.store, set10.versions));
    set10.versions.SetPmVersion(PmVersionOfKey4());
    set10.versions.SetBoardIds(6220, 0, 6230);
    EXPECT_TRUE(IsStandardLinkSwitchOn(set10.pm, set10.store, set10.versions));
    set10.store.SetUShortValue("SwitchesState", 0x0003);
    EXPECT_FALSE(IsStandardLinkSwitchOn(set10.pm, set10.store, set10.versions));

    PmFixture set4(4);
    set4.versions.SetPmVersion(PmVersionOfKey4());
    set4.versions.SetBoardIds(6220, 0, 6130); // the module's board is not asked here
    EXPECT_FALSE(IsStandardLinkSwitchOn(set4.pm, set4.store, set4.versions)); // never stored: off
    set4.store.SetUShortValue("Bf_SwitchesState", 0x0002);
    set4.store.SetUShortValue("CodeInternalAdc", 0);
    // ADC code 0 alone would leave the third switch off, so the answer comes from the register
    // bit.
    EXPECT_TRUE(IsStandardLinkSwitchOn(set4.pm, set4.store, set4.versions));
}

TEST(StandardLinkSwitch, AnotherThreadGetsTheAnswerFromTheMainThread)
{
    SetMainThread();
    ProgramObjects program;
    program.PmParamsDescription.LoadDescription(4);
    program.FunctionsVersions.SetPmVersion(PmVersionOfKey4());
    program.FunctionsVersions.SetBoardIds(6220, 0, 6230);
    program.PmParamsStorage.SetUShortValue("Bf_SwitchesState", 0x0002);
    EXPECT_TRUE(IsStandardLinkSwitchOn());

    bool answer = false;
    bool done = false;
    std::thread worker([&] {
        answer = IsStandardLinkSwitchOn();
        // The queued call sets done on the main thread, so the loop below can read it without a
        // lock.
        QueueOnMainThread([&] { done = true; });
    });
    // The queue must be served before the join: a worker waiting for the main thread would
    // otherwise never end.
    while (!done)
        if (!CheckSynchronize())
            std::this_thread::yield();
    worker.join();
    EXPECT_TRUE(answer);
}
