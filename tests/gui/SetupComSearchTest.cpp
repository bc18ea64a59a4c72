#include <gtest/gtest.h>

#include "DeviceSimulator.h"
#include "PseudoTerminal.h"
#include "comm/PortSearch.h"
#include "app/SetupComForm.h"
#include "gui/MainWindowFixture.h"
#include "lib/Exception.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <algorithm>
#include <filesystem>

namespace {
const std::vector<int> kRates = {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200};

ComSetup Link(std::uint8_t address, int baud, int parity)
{
    ComSetup link;
    link.address = address;
    link.baudRate = baud;
    link.parity = parity;
    return link;
}

TEST(LinkAnswer, FitsTheLinkOrThePlausibleAnswerOnTheStandardLink)
{
    struct Case {
        ComSetup link;
        std::uint16_t address, baudIndex, parity;
        bool expected;
    };
    const Case cases[] = {
        {Link(1, 115200, 0), 5, 3, 2, true},   // standard link: any plausible answer
        {Link(1, 115200, 0), 248, 3, 2, false}, // no such slave address
        {Link(1, 115200, 0), 5, 10, 2, false},  // baud index past the list
        {Link(1, 115200, 0), 5, 3, 3, false},   // no such parity
        {Link(7, 9600, 2), 7, 3, 2, true},      // equal to the link
        {Link(7, 9600, 2), 7, 3, 0, false},     // parity differs
        {Link(7, 9600, 2), 8, 3, 2, false},     // address differs
        {Link(7, 9600, 2), 7, 9, 2, false},     // speed differs
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsExpectedLinkAnswer(c.link, c.address, c.baudIndex, c.parity, kRates), c.expected)
            << int(c.link.address) << " " << c.address << " " << c.baudIndex << " " << c.parity;
}

TEST(LinkAnswer, TryBothMapsLeavesTheBoxOnTheMapThatAnswered)
{
    std::vector<bool> asked;
    bool mmi = false;
    EXPECT_TRUE(TryBothMaps(mmi, [&](bool m) { asked.push_back(m); return m; }));
    EXPECT_TRUE(mmi);
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    mmi = false;
    EXPECT_FALSE(TryBothMaps(mmi, [](bool) { return false; }));
    EXPECT_FALSE(mmi);
}

// The setup form against the simulator on a pseudo-terminal linked in the
// program folder, as the run command sets it up.
class SetupComSearch : public MainWindowTest {
protected:
    void StartDevice(std::uint8_t address)
    {
        devsim::SimulatorOptions options;
        options.set = 1;
        options.dspSet = 1;
        options.address = address;
        sim = std::make_unique<devsim::DeviceSimulator>(options);
        sim->Start(folder / "ttySim");
    }
    void TearDown() override
    {
        Stop();
        if (sim)
            sim->Stop();
    }
    // The settings point at the simulator. The silent addresses each cost the
    // answer time-out twice (the wait, then the quiet after it), but the one
    // that answers must not be missed on a loaded machine.
    void StartProgram(const std::string& address)
    {
        WriteSettings("[ComPort]\r\nComNumber=" + (folder / "ttySim").string() + "\r\nAddress=" + address +
                      "\r\nAnsDelay=500\r\n");
        Start();
        FormSetupCom->ListSystemPorts = [] { return std::vector<std::string>{}; };
    }
    bool SearchRuns(TButton* button) { return button->Caption() != "Поиск"; }
    // Runs the port search to its end and expects it to offer `port`.
    void SearchPortsAndExpectTheOffer(const std::string& port)
    {
        FormSetupCom->ButtonSearchPort->Click();
        ASSERT_TRUE(SpinUntil([&] { return !SearchRuns(FormSetupCom->ButtonSearchPort); }, 30000));
        const auto shown = Shown();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, "Устройство с адресом 3 обнаружено на порту " + port + ".\nИспользовать данный порт?");
    }

    std::unique_ptr<devsim::DeviceSimulator> sim;
};

TEST_F(SetupComSearch, AddressSearchFindsTheSimulatorAtANonDefaultAddress)
{
    StartDevice(6);
    StartProgram("1");
    FormSetupCom->ButtonSearch->Click();
    ASSERT_TRUE(SpinUntil([&] { return !SearchRuns(FormSetupCom->ButtonSearch); }, 60000));

    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Устройство с адресом 6 обнаружено на порту " + (folder / "ttySim").string() +
                                 ".\nИспользовать данный адрес?");
    EXPECT_EQ(shown[0].caption, "Сервисная программа ВАРДЕКС-Таврин");
    EXPECT_EQ(FormSetupCom->EditAddress->Text(), "6");
    EXPECT_EQ(objects->ActiveComSetup.Settings().address, 6);
    EXPECT_FALSE(objects->ActiveComSetup.IsOpen());
    EXPECT_FALSE(FormSetupCom->IsMMChk->Checked()); // found in the device's own map
}

TEST_F(SetupComSearch, LinkCheckReportsFoundAndNotFound)
{
    StartDevice(1);
    StartProgram("1");
    FormSetupCom->ButtonInit->Click();
    auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Устройство с адресом 1 обнаружено на порту " + (folder / "ttySim").string());
    EXPECT_FALSE(objects->ActiveComSetup.IsOpen());

    FormSetupCom->EditAddress->SetText("2");
    FormSetupCom->ButtonInit->Click();
    shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Устройство с адресом 2 НЕ обнаружено на порту " + (folder / "ttySim").string());
    // Both maps were tried, and each failure journalled.
    int failures = 0;
    for (const std::string& line : Main().ListBoxLog->Items())
        failures += line.find("[err] Устройство с адресом 2 НЕ обнаружено") != std::string::npos;
    EXPECT_EQ(failures, 2);
    EXPECT_FALSE(FormSetupCom->IsMMChk->Checked());
}

TEST_F(SetupComSearch, PortSearchPassesOverWhatItCannotOpenAndFindsTheDevice)
{
    StartDevice(3);
    devsim::PseudoTerminal silent; // a port on which nothing answers
    StartProgram("3");
    const std::string simPort = (folder / "ttySim").string();
    FormSetupCom->ListSystemPorts = [&] {
        return std::vector<std::string>{silent.SlavePath(), simPort, (folder / "Kantrelo.ini").string()};
    };
    FormSetupCom->FillPortList();
    SearchPortsAndExpectTheOffer(simPort);
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Text(), simPort);
    EXPECT_FALSE(objects->ActiveComSetup.IsOpen());
}

// The configured port is searched though no system list names it: a
// pseudo-terminal given by path, as the simulator's link here.
TEST_F(SetupComSearch, PortSearchTriesTheConfiguredPort)
{
    StartDevice(3);
    StartProgram("3");
    const std::string simPort = (folder / "ttySim").string();
    FormSetupCom->FormShow(nullptr);
    ASSERT_EQ(FormSetupCom->ComboBoxManual->Items(), (std::vector<std::string>{simPort}));
    SearchPortsAndExpectTheOffer(simPort);
    EXPECT_FALSE(objects->ActiveComSetup.IsOpen());
}

// A port is named by its path: a pseudo-terminal typed into the list is
// taken, kept in the list, and the program goes on line through it.
TEST_F(SetupComSearch, ATypedPseudoTerminalIsTakenAndConnects)
{
    StartDevice(1);
    WriteSettings("[ComPort]\r\nComNumber=/dev/ttyNoSuchAdapter9\r\nAnsDelay=1000\r\n");
    Start();
    FormSetupCom->ListSystemPorts = [] { return std::vector<std::string>{}; };
    FormSetupCom->FormShow(nullptr);
    const std::string pty = std::filesystem::canonical(folder / "ttySim").string();
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u);
    FormSetupCom->ComboBoxManual->setEditText(QString::fromStdString(pty));
    FormSetupCom->ButtonSave->Click();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(objects->ActiveComSetup.Settings().portName, pty);
    EXPECT_EQ(IniFile(folder / "Kantrelo.ini").ReadString("ComPort", "ComNumber", ""), pty);
    FormSetupCom->FormShow(nullptr);
    std::vector<std::string> listed = {"/dev/ttyNoSuchAdapter9", pty};
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Items(), listed);
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Text(), pty);

    Main().MenuOnline->Click();
    EXPECT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }, 30000));
}

// What is no serial device is refused when the form is saved or applied, with
// the reason, and nothing is saved or applied.
TEST_F(SetupComSearch, APathThatIsNoSerialDeviceIsRefused)
{
    StartProgram("1");
    const std::string bytes = ReadBytes(folder / "Kantrelo.ini");
    const std::string configured = objects->ActiveComSetup.Settings().portName;
    const std::pair<std::string, std::string> cases[] = {
        {(folder / "Kantrelo.ini").string(), "Имя порта должно указывать на устройство в каталоге /dev."},
        {(folder / "nothing").string(), "Устройство не найдено."},
        {"/dev/null", "Это устройство не является последовательным портом."},
    };
    for (const auto& [path, reason] : cases) {
        for (TButton* button : {FormSetupCom->ButtonSave, FormSetupCom->Button3}) {
            SCOPED_TRACE(path + " " + button->Name());
            FormSetupCom->ComboBoxManual->setEditText(QString::fromStdString(path));
            FormSetupCom->EditAddress->SetText("9");
            button->Click();
            const auto shown = Shown();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, "Этот порт нельзя выбрать: " + path + "\n" + reason);
            EXPECT_EQ(ReadBytes(folder / "Kantrelo.ini"), bytes);
            EXPECT_EQ(objects->ActiveComSetup.Settings().portName, configured);
            EXPECT_EQ(objects->ActiveComSetup.Settings().address, 1);
        }
    }
}

// Choosing another port drops none: the configured one, the system's and the
// ones typed this run stay listed, and the port search still tries them.
TEST_F(SetupComSearch, ChoosingAnotherPortKeepsEveryEntry)
{
    StartDevice(3);
    devsim::PseudoTerminal other, typed;
    StartProgram("3");
    const std::string simPort = (folder / "ttySim").string();
    FormSetupCom->ListSystemPorts = [&] { return std::vector<std::string>{other.SlavePath()}; };
    FormSetupCom->FormShow(nullptr);
    std::vector<std::string> listed = {other.SlavePath(), simPort};
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(FormSetupCom->ComboBoxManual->Items(), listed);

    FormSetupCom->SelectComboText(FormSetupCom->ComboBoxManual, other.SlavePath());
    FormSetupCom->Button3->Click();
    ASSERT_EQ(objects->ActiveComSetup.Settings().portName, other.SlavePath());
    FormSetupCom->FormShow(nullptr);
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Items(), listed);
    FormSetupCom->ComboBoxManual->setEditText(QString::fromStdString(typed.SlavePath()));
    FormSetupCom->Button3->Click();
    FormSetupCom->FormShow(nullptr);
    listed.push_back(typed.SlavePath());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Items(), listed);
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Text(), typed.SlavePath());
    SearchPortsAndExpectTheOffer(simPort);
}

// Tab goes through the fields in the order they stand on screen, the parity
// choice before the buttons below it, also after a language switch.
TEST_F(SetupComSearch, TabFollowsTheFieldsOnScreen)
{
    CopyLanguageModule();
    StartProgram("1");
    const std::vector<std::string> expected = {"EditAddress", "ButtonSearch", "ComboBoxManual", "ButtonSearchPort",
                                               "ComboBaudRate", "EditAnsDelay", "RadioGroupParity", "ButtonInit",
                                               "ButtonSave", "Button3"};
    const auto tabOrder = [&] {
        // Each Tab stop, as the named field it belongs to (a radio button to
        // its group, the combo's line edit to the combo).
        std::vector<std::string> order;
        QWidget* w = FormSetupCom->EditAddress;
        do {
            const bool stop = (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(FormSetupCom) && w->isEnabled();
            QWidget* named = w;
            while (named && named != FormSetupCom &&
                   std::find(expected.begin(), expected.end(), named->objectName().toStdString()) == expected.end())
                named = named->parentWidget();
            if (stop && named && named != FormSetupCom &&
                (order.empty() || order.back() != named->objectName().toStdString()))
                order.push_back(named->objectName().toStdString());
            w = w->nextInFocusChain();
        } while (w != FormSetupCom->EditAddress);
        return order;
    };
    FormSetupCom->show();
    EXPECT_EQ(tabOrder(), expected);
    Main().MenuEnglish->Click();
    QApplication::processEvents(); // the new radio buttons are shown
    EXPECT_EQ(tabOrder(), expected);
    FormSetupCom->hide();
}

TEST_F(SetupComSearch, ClosingTheWindowEndsARunningSearchAndClosesThePort)
{
    StartDevice(200);
    StartProgram("1");
    FormSetupCom->Show();
    FormSetupCom->ButtonSearch->Click();
    ASSERT_TRUE(SearchRuns(FormSetupCom->ButtonSearch));
    ASSERT_TRUE(objects->ActiveComSetup.IsOpen());
    FormSetupCom->Hide();
    EXPECT_FALSE(SearchRuns(FormSetupCom->ButtonSearch));
    EXPECT_FALSE(FormSetupCom->TimerSearch->Enabled());
    EXPECT_FALSE(objects->ActiveComSetup.IsOpen());
}

TEST_F(SetupComSearch, SaveWritesTheFormAndNeverTheStopBits)
{
    StartProgram("1");
    FormSetupCom->EditAddress->SetText("12");
    FormSetupCom->ComboBaudRate->SetItemIndex(3);
    FormSetupCom->RadioGroupParity->SetItemIndex(1);
    FormSetupCom->ButtonSave->Click();
    IniFile ini(folder / "Kantrelo.ini");
    EXPECT_EQ(ini.ReadString("ComPort", "Address", ""), "12");
    EXPECT_EQ(ini.ReadString("ComPort", "BaudRate", ""), "9600");
    EXPECT_EQ(ini.ReadString("ComPort", "Parity", ""), "1");
    EXPECT_FALSE(ini.ValueExists("ComPort", "StopBits"));
    const ComSetup link = objects->ActiveComSetup.Settings();
    EXPECT_EQ(link.address, 12);
    EXPECT_EQ(link.baudRate, 9600);
    EXPECT_EQ(link.timeUnit, 2);
    EXPECT_EQ(link.parity, 1);
}

TEST_F(SetupComSearch, APortNameDifferingOnlyInCaseIsAddedBesideTheSystemOne)
{
    StartProgram("1");
    FormSetupCom->ListSystemPorts = [] { return std::vector<std::string>{"ttyUSB0", "ttyS0"}; };
    FormSetupCom->FillPortList();
    FormSetupCom->SelectComboText(FormSetupCom->ComboBoxManual, "/dev/TTYUSB0");
    // The configured port (the simulator's link) stays listed too.
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Items(),
              (std::vector<std::string>{"/dev/TTYUSB0", "/dev/ttyS0", "/dev/ttyUSB0", (folder / "ttySim").string()}));
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Text(), "/dev/TTYUSB0");
    EXPECT_FALSE(FormSetupCom->IsSystemPort(0));
    EXPECT_TRUE(FormSetupCom->IsSystemPort(1));
}

// The form holds no rules of its own: without a [ComPort] section it shows
// and applies the defaults the link settings give.
TEST_F(SetupComSearch, TheFormTakesTheDefaultsOfTheLinkSettings)
{
    StartProgram("1");
    WriteSettings("");
    FormSetupCom->ListSystemPorts = [] { return std::vector<std::string>{"ttyUSB0"}; };
    FormSetupCom->LoadSettings();
    FormSetupCom->FormShow(nullptr); // opening the form lists the ports, the one configured before too
    EXPECT_EQ(FormSetupCom->ComboBoxManual->Items(),
              (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0", (folder / "ttySim").string()}));
    EXPECT_FALSE(FormSetupCom->IsSystemPort(0));
    EXPECT_TRUE(FormSetupCom->IsSystemPort(1));
    const ComSetup link = objects->ActiveComSetup.Settings();
    EXPECT_EQ(link.portName, "/dev/ttyS0");
    EXPECT_EQ(link.address, 1);
    EXPECT_EQ(link.baudRate, 115200);
    EXPECT_EQ(link.answerTimeout, 100);
    EXPECT_EQ(link.stopBits, 0);
    EXPECT_EQ(link.parity, 0);
    EXPECT_EQ(FormSetupCom->EditAnsDelay->Text(), "100");
}

TEST_F(SetupComSearch, ABaudRateThatIsNoNumberStopsTheApplyAtThatField)
{
    StartProgram("1");
    FormSetupCom->EditAddress->SetText("abc");
    FormSetupCom->ComboBaudRate->setEditable(true);
    FormSetupCom->ComboBaudRate->setEditText("fast");
    EXPECT_THROW(FormSetupCom->ApplySettings(), Exception);
    EXPECT_EQ(objects->ActiveComSetup.Settings().address, 1); // applied before the bad field
}
} // namespace
