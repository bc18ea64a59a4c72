// The binding tables in the running window: made by the constructor, bound at
// the first show and again by the language switch, with the unit menus tied
// and the composers reading a unit's assignment along with it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <tuple>

#include "app/AdaptableMenus.h"
#include "app/BindingTables.h"
#include "comm/ModbusMaster.h"
#include "platform/vcl/Edit.h"
#include "gui/MainWindowFixture.h"

namespace {
using BindingStartUp = MainWindowTest;

// Everything of a table that a rebuild must give back.
using Snapshot = std::map<std::string, std::tuple<std::map<TControl*, tControlType>, std::string, const TMenuStrings*,
                                                  const TMenuStrings*, const TAdaptableMenu*, bool, bool>>;
// Controls and menus are held by address, so two snapshots are equal only if the very same objects
// are bound. A hook goes in merely as set or not set.
Snapshot Take(const TDataControl& table)
{
    Snapshot out;
    for (const auto& [name, b] : table.Bindings())
        out[name] = {b.controls, b.format, b.menu, b.list, b.adaptableMenu, bool(b.onUpdateValue), b.isProtected};
    return out;
}

TEST_F(BindingStartUp, FirstShowBindsBothTablesAndTiesTheUnitMenus)
{
    Start();
    ASSERT_NE(PmDataControl, nullptr);
    ASSERT_NE(MmDataControl, nullptr);
    EXPECT_EQ(PmDataControl->GetDescription(), &objects->PmParamsDescription);
    EXPECT_EQ(MmDataControl->GetDescription(), &objects->DspParamsDescription);
    EXPECT_EQ(PmDataControl->GetValueService("UnitMass")->menu, &objects->MenuTexts.GetMassUnitsMenu());

    const TMenuTexts& texts = objects->MenuTexts;
    EXPECT_EQ(AdaptableMenuOf("SumAssign2")->GetMenu(5), &texts.GetMassUnitsMenu());
    EXPECT_EQ(AdaptableMenuOf("CUR_Assign")->GetMenu(7), &texts.GetDriveGainUnitsMenu());
    EXPECT_EQ(AdaptableMenuOf("F1_Assign")->GetMenu(14), &texts.GetMassFlowUnitsMenu());
    // Null here although F1_Assign has a menu at 14: the same index need not be tied in every
    // adaptable menu.
    EXPECT_EQ(AdaptableMenuOf("F1Mix_Assign")->GetMenu(14), nullptr);
    EXPECT_EQ(AdaptableMenuOf("DOs_Assign")->GetMenu(0), nullptr);

    // A read of a unit parameter reads its assignment first (the worker
    // performs a plan from its last request down).
    CommunicationPlan& plan = objects->OperationPlan;
    // Emptied before each composition, so that requestCount tells what this one call added.
    ResetPlan(&plan);
    objects->Composers.ComposeRequestToReadParam(&plan, &objects->PmParamsDescription, "SumUnit1");
    // Asserted, because the addresses of both requests are read next.
    ASSERT_EQ(plan.requestCount, 2);
    EXPECT_EQ(plan.address[0], objects->PmParamsDescription.GetParamByName("SumAssign1")->address);
    EXPECT_EQ(plan.address[1], objects->PmParamsDescription.GetParamByName("SumUnit1")->address);
    ResetPlan(&plan);
    // UnitMass has a fixed menu and no selector, so its read stays a single request.
    objects->Composers.ComposeRequestToReadParam(&plan, &objects->PmParamsDescription, "UnitMass");
    EXPECT_EQ(plan.requestCount, 1);
    ResetPlan(&plan);

    // Off the GUI thread the lookup is made by the GUI thread.
    std::string selector;
    // Tells the waiting thread that the lookup has returned; the string itself is read only after
    // join().
    std::atomic<bool> done{false};
    std::thread worker([&] {
        selector = objects->ComposerSetup.adaptableSelectorOf("CUR_Unit");
        done = true;
    });
    // The GUI thread has to keep handling events here, since the worker waits for its answer.
    // Joining at once would leave each thread waiting for the other.
    EXPECT_TRUE(SpinUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(selector, "CUR_Assign");

    // The tables go with the window, and both global pointers must be null afterwards rather than
    // dangle.
    Stop();
    EXPECT_EQ(PmDataControl, nullptr);
    EXPECT_EQ(MmDataControl, nullptr);
}

TEST_F(BindingStartUp, LanguageSwitchRebindsTheSameContentBothWays)
{
    // Comes before the start, so that the module is in place when the menu asks for English.
    CopyLanguageModule();
    Start();
    const Snapshot pm = Take(*PmDataControl);
    const Snapshot mm = Take(*MmDataControl);
    // Two empty snapshots would compare equal and prove nothing.
    ASSERT_FALSE(pm.empty());

    Main().MenuEnglish->Click();
    EXPECT_EQ(Take(*PmDataControl), pm);
    EXPECT_EQ(Take(*MmDataControl), mm);
    // The snapshot holds only the address of an adaptable menu, not the menus tied inside it, so a
    // tie is checked by itself after the switch.
    EXPECT_EQ(AdaptableMenuOf("SumAssign1")->GetMenu(1), &objects->MenuTexts.GetMassUnitsMenu());

    // The way back is a rebinding of its own and must give the first content again, not add to the
    // English one.
    Main().MenuRussian->Click();
    EXPECT_EQ(Take(*PmDataControl), pm);
    EXPECT_EQ(Take(*MmDataControl), mm);
}

TEST_F(BindingStartUp, FloatByteOrderFollowsTheDeviceWithinItsRange)
{
    Start();
    ModbusMaster& master = *Main().Master();
    objects->PmParamsStorage.SetUShortValue("FloatByteOrder", 3);
    FloatByteOrderOnUpdateValue(&master);
    EXPECT_EQ(master.GetFloatByteOrder(), 3);
    // 4 lies past the range: the master keeps the 3 it had, neither clamped nor reset.
    objects->PmParamsStorage.SetUShortValue("FloatByteOrder", 4);
    FloatByteOrderOnUpdateValue(&master);
    EXPECT_EQ(master.GetFloatByteOrder(), 3);
    // 0 is the lower end and is taken, so the refusal of 4 has not stopped later updates.
    objects->PmParamsStorage.SetUShortValue("FloatByteOrder", 0);
    FloatByteOrderOnUpdateValue(&master);
    EXPECT_EQ(master.GetFloatByteOrder(), 0);
}

TEST_F(BindingStartUp, CountDownEditFollowsTheDeviceUnlessTheUserTypesInIt)
{
    Start();
    // The page's own edit, as the binding table bound it.
    auto* edit = dynamic_cast<TEdit*>(FindComponent(&Main(), "EditPFSp_CountDownH"));
    ASSERT_NE(edit, nullptr);
    // Gives the focus somewhere to go when it leaves the edit under test.
    auto* other = new TEdit(Main().Pages[0], "EditOther");
    objects->PmParamsStorage.SetUShortValue("PFSp_CountDown", 5);
    PFSp_CountDownOnUpdateValue(edit);
    EXPECT_EQ(edit->Text(), "5");

    // A widget gets the keyboard focus only in the active window, so this precedes setFocus().
    Main().activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    // Without the focus the next update would rightly overwrite the text, and the check after it
    // would fail for the wrong reason.
    ASSERT_TRUE(edit->hasFocus());
    objects->PmParamsStorage.SetUShortValue("PFSp_CountDown", 4);
    PFSp_CountDownOnUpdateValue(edit);
    // The storage already holds 4, but the edit keeps 5 while it has the focus.
    EXPECT_EQ(edit->Text(), "5");
    other->setFocus();
    QApplication::processEvents();
    // The hook reads the storage anew at each call, so the 4 held back before appears with the
    // first update after the focus has left.
    PFSp_CountDownOnUpdateValue(edit);
    EXPECT_EQ(edit->Text(), "4");
}

} // namespace
