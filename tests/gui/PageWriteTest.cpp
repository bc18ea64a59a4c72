// The page write of the real window: its bound controls, binding tables and
// worker, writing to the flowmeter simulator on a pseudo-terminal; what the
// simulator then holds is read back from it.
#include <gtest/gtest.h>

#include <algorithm>

// Before Qt: the simulator has a member named like a Qt keyword.
#include "DeviceSimulator.h"
#include "FirmwareIdentity.h"
#include "support/SimulatorLink.h"

#include "app/BindingTables.h"
#include "app/PageWrite.h"
#include "comm/PlanRequestMask.h"
#include "comm/ThreadCom.h"
#include "comm/WaitFor.h"
#include "gui/MainWindowFixture.h"
#include "lib/DecimalSeparators.h"
#include "lib/Exception.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"

namespace {
// The tests share one route: Type marks an edit, Save turns the marked controls of a page into the
// operation plan, Run waits until the plan is through, and CommitPageWrite then takes the values
// into the store. Some tests stop partway, to look at the plan or the store between two steps.
class PageWriteTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        Start();
        // The factory build's: the pages here write parameters level 3 may not.
        AccessLevel = 1;
        InitDecimalSeparators();
        // Sets 10 and 7 must be the same here, in the identity and in the simulator's options. The
        // tests look up register addresses in these descriptions and compare them with what the
        // simulator received.
        objects->PmParamsDescription.LoadDescription(10);
        objects->DspParamsDescription.LoadDescription(7);
        objects->MenuTexts.LoadDescription(10);
        const devsim::FirmwareIdentity id = devsim::IdentityForSets(10, 7);
        tFunctionsVersions& versions = objects->FunctionsVersions;
        versions.SetBoardIds(id.pmBoardId, id.interfaceBoardId, id.mmBoardId);
        versions.SetPmVersion({id.pm.major, id.pm.minor, id.pm.patch, id.pm.rev, id.pm.day, id.pm.month, id.pm.year});
        RebindTables(Main(), true);

        devsim::SimulatorOptions options;
        options.set = 10;
        options.dspSet = 7;
        options.liveValues = false;
        sim = std::make_unique<devsim::DeviceSimulator>(options);
        sim->Start();
        objects->ActiveComSetup.SetSettings(SimulatorComSetup(*sim));
        // A fatal assertion in SetUp keeps the test body from running, so no test goes on without
        // an open port.
        ASSERT_EQ(objects->ActiveComSetup.OpenComPort().error, SerialPortError::None);
        Main().ComThread()->SetWorkMode(WorkMode::Online);
        // The store starts with the serial number the simulator itself holds, so the two agree
        // before the first save.
        objects->PmParamsStorage.SetValue("CUR_SN", sim->GetValue("CUR_SN"));
    }
    void TearDown() override
    {
        // SetUp lowered the level to 1 for these tests; the build's own value is put back here.
        AccessLevel = kBuildAccessLevel;
        Main().ComThread()->SetWorkMode(WorkMode::Offline);
        objects->ActiveComSetup.CloseComPort();
        sim->Stop();
    }

    // Types into an edit as the user does: the change handler marks it.
    TEdit* Type(const char* edit, const std::string& text)
    {
        auto* control = Main().Sheets.As<TEdit>(edit);
        control->SetText(text);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The control's name is added to the message, as several tests type in a
        // loop.
        EXPECT_EQ(control->Tag, 1) << edit;
        return control;
    }
    int Page(const char* sheet) { return PageIndexOf(sheet); }
    // The save button's write of the page at `page`, as the window makes it.
    int Save(int page, PageWrite& write) { return Save(page, write, Main().Ready()); }
    // The result is 0 when the save was taken up. The last test pins the refusals: 1 for a window
    // not ready, 2 off line, 3 while the plan is busy.
    int Save(int page, PageWrite& write, bool windowReady)
    {
        return SavePage(*Main().Pages.at(static_cast<std::size_t>(page)), windowReady, Main().ComThread(), write);
    }
    bool Run()
    {
        PlanWaiter waiter(objects->ActiveComSetup, objects->WorkerCheck);
        // A plan that ended may still hold failed requests, so both the end of the wait and the
        // absence of failures are needed for success.
        return waiter.WaitFor(&objects->OperationPlan) && !HasPlanFailures(&objects->OperationPlan);
    }
    // The registers written, in the order they went out.
    std::vector<std::uint16_t> WrittenRegisters() const
    {
        std::vector<std::uint16_t> out;
        // A request counts as a write when its first byte is 16. The next two bytes are the start
        // register, high byte first: 0x01 0x2C gives 0x012C, or 300. The size check comes first
        // because bytes 1 and 2 are read. Each request adds one entry, however many registers it
        // covers.
        for (const auto& pdu : sim->Requests())
            if (pdu.size() > 2 && pdu[0] == 16)
                out.push_back(static_cast<std::uint16_t>(pdu[1] << 8 | pdu[2]));
        return out;
    }
    std::uint16_t Address(const char* name) const
    {
        return static_cast<std::uint16_t>(objects->PmParamsDescription.GetParamByName(name)->address);
    }

    std::unique_ptr<devsim::DeviceSimulator> sim;
};

// Follows one value through the separate stages. The store is set to 1.0, unlike the typed 12.5,
// so it shows exactly when the new value arrives: not after the save, nor after the device has it,
// but at the commit.
TEST_F(PageWriteTest, EditedFieldValueReachesTheDeviceAndTheStoreOnlyAfterCommit)
{
    Type("EditF1_V100", "12,5");
    objects->PmParamsStorage.SetFloatValue("F1_V100", 1.0f);
    sim->ResetCounters();
    PageWrite write;
    ASSERT_EQ(Save(Page("PageField1"), write), 0);
    // The mark goes as soon as the save is composed, before anything has been sent by Run.
    EXPECT_EQ(Main().Sheets.Find("EditF1_V100")->Tag, 0);
    EXPECT_FLOAT_EQ(objects->PmParamsStorage.GetValue("F1_V100").AsFloat(), 1.0f);
    ASSERT_TRUE(Run());
    EXPECT_FLOAT_EQ(sim->GetFloat("F1_V100"), 12.5f);
    EXPECT_EQ(WrittenRegisters(), std::vector<std::uint16_t>{Address("F1_V100")});
    EXPECT_EQ(objects->OperationPlan.requestMask, 0);
    CommitPageWrite(write, objects->PmParamsStorage, objects->DspParamsStorage);
    EXPECT_FLOAT_EQ(objects->PmParamsStorage.GetValue("F1_V100").AsFloat(), 12.5f);
}

TEST_F(PageWriteTest, ProtectedWritesGoInsideTheAccessKeyBracket)
{
    // A page with a protected parameter among ordinary ones, found in the map.
    const TParametersDescription& map = objects->PmParamsDescription;
    std::vector<std::string> guarded, ordinary;
    const char* sheet = "PageSensor";
    // Edits sit two levels down: the page holds boxes, and the boxes hold the edits. Controls that
    // are not edits or have no bound parameter give an empty name, which is tested before the map
    // is asked. Only floats are kept, since "0,25" is typed into each and read back with GetFloat.
    for (int i = 0; i < Main().Pages[Page(sheet)]->ControlCount(); ++i) {
        TControl* box = Main().Pages[Page(sheet)]->Controls(i);
        for (int k = 0; k < box->ControlCount(); ++k) {
            auto* edit = dynamic_cast<TEdit*>(box->Controls(k));
            const std::string name = edit ? PmDataControl->GetParamNameByControl(edit) : "";
            if (name.empty() || map.GetParamByName(name)->type != PM_TYPE_FLOAT)
                continue;
            (PmDataControl->GetValueService(name)->isProtected ? guarded : ordinary).push_back(edit->Name());
        }
    }
    ASSERT_FALSE(guarded.empty());
    std::vector<std::string> edits = {guarded.front()};
    // One protected edit is enough for the bracket. The minimum keeps the range inside the vector
    // when the page has fewer than two ordinary edits.
    edits.insert(edits.end(), ordinary.begin(), ordinary.begin() + std::min<std::size_t>(2, ordinary.size()));
    for (const std::string& edit : edits)
        Type(edit.c_str(), "0,25");

    sim->ResetCounters();
    PageWrite write;
    ASSERT_EQ(Save(Page(sheet), write), 0);
    EXPECT_TRUE(write.protectedOpened);
    ASSERT_TRUE(Run());
    const std::vector<std::uint16_t> sent = WrittenRegisters();
    const CommunicationPlan& plan = objects->OperationPlan;
    ASSERT_EQ(sent.size(), static_cast<std::size_t>(plan.requestCount));
    // The key first, the closing write right after the last protected write.
    const std::uint16_t key = Address("SensorData_AccessKey");
    EXPECT_EQ(sent.front(), key);
    // The plan is sent from its last entry to its first. Entries {ordinary, key, protected, key}
    // go out as key, protected, key, ordinary, so the composer has to add them in the opposite
    // order.
    std::vector<std::uint16_t> reversed(plan.address.begin(), plan.address.begin() + plan.requestCount);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(sent, reversed);
    // The search starts at the second write, because the first is the opening key itself and would
    // match at once.
    const auto close = std::find(sent.begin() + 1, sent.end(), key);
    ASSERT_NE(close, sent.end());
    for (auto it = close + 1; it != sent.end(); ++it)
        EXPECT_FALSE(PmDataControl->GetValueService(map.GetParamByAddress(*it)->name)->isProtected);
    // The closing write has taken effect in the device, not merely been sent.
    EXPECT_FALSE(sim->AccessOpen());
    for (const std::string& edit : edits)
        EXPECT_FLOAT_EQ(sim->GetFloat(PmDataControl->GetParamNameByControl(Main().Sheets.Find(edit))), 0.25f) << edit;
}

TEST_F(PageWriteTest, RefusedTextsSendNothingAndClearOnlyTheirMark)
{
    const struct {
        const char* edit;
        const char* text;
        const char* message;
    } cases[] = {
        {"EditF1_V100", "abc", "Недопустимое значение: abc"},
        {"EditDevAddr", "70000", "70000 выходит за пределы допустимых значений: -32768..65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        Type(c.edit, c.text);
        sim->ResetCounters();
        // Starting from a reset plan makes the idle check below speak for this case alone.
        ResetPlan(&objects->OperationPlan);
        // The edit's parent is its box and the box's parent is the page, so two steps up tell
        // which page has to be saved.
        const int page = Main().Sheets.Find(c.edit)->Parent()->Parent() == Main().Pages[Page("PageRS485")]
                             ? Page("PageRS485")
                             : Page("PageField1");
        PageWrite write;
        try {
            Save(page, write);
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The exception leaves no half-built plan behind: the plan is idle, no request went out,
        // and the refused edit has lost its mark.
        EXPECT_TRUE(IsPlanIdle(&objects->OperationPlan));
        EXPECT_EQ(Main().Sheets.Find(c.edit)->Tag, 0);
        EXPECT_TRUE(sim->Requests().empty());
    }
}

TEST_F(PageWriteTest, LinkPageSetsItsMaskAndHiddenEditsKeepTheirMark)
{
    // ComposePageWrite is called directly here, so the plan is filled but not sent. It has to be
    // reset by hand between the cases, or the requests of one would be counted in the next.
    CommunicationPlan* plan = &objects->OperationPlan;
    ResetPlan(plan);
    Type("EditDevAddr", "5");
    ComposePageWrite(*Main().Pages[Page("PageRS485")], *PmDataControl, *MmDataControl, objects->Composers, plan, AccessLevel);
    EXPECT_EQ(plan->requestMask, LinkSettingsWritten);
    EXPECT_EQ(plan->requestCount, 1);
    ResetPlan(plan);

    // A marked combo box without a selection holds no value to write.
    auto* baud = Main().Sheets.As<TComboBox>("ComboBaudIndex");
    baud->SetItemIndex(-1);
    baud->Tag = 1;
    ComposePageWrite(*Main().Pages[Page("PageRS485")], *PmDataControl, *MmDataControl, objects->Composers, plan, AccessLevel);
    EXPECT_EQ(plan->requestCount, 0);
    EXPECT_EQ(baud->Tag, 0);
    ResetPlan(plan);

    TEdit* hidden = Type("EditF1_V100", "3");
    hidden->SetVisible(false);
    ComposePageWrite(*Main().Pages[Page("PageField1")], *PmDataControl, *MmDataControl, objects->Composers, plan, AccessLevel);
    EXPECT_EQ(plan->requestCount, 0);
    EXPECT_EQ(plan->requestMask, 0);
    // Unlike the combo box above, the hidden edit is passed over rather than consumed: it adds no
    // request and stays marked.
    EXPECT_EQ(hidden->Tag, 1);
    ResetPlan(plan);
}

TEST_F(PageWriteTest, MeasuringModuleValueIsWrittenThroughTheModulesCommand)
{
    Type("EditR0", "101,5");
    PageWrite write;
    ASSERT_EQ(Save(Page("PageLimits"), write), 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(write.mmNames, std::vector<std::string>{"R0"});
    // The raw words are compared, so the float 101.5 must arrive bit for bit, with no tolerance.
    EXPECT_EQ(sim->GetDspValue("R0"), tRawValue::FromFloat(101.5f).word);
}

// Each case breaks one condition while the other two hold, so each code belongs to one cause. The
// order in which SavePage checks them is not covered.
TEST_F(PageWriteTest, SaveIsRefusedBeforeTheWindowIsReadyOffLineAndWhileThePlanRuns)
{
    PageWrite write;
    EXPECT_EQ(Save(Page("PageField1"), write, false), 1);
    Main().ComThread()->SetWorkMode(WorkMode::Offline);
    EXPECT_EQ(Save(Page("PageField1"), write), 2);
    Main().ComThread()->SetWorkMode(WorkMode::Online);
    objects->OperationPlan.busy = true;
    EXPECT_EQ(Save(Page("PageField1"), write), 3);
    // The flag was set by hand with no plan running, so nothing else would clear it before the
    // teardown.
    objects->OperationPlan.busy = false;
}
} // namespace
