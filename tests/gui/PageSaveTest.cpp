#include <gtest/gtest.h>

#include "window/PageIndexTable.h"
#include "gui/OnlineFixture.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"
#include "support/SimulatorWrites.h"

namespace {
class PageSave : public OnlineTest {
protected:
    // On line to the simulator with the page of `name` shown.
    void OpenOnLine(const char* name)
    {
        StartDevice();
        Start();
        Connect();
        const int page = PageIndexOf(name);
        ASSERT_GE(page, 0);
        ClickPage(page);
        ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page; }));
    }
};

// "Да" of the save panel writes the typed value to the device, disables the
// panel, journals the write and reads the page back.
TEST_F(PageSave, SaveWritesTheEditAndReadsThePageBack)
{
    OpenOnLine("PageSystem");
    auto* edit = Main().Sheets.As<TEdit>("EditFlowDampingH");
    edit->SetText("2,5");
    ASSERT_TRUE(Main().ButtonSave->Enabled());
    Main().ButtonSave->Click();
    EXPECT_FALSE(Main().ButtonSave->Enabled());
    ASSERT_TRUE(SpinUntil([&] { return sim->GetFloat("FlowDamping") == 2.5f; }));
    ASSERT_TRUE(SpinUntil([&] { return objects->PmParamsStorage.GetValue("FlowDamping").AsFloat() == 2.5f; }));
    EXPECT_TRUE(Journalled("FlowDamping - "));
}

// A language switch shows the start page and reads every page again: an edit
// not yet written cannot be written after it, so the save panel no longer
// offers it, and the page shown again writes only what is edited anew.
TEST_F(PageSave, ALanguageSwitchDropsTheUnwrittenEditAndItsPanel)
{
    CopyLanguageModule();
    OpenOnLine("PageSystem");
    const float before = sim->GetFloat("FlowDamping");
    auto* edit = Main().Sheets.As<TEdit>("EditFlowDampingH");
    edit->SetText("2,5");
    ASSERT_TRUE(Main().ButtonSave->Enabled());
    Main().MenuEnglish->Click();
    EXPECT_EQ(ActivePage(), 0);
    EXPECT_FALSE(Main().ButtonSave->Enabled());
    EXPECT_FALSE(Main().ButtonCancel->Enabled());
    EXPECT_FALSE(Main().Label128->Enabled());

    const int page = PageIndexOf("PageSystem");
    ClickPage(page);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page && !Main().TimerOp->Enabled(); }));
    EXPECT_EQ(edit->Tag, 0);
    sim->ResetCounters();
    Main().ButtonSaveClick(nullptr);
    SpinUntil([] { return false; }, 200); // nothing goes out later either
    EXPECT_TRUE(WrittenRegisters(*sim).empty());
    EXPECT_EQ(sim->GetFloat("FlowDamping"), before);
}

// A save that no answer confirmed is not read back, so the typed value stays
// on view. It must not pass for the device's: it stays marked, the panel is
// offered again, and once the device answers the same save sends it again.
TEST_F(PageSave, ASaveNothingConfirmedKeepsTheEditForAnotherTry)
{
    extraSettings = "[Settings]\r\nSwitchOfflineWhenNoAnswer=0\r\n";
    answerTimeoutMs = 150; // silence is the subject
    OpenOnLine("PageSystem");
    auto* edit = Main().Sheets.As<TEdit>("EditFlowDampingH");
    edit->SetText("2,5");
    sim->InjectFault(devsim::Fault::Silence(), 100000);
    Main().ButtonSave->Click();
    const CommunicationPlan& plan = objects->OperationPlan;
    const auto ended = [&] { return !Main().TimerOp->Enabled() && IsPlanIdle(&plan) && !plan.busy.load(); };
    ASSERT_TRUE(SpinUntil(ended, 120000));
    // Every attempt was made within the budget: unanswered, not late.
    EXPECT_TRUE(Journalled("Нет ответа от расходомера"));
    EXPECT_FALSE(Journalled("Превышен интервал ожидания"));
    EXPECT_EQ(edit->Text(), "2,5");
    EXPECT_NE(edit->Tag, 0);
    EXPECT_TRUE(Main().ButtonSave->Enabled());
    EXPECT_TRUE(Main().ButtonCancel->Enabled());

    sim->ClearFaults();
    sim->ResetCounters();
    const std::uint32_t damping = objects->PmParamsDescription.GetParamByName("FlowDamping")->address;
    Main().ButtonSave->Click();
    ASSERT_TRUE(SpinUntil([&] { return !WrittenRegisters(*sim).empty() && ended(); }, 120000));
    EXPECT_EQ(WrittenRegisters(*sim), std::vector<std::uint32_t>{damping});
    EXPECT_EQ(sim->GetFloat("FlowDamping"), 2.5f);
}

// A page read that the device answers not at all ends, once every attempt
// and the quiet after each are through, as unanswered (text 116), never as
// late (text 115); "Отключать если нет ответа" then takes the window off line.
TEST_F(PageSave, ASilentDeviceEndsAPageReadUnansweredAndGoesOffLine)
{
    extraSettings = "[Settings]\r\nSwitchOfflineWhenNoAnswer=1\r\n";
    answerTimeoutMs = 150; // silence is the subject
    OpenOnLine("PageSystem");
    // Only the page read meets the silence: the poll is held.
    Main().TimerPoll->SetEnabled(false);
    ASSERT_TRUE(SpinUntil([&] { return IsPlanIdle(&objects->PollPlan) && !objects->PollPlan.busy.load(); }));
    ASSERT_FALSE(Journalled("Нет ответа от расходомера"));
    sim->InjectFault(devsim::Fault::Silence(), 100000);
    sim->ResetCounters();
    ClickPage(PageIndexOf("PageCutOff"));
    ASSERT_TRUE(SpinUntil([&] { return Mode() == WorkMode::Offline; }, 120000)) << ::testing::PrintToString(Journal());
    EXPECT_TRUE(Journalled("Нет ответа от расходомера"));
    EXPECT_FALSE(Journalled("Превышен интервал ожидания"));
    EXPECT_EQ(ActivePage(), PageIndexOf("PageSystem")); // the page shown stays
}

TEST_F(PageSave, ARefusedTextSendsNothing)
{
    StartDevice();
    Start();
    Connect();
    const int page = PageIndexOf("PageSystem");
    ClickPage(page);
    ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page; }));
    const float before = sim->GetFloat("FlowDamping");
    Main().Sheets.As<TEdit>("EditFlowDampingH")->SetText("abc");
    EXPECT_ANY_THROW(Main().ButtonSaveClick(nullptr));
    QApplication::processEvents();
    EXPECT_EQ(sim->GetFloat("FlowDamping"), before);
    EXPECT_EQ(objects->PmParamsStorage.GetValue("FlowDamping").AsFloat(), before);
}

// A pick of the output's mode shows the pulse block, whose simulation mode
// follows by a chained rule: the save writes the mode the user picked, and
// nothing the program changed beside it.
TEST_F(PageSave, SaveWritesOnlyWhatTheUserChanged)
{
    OpenOnLine("PageOut1");
    auto* mode = Main().Sheets.As<TComboBox>("ComboPFS1_Mode");
    ASSERT_GT(mode->ItemCount(), 1);
    mode->SetItemIndex(1); // pulse: its simulation mode shows
    Fire(mode->OnChange, mode);
    ASSERT_TRUE(Main().Sheets.Require("ComboPFSp_SimMode")->Visible());
    const std::uint32_t modeRegister = objects->PmParamsDescription.GetParamByName("PFS1_Mode")->address;
    sim->ResetCounters();
    Main().ButtonSave->Click();
    ASSERT_TRUE(SpinUntil([&] {
        const CommunicationPlan& plan = objects->OperationPlan;
        return !WrittenRegisters(*sim).empty() && !Main().TimerOp->Enabled() && IsPlanIdle(&plan) && !plan.busy.load();
    }));
    EXPECT_EQ(WrittenRegisters(*sim), std::vector<std::uint32_t>{modeRegister});
    EXPECT_EQ(sim->GetValue("PFS1_Mode"), 1u);
}
} // namespace
