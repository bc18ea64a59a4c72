// The single-register pages against the simulator: trees, reads, writes, the
// refusal of read-only parameters and the automatic re-read.
#include <gtest/gtest.h>

#include "gui/PagesSimFixture.h"
#include "comm/DeviceImage.h"
#include "lib/Exception.h"
#include "window/model/RegisterTree.h"

namespace {
// Runs two register pages against the simulator: corio is filled from pm, dspPage from dsp. A test
// usually selects a tree node, which makes the page read that register, then types a text and
// clicks the write button. Results are checked in up to three places: the page's labels and edit
// box, the simulator's served count or value, and the local value store. Timer ticks are called by
// hand, so no test waits for real time.
class RegisterPagesTest : public PagesSimFixture {
protected:
    // Both trees are built for access level 3. With Omit a section without visible parameters gets
    // no node; with Keep it stays, which is why the DSP tree still has its 3 sections.
    RegisterPagesTest()
    {
        corio.FillTree(BuildRegisterTree(pm, 3, EmptySections::Omit));
        dspPage.FillTree(BuildRegisterTree(dsp, 3, EmptySections::Keep));
    }
    // A missing node ends only this helper, because ASSERT_NE returns from the function it stands
    // in; the calling test runs on with the old selection.
    void Select(TRegisterPage& page, const std::string& name)
    {
        TTreeNode* node = FindNode(*page.Tree, name);
        ASSERT_NE(node, nullptr) << name;
        page.Tree->SetSelected(node); // the change event reads it
    }

    // The sheets and parameter tables come from the base fixture, which is constructed before
    // these members; the constructor body then fills trees that already exist.
    TRegisterPage corio{corioSheet, kCorioPageNames, RegisterEnv(false)};
    TRegisterPage dspPage{dspSheet, kDspParamPageNames, RegisterEnv(true)};
};
} // namespace

TEST_F(RegisterPagesTest, TreesHoldTheVisibleParametersBySection)
{
    int sections = 0;
    for (int i = 0; i < corio.Tree->Count(); ++i)
        sections += corio.Tree->Item(i)->Level() == 0;
    EXPECT_EQ(sections, 25);
    // Section nodes count too: 25 sections and 535 parameters make 560 nodes.
    EXPECT_EQ(corio.Tree->Count(), 25 + 535);
    const RegisterTree dspTree = BuildRegisterTree(dsp, 3, EmptySections::Keep);
    EXPECT_EQ(dspTree.size(), 3u);
    EXPECT_EQ(dspPage.Tree->Count(), static_cast<int>(CountParameterNodes(dspTree) + dspTree.size()));
    corio.ClearTree();
    corio.ClearLabels();
    EXPECT_EQ(corio.Tree->Count(), 0);
    EXPECT_EQ(corio.LabelDecoded->Caption(), "---");
    EXPECT_EQ(corio.EditValue->Text(), "");
}

TEST_F(RegisterPagesTest, SelectingAParameterReadsItWithAccessAndAddress)
{
    StartDevice();
    Select(corio, "DevAddr");
    EXPECT_EQ(corio.EditValue->Text(), "1");
    EXPECT_EQ(corio.LabelDecoded->Caption(), "1");
    EXPECT_EQ(corio.LabelAccess->Caption(), "Чтение и запись");
    EXPECT_EQ(corio.LabelAddress->Caption(), "430");
    EXPECT_TRUE(IsTimeThen(corio.LabelResult->Caption(), " --> DevAddr : Готово")) << corio.LabelResult->Caption();
    EXPECT_FALSE(corio.LabelFullName->Caption().empty());

    Select(corio, "MassFlow");
    // A value that spans two registers lists both addresses.
    EXPECT_EQ(corio.LabelAddress->Caption(), "300, 301");
    EXPECT_EQ(corio.LabelAccess->Caption(), "Только чтение");

    // A section node clears the display.
    corio.Tree->SetSelected(corio.Tree->Item(0));
    EXPECT_EQ(corio.LabelDecoded->Caption(), "---");
    EXPECT_EQ(corio.LabelAddress->Caption(), "");
}

TEST_F(RegisterPagesTest, AFailedReadShowsTheResultAndNoDecodedText)
{
    StartDevice();
    // The fault must be in place before Select, since selecting already sends the read.
    sim->InjectFault(devsim::Fault::Exception(2), 10);
    Select(corio, "DevAddr");
    EXPECT_EQ(corio.LabelDecoded->Caption(), "");
    EXPECT_EQ(corio.LabelResult->Caption().find("Готово"), std::string::npos);
    EXPECT_TRUE(IsPlanIdle(&plan));
}

TEST_F(RegisterPagesTest, WritesReachTheDeviceAndReadOnlyParametersAreRefused)
{
    StartDevice();
    Select(corio, "MassFlow");
    EXPECT_FALSE(corio.ButtonWrite->Enabled());
    // Taken after Select, so its read is not counted and a single request from the refused write
    // would show.
    const auto before = sim->Counters().served;
    corio.ButtonWrite->Click();
    EXPECT_TRUE(IsTimeThen(corio.LabelResult->Caption(), " --> Данный параметр предназначен только для чтения"))
        << corio.LabelResult->Caption();
    EXPECT_EQ(sim->Counters().served, before);

    Select(corio, "DevAddr");
    EXPECT_TRUE(corio.ButtonWrite->Enabled());
    corio.EditValue->SetText("7");
    corio.ButtonWrite->Click();
    EXPECT_EQ(sim->GetValue("DevAddr"), 7u);
    // A successful write updates the local store as well as the device.
    EXPECT_EQ(pmStore.GetValue("DevAddr").AsUInt(), 7u);
    EXPECT_NE(corio.LabelResult->Caption().find("DevAddr : Новые значения успешно записаны в память расходомера."),
              std::string::npos)
        << corio.LabelResult->Caption();
}

TEST_F(RegisterPagesTest, ATextThatDoesNotConvertSendsNothingAndLeavesThePlanIdle)
{
    StartDevice();
    Select(corio, "DevAddr");
    const auto before = sim->Counters().served;
    corio.EditValue->SetText("abc");
    // Called directly instead of through the button, so the exception arrives straight at
    // EXPECT_THROW.
    EXPECT_THROW(corio.WriteClick(nullptr), Exception);
    EXPECT_EQ(sim->Counters().served, before);
    EXPECT_TRUE(IsPlanIdle(&plan));
    // The store keeps the 1 that Select read.
    EXPECT_EQ(pmStore.GetValue("DevAddr").AsUInt(), 1u);
}

TEST_F(RegisterPagesTest, AFailedDspWriteShowsTheDevicesValue)
{
    // Level 3 sees no DSP parameter of set 7; the factory level sees them all.
    TRegisterPage factoryPage{dspSheet, kDspParamPageNames, RegisterEnv(true, 1)};
    // Filled for level 1, the same level the page was given.
    factoryPage.FillTree(BuildRegisterTree(dsp, 1, EmptySections::Keep));
    StartDevice();
    const tParam* param = nullptr;
    std::string name;
    // Stops at the first writable parameter that is neither dotted nor a section; nodes whose text
    // names no parameter give null and are passed over.
    for (int i = 0; i < factoryPage.Tree->Count() && name.empty(); ++i) {
        param = dsp.GetParamByName(factoryPage.Tree->Item(i)->Text());
        if (param && IsParamWritable(*param, 1) && param->type != DSP_TYPE_DOTTED && param->type != DSP_TYPE_SECTION)
            name = param->name;
    }
    ASSERT_FALSE(name.empty());
    Select(factoryPage, name);
    const std::string shown = factoryPage.LabelDecoded->Caption();
    // Injected only after Select, so the text kept in shown comes from before the fault.
    sim->InjectFault(devsim::Fault::Exception(2), 10);
    factoryPage.EditValue->SetText("3");
    factoryPage.ButtonWrite->Click();
    EXPECT_EQ(factoryPage.LabelDecoded->Caption(), shown);
    // The typed 3 is replaced by the earlier text, so the box does not pass off a failed write as
    // the device's value.
    EXPECT_EQ(factoryPage.EditValue->Text(), shown);
    EXPECT_EQ(factoryPage.LabelResult->Caption().find("Новые значения"), std::string::npos);
}

TEST_F(RegisterPagesTest, OffLineTheDspWriteOffersToConnectAndSendsNothing)
{
    // With no node selected the offer to connect still comes, exactly once.
    dspPage.Tree->SetSelected(nullptr);
    dspPage.ButtonWrite->Click();
    EXPECT_EQ(offers, 1);
}

TEST_F(RegisterPagesTest, TheTimerReReadsOncePerTickAndStopsOffLine)
{
    StartDevice();
    Select(corio, "DevAddr");
    corio.CheckBoxPoll->SetChecked(true);
    // Reset after the box is checked, so only the two ticks below count: 2 served.
    sim->ResetCounters();
    corio.TimerTick();
    corio.TimerTick();
    EXPECT_EQ(sim->Counters().served, 2u);

    // A run of the window's own in progress: the tick skips.
    plan.busy.store(true);
    corio.TimerTick();
    EXPECT_EQ(sim->Counters().served, 2u);
    plan.busy.store(false);

    worker->SetWorkMode(WorkMode::Offline);
    // Starts as true, so a false afterwards proves that the tick called onPollChanged.
    bool polled = true;
    corio.onPollChanged = [&](bool on) { polled = on; };
    corio.TimerTick();
    EXPECT_FALSE(corio.CheckBoxPoll->Checked());
    EXPECT_FALSE(polled);
    // Still 2: neither the busy tick nor the off-line one sent a request.
    EXPECT_EQ(sim->Counters().served, 2u);
}

TEST_F(RegisterPagesTest, InFileModeOnlyAWriteTheImageTookSaysWrittenToFile)
{
    ComSetup setup; // the wait budget comes from the link settings
    setup.answerTimeout = 100;
    setup.timeUnit = 1;
    link.SetSettings(setup);
    worker->SetWorkMode(WorkMode::File); // no image yet: every request fails
    Select(corio, "DevAddr");
    corio.EditValue->SetText("7");
    corio.ButtonWrite->Click();
    EXPECT_EQ(corio.LabelResult->Caption().find("записаны в файл"), std::string::npos) << corio.LabelResult->Caption();
    // A time of 0.0 shows that the failed write left no stamp in the store.
    EXPECT_EQ(pmStore.GetTime("DevAddr"), 0.0);

    devsim::SimulatorOptions options;
    const auto file = folder / "set10.mbr";
    // The image is saved from a separate simulator with default options, and the worker then takes
    // the requests to it.
    devsim::DeviceSimulator(options).SaveImage(file);
    worker->SetDeviceImage(std::make_shared<DeviceImage>(file));
    // Typed again, so the second write does not depend on what the failed one left in the box.
    corio.EditValue->SetText("7");
    corio.ButtonWrite->Click();
    EXPECT_NE(corio.LabelResult->Caption().find("DevAddr : Новые значения успешно записаны в файл конфигурации."),
              std::string::npos)
        << corio.LabelResult->Caption();
    EXPECT_EQ(pmStore.GetValue("DevAddr").AsUInt(), 7u);

    // The automatic re-read works on line only: its first tick in file mode switches it off.
    corio.CheckBoxPoll->SetChecked(true);
    corio.TimerTick();
    EXPECT_FALSE(corio.CheckBoxPoll->Checked());
}
