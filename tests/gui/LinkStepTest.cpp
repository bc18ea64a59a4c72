// The link-settings step of the real window against the simulator: a save of
// the RS-485 page that changes the device's link moves the program's link
// settings with it, or, when the device took only part of it, keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "window/PageIndexTable.h"
#include "app/SetupComForm.h"
#include "comm/WaitFor.h"
#include "gui/OnlineFixture.h"
#include "platform/IniFile.h"
#include "platform/vcl/ComboBox.h"
#include "platform/vcl/Edit.h"

namespace {

class LinkStep : public OnlineTest {
protected:
    void SetUp() override
    {
        devsim::SimulatorOptions options;
        options.liveValues = false;
        StartDevice(options);
        Start();
        Connect();
        const int page = PageIndexOf("PageRS485");
        ClickPage(page);
        ASSERT_TRUE(SpinUntil([&] { return ActivePage() == page && !Main().TimerOp->Enabled(); }));
    }

    std::string Settings()
    {
        std::ifstream in(folder / "Kantrelo.ini", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string ComPort(const char* key) { return IniFile(folder / "Kantrelo.ini").ReadString("ComPort", key, ""); }
    int Count(const std::string& text)
    {
        const auto lines = Journal();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    void ChooseBaud(const std::string& rate)
    {
        auto* combo = Main().Sheets.As<TComboBox>("ComboBaudIndex");
        const auto items = combo->Items();
        const auto it = std::find_if(items.begin(), items.end(), [&](const std::string& item) {
            return item.size() >= rate.size() && item.compare(item.size() - rate.size(), rate.size(), rate) == 0;
        });
        ASSERT_NE(it, items.end());
        combo->SetItemIndex(static_cast<int>(it - items.begin()));
        combo->Tag = 1; // as the user's choice marks it
        Main().SetSaveButtonsEnabled(true, false);
    }
    // No poll request may take the fault meant for the page write.
    void QuietPolling()
    {
        quiet = Main().RunState().HoldPoll();
        ASSERT_TRUE(SpinUntil([&] { return IsPlanIdle(&objects->PollPlan); }));
    }
    PollHold quiet; // the test's own hold on the poll
};

TEST_F(LinkStep, ANewAddressIsStoredAndTheProgramReconnectsThere)
{
    Main().Sheets.As<TEdit>("EditDevAddr")->SetText("5");
    const int connectedBefore = Count("Расходомер подключен");
    Main().ButtonSave->Click();
    ASSERT_TRUE(SpinUntil([&] { return ComPort("Address") == "5"; }));
    ASSERT_TRUE(SpinUntil([&] {
        return Count("Расходомер подключен") > connectedBefore && Mode() == WorkMode::Online &&
               Main().StatusBar1->PanelText(1) == "Расходомер подключен";
    }));
    EXPECT_EQ(sim->Link().address, 5);
    EXPECT_EQ(objects->ActiveComSetup.Settings().address, 5);
    EXPECT_EQ(FormSetupCom->EditAddress->Text(), "5");
    EXPECT_EQ(ComPort("BaudRate"), "115200");
    EXPECT_TRUE(Journalled("Закрыт порт " + sim->SlavePath()));
    // The device answers at its new address: the page is read again there.
    ASSERT_TRUE(SpinUntil([&] { return Caption("LabelDevAddr") == "5"; }));
}

TEST_F(LinkStep, AFailedBaudWriteShowsBox148AndKeepsComPort)
{
    const std::string before = Settings();
    Main().Sheets.As<TEdit>("EditDevAddr")->SetText("5");
    ChooseBaud("9600");
    QuietPolling();
    Shown();
    sim->InjectFault(devsim::Fault::Exception(4));
    Main().ButtonSave->Click();
    std::vector<ScriptedDialogService::Shown> boxes;
    ASSERT_TRUE(SpinUntil([&] {
        for (auto& box : Shown())
            boxes.push_back(box);
        return !boxes.empty();
    }));
    EXPECT_EQ(boxes[0].text.rfind("Ошибка при записи параметров связи в расходомер.", 0), 0u);
    EXPECT_EQ(Settings(), before);
    // The program's link is the file's again, also the port's speed.
    EXPECT_EQ(objects->ActiveComSetup.Settings().address, 1);
    EXPECT_EQ(objects->ActiveComSetup.Settings().baudRate, 115200);
    EXPECT_EQ(sim->Link().address, 5); // the device took the address
    EXPECT_EQ(sim->Link().baudRate, 115200); // and refused the speed
}

// The port's name stops leading to the device between the write of the new
// parity and the reopen with it (the page's last write goes first): the rate
// written behind it goes nowhere.
TEST_F(LinkStep, APortThatDoesNotOpenAgainLeavesTheDevicesLinkInComPortAndTheProgramOffLine)
{
    const std::string gone = (folder / "gone").string();
    ChooseBaud("9600");
    auto* parity = Main().Sheets.As<TComboBox>("ComboParity");
    parity->SetItemIndex(2);
    parity->Tag = 1;
    QuietPolling();
    ComSetup moved = objects->ActiveComSetup.Settings();
    moved.portName = gone;
    objects->ActiveComSetup.SetSettings(moved);
    IniFile(folder / "Kantrelo.ini").WriteString("ComPort", "ComNumber", gone);
    Shown();
    Main().ButtonSave->Click();
    std::vector<ScriptedDialogService::Shown> boxes;
    ASSERT_TRUE(SpinUntil([&] {
        for (auto& box : Shown())
            boxes.push_back(box);
        return !boxes.empty() && Mode() == WorkMode::Offline;
    }));
    // Going on line again at the device's link fails the same way, and says why.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Не удается открыть порт " + gone + "\nУстройство не найдено.");
    EXPECT_TRUE(Journalled("Не удается открыть порт " + gone + ": Устройство не найдено."));
    EXPECT_EQ(sim->Link().parity, 2);
    EXPECT_EQ(sim->Link().baudRate, 115200); // the rate's write never reached it
    EXPECT_EQ(ComPort("Parity"), "2");
    EXPECT_EQ(ComPort("BaudRate"), "115200");
    EXPECT_EQ(ComPort("Address"), "1");
    EXPECT_EQ(FormSetupCom->Fields().parity, 2);
}

} // namespace
