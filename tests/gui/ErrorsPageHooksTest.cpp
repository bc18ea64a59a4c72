/*
 * Puts register values straight into the parameter store, calls the form's update method and
 * checks which labels and boxes change. The outcome depends on the loaded register map and the
 * board numbers as well as on the values, so the order of steps in a test matters.
 */
#include <gtest/gtest.h>

#include "gui/MainWindowFixture.h"
#include "platform/vcl/CheckBox.h"

namespace {
using ErrorsPageHooks = MainWindowTest;

bool Checked(TForm1& form, int switchNumber)
{
    return form.Sheets.As<TCheckBox>("CheckBoxMicroSwitch" + std::to_string(switchNumber))->Checked();
}

TEST_F(ErrorsPageHooks, ErrorAddressLineShowsOnlyForARegisterOfTheMap)
{
    Start();
    TParametersStorage& store = objects->PmParamsStorage;
    const unsigned last = objects->PmParamsDescription.GetLastRegisterAddress();
    // Both ends of the map, 0 and its last address, count as inside it. The address is stored in
    // 16 bits, so last + 1 must not pass 0xFFFF, or it would wrap to 0 and be shown.
    for (const auto& [address, shown] : {std::pair{0u, true}, {last, true}, {last + 1, false}, {0xFFFFu, false}}) {
        store.SetUShortValue("Err", static_cast<std::uint16_t>(address));
        Main().HighlightLabelErr(nullptr);
        EXPECT_EQ(Main().Sheets.Find("LabelErr")->Visible(), shown) << address;
        EXPECT_EQ(Main().Sheets.Find("Label293")->Visible(), shown) << address;
    }
}

TEST_F(ErrorsPageHooks, SwitchesFollowTheStateWordOrTheAnalogueLevel)
{
    Start();
    TParametersStorage& store = objects->PmParamsStorage;
    // Set 1 has no "SwitchesState": the analogue level decides switches 1 and 2.
    const std::tuple<std::uint16_t, bool, bool> levels[] = {
        {0, true, true}, {303, true, true}, {304, true, false}, {429, true, false},
        {430, false, true}, {769, false, true}, {770, false, false}, {0xFFFF, false, false}};
    for (const auto& [code, first, second] : levels) {
        store.SetUShortValue("CodeInternalAdc", code);
        Main().UpdateMicroSwitchesStates();
        EXPECT_EQ(Checked(Main(), 1), first) << code;
        EXPECT_EQ(Checked(Main(), 2), second) << code;
        EXPECT_FALSE(Checked(Main(), 3)) << code;
    }

    // Board 6220 with module 6230 reads the module's word.
    objects->FunctionsVersions.SetBoardIds(6220, 7131, 6230);
    // Bit 0 is switch 1 and bit 1 is switch 3, so 0x0003 leaves switch 2 off.
    store.SetUShortValue("Bf_SwitchesState", 0x0003);
    Main().UpdateMicroSwitchesStates();
    EXPECT_TRUE(Checked(Main(), 1));
    EXPECT_FALSE(Checked(Main(), 2));
    EXPECT_TRUE(Checked(Main(), 3));

    // A map with "SwitchesState" takes its three bits.
    objects->PmParamsDescription.LoadDescription(10);
    // The boards are still 6220 and 6230, so this also shows that "SwitchesState" goes before the
    // module's word. 0x0006 has bits 1 and 2 set: switches 2 and 3.
    store.SetUShortValue("SwitchesState", 0x0006);
    Main().UpdateMicroSwitchesStates();
    EXPECT_FALSE(Checked(Main(), 1));
    EXPECT_TRUE(Checked(Main(), 2));
    EXPECT_TRUE(Checked(Main(), 3));
}
} // namespace
