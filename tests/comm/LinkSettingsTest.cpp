// The link settings between the settings file, the setup form's fields and
// the active link; opening and closing the port with its journal lines.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "JournalLines.h"
#include "PtyPair.h"
#include "comm/LinkSettings.h"
#include "lib/Exception.h"
#include "lib/Journal.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/TempFolder.h"
#include "support/ScriptedDialogs.h"

namespace {

// Gives each test a settings file in a fresh folder, form fields, a link and a captured journal.
// Store writes the file, and Load takes it through the fields into the link, so a test can check
// both places.
class LinkSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink points into the fixture, so TearDown must take it away before the fixture dies.
        Journal().SetSink(&journal);
        Journal().SetLevel(2);
        ScriptedDialogs().Reset();
    }
    void TearDown() override { Journal().SetSink(nullptr); }

    void Store(const std::string& lines) { WriteBytes(ini.FileName(), "[ComPort]\r\n" + lines); }
    ComSetup Load(std::vector<std::string> ports = {"ttyUSB0", "ttyS0"})
    {
        LoadSettings(ini, fields, ports, link);
        return link.Settings();
    }

    // Members are built in this order: the folder has to exist before the file path is formed in
    // it.
    TempFolder folder;
    IniFile ini{folder / "Kantrelo.ini"};
    ComSetupFields fields;
    ComLink link;
    JournalLines journal;
};

TEST_F(LinkSettingsTest, MissingSectionGivesTheDefaults)
{
    const ComSetup setup = Load({"ttyUSB0"});
    EXPECT_EQ(setup.address, 1);
    EXPECT_EQ(setup.answerTimeout, 100);
    EXPECT_EQ(setup.portName, "/dev/ttyS0");
    // Added in its sorted place; the system's names are paths too.
    EXPECT_EQ(fields.ports.items, (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_EQ(setup.baudRate, 115200);
    // Not a key of the file but derived from the baud rate: these tests expect 1 at 14400, 28800
    // and 115200, 2 at 9600 and 16 at 1200.
    EXPECT_EQ(setup.timeUnit, 1);
    EXPECT_EQ(setup.stopBits, 0);
    EXPECT_EQ(setup.parity, 0);
    EXPECT_EQ(setup.mapMode, 0);
}

TEST_F(LinkSettingsTest, StoredValuesAreTakenAsTheFormTakesThem)
{
    // The address and the wait are at their upper limits: 65536 is refused in a later test, and
    // 247 is the highest Modbus slave address.
    Store("Address=247\r\nAnsDelay=65535\r\nComNumber=TTYUSB0\r\nBaudRate=9600\r\nStopBits=2\r\nParity=2\r\n");
    const ComSetup setup = Load();
    EXPECT_EQ(setup.address, 247);
    EXPECT_EQ(setup.answerTimeout, 65535);
    EXPECT_EQ(setup.portName, "/dev/TTYUSB0"); // another case is another entry
    EXPECT_EQ(fields.ports.items.size(), 3u);
    EXPECT_EQ(setup.baudRate, 9600);
    EXPECT_EQ(setup.timeUnit, 2);
    EXPECT_EQ(setup.stopBits, 2);
    EXPECT_EQ(setup.parity, 2);
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(LinkSettingsTest, UnusualValuesKeepWhatTheyMustKeep)
{
    Store("BaudRate=14400\r\nParity=1\r\n");
    EXPECT_EQ(Load().address, 1);
    EXPECT_EQ(link.Settings().timeUnit, 1);
    EXPECT_EQ(link.Settings().parity, 1);
    Store("BaudRate=1200\r\nComNumber=\r\n");
    const ComSetup setup = Load();
    EXPECT_EQ(setup.timeUnit, 16);
    EXPECT_EQ(setup.portName, "/dev/ttyS0"); // an empty name keeps the refilled list's first port
}

// A value the form would not take is read as its default, with one journal
// line naming all of them; the file is left for the user to save.
TEST_F(LinkSettingsTest, ValuesTheFormWouldNotTakeAreReplacedByTheirDefaults)
{
    // First the stored text, then how the journal names it; several values are joined by commas.
    // 2147483647 still fits an int and 65536 misses the limit by one, so range is tested apart
    // from parsing. StopBits=0 is refused although the default reads 0 too, so there the journal
    // line alone shows the replacement.
    const std::pair<const char*, std::string> cases[] = {
        {"AnsDelay=99999999999", "AnsDelay=99999999999"}, {"AnsDelay=2147483647", "AnsDelay=2147483647"},
        {"AnsDelay=65536", "AnsDelay=65536"},             {"AnsDelay=0", "AnsDelay=0"},
        {"AnsDelay=abc", "AnsDelay=abc"},                 {"Address=0", "Address=0"},
        {"Address=300", "Address=300"},                   {"Address=", "Address="},
        {"BaudRate=0", "BaudRate=0"},                     {"BaudRate=fast", "BaudRate=fast"},
        {"BaudRate=230400", "BaudRate=230400"},           {"StopBits=0", "StopBits=0"},
        {"Parity=7", "Parity=7"},                         {"Parity=-1", "Parity=-1"},
        {"Address=0\r\nAnsDelay=2147483647\r\nParity=3", "Address=0, AnsDelay=2147483647, Parity=3"},
    };
    for (const auto& [stored, named] : cases) {
        SCOPED_TRACE(stored);
        Store(std::string(stored) + "\r\n");
        const std::string bytes = ReadBytes(ini.FileName());
        // The journal outlives a round of the loop, so without this the count of one line would
        // fail from the second case on.
        journal.lines.clear();
        ComSetup setup;
        ASSERT_NO_THROW(setup = Load());
        EXPECT_EQ(setup.address, 1);
        EXPECT_EQ(setup.answerTimeout, 100);
        EXPECT_EQ(setup.baudRate, 115200);
        EXPECT_EQ(setup.stopBits, 0);
        EXPECT_EQ(setup.parity, 0);
        ASSERT_EQ(journal.lines.size(), 1u);
        EXPECT_NE(journal.lines[0].find("Настройки связи вне допустимых пределов заменены значениями по умолчанию: " +
                                        named),
                  std::string::npos)
            << journal.lines[0];
        EXPECT_EQ(ReadBytes(ini.FileName()), bytes);
    }
}

// Fields are applied in order, address, then baud rate with its unit, then answer wait, and an
// exception leaves the earlier ones in force. The first apply fails at the rate and the second,
// with a good rate selected, at the wait.
TEST_F(LinkSettingsTest, AFieldThatIsNoNumberStopsTheApplyThere)
{
    Load();
    const ComSetup before = link.Settings();
    fields.address = "5";
    fields.baudRates.items.push_back("fast");
    fields.baudRates.selected = static_cast<int>(fields.baudRates.items.size()) - 1;
    EXPECT_THROW(ApplySettings(fields, link), Exception);
    EXPECT_EQ(link.Settings().address, 5); // applied before the bad field
    EXPECT_EQ(link.Settings().baudRate, before.baudRate);
    EXPECT_EQ(link.Settings().answerTimeout, before.answerTimeout);
    fields.answerTimeout = "1 s";
    fields.baudRates.selected = 3;
    try {
        ApplySettings(fields, link);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "'1 s' is not a valid integer value");
    }
    EXPECT_EQ(link.Settings().baudRate, 9600);
    EXPECT_EQ(link.Settings().timeUnit, 2) << "the unit always goes with its rate";
    EXPECT_EQ(link.Settings().answerTimeout, before.answerTimeout);
}

TEST_F(LinkSettingsTest, SaveWritesTheFiveKeysButNeverStopBits)
{
    Store("StopBits=2\r\n");
    Load();
    fields.address = "12";
    fields.parity = 1;
    SaveSettings(ini, fields);
    // StopBits comes first because the stored file already had it; the saved keys are added behind
    // it in the order they are written.
    EXPECT_EQ(ini.ReadSection("ComPort"),
              (std::vector<std::string>{"StopBits", "Address", "ComNumber", "BaudRate", "Parity", "AnsDelay"}));
    EXPECT_EQ(ini.ReadString("ComPort", "Address", ""), "12");
    // The fallback -5 is no value in use here, so a missing key cannot pass for a stored one.
    EXPECT_EQ(ini.ReadInteger("ComPort", "Parity", -5), 1);
    EXPECT_EQ(ini.ReadInteger("ComPort", "StopBits", -5), 2);
}

TEST_F(LinkSettingsTest, ShowSettingsPutsARecordBack)
{
    Load();
    ComSetup setup = link.Settings();
    setup.address = 9;
    setup.portName = "/dev/ttyUSB0";
    setup.baudRate = 28800;
    setup.stopBits = 2;
    setup.parity = 2;
    setup.mapMode = 1;
    ShowSettings(fields, &setup);
    // With a null record the fields must stay as the call before left them, or the comparison at
    // the end fails.
    ShowSettings(fields, nullptr);
    ApplySettings(fields, link);
    // The unit follows the rate on applying, and 28800 gives 1.
    setup.timeUnit = 1;
    EXPECT_EQ(link.Settings(), setup);
}

TEST_F(LinkSettingsTest, OpeningAndClosingAreJournalledAndFailuresExplained)
{
    PtyPair pty;
    Load();
    ClosePort(link);
    EXPECT_TRUE(journal.lines.empty()); // nothing was open

    // The pty's path is not among the ports loaded, so it is appended and selected by its index.
    fields.ports.items.push_back(pty.SlavePath());
    fields.ports.selected = static_cast<int>(fields.ports.items.size()) - 1;
    ASSERT_TRUE(OpenPort(fields, link));
    ASSERT_EQ(journal.lines.size(), 1u);
    EXPECT_NE(journal.lines[0].find("[inf] Открыт порт " + pty.SlavePath()), std::string::npos);
    ClosePort(link);
    ASSERT_EQ(journal.lines.size(), 2u);
    EXPECT_NE(journal.lines[1].find("Закрыт порт "), std::string::npos);

    SelectComboText(fields.ports, "ttyNoSuchAdapter7");
    EXPECT_FALSE(OpenPort(fields, link));
    EXPECT_FALSE(link.IsOpen());
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Не удается открыть порт ttyNoSuchAdapter7\nУстройство не найдено.");
    // The failure is told by the dialog alone: the journal keeps its two lines from the opening
    // and closing before.
    EXPECT_EQ(journal.lines.size(), 2u);
}

// The window reads the answer wait at every poll tick, while a cycle on a
// line that never falls quiet may hold the link for several waits: the read
// must not wait for it (the window froze for each such tick, and greyed the
// values late by as much).
TEST_F(LinkSettingsTest, TheSettingsAreReadWhileATransactionHoldsTheLink)
{
    ComSetup setup;
    setup.answerTimeout = 480;
    link.SetSettings(setup);
    // held tells that the worker has the session, release lets it go; without the wait on held the
    // read might run before the link is taken.
    std::promise<void> held, release;
    std::thread worker([&] {
        const ComLink::Session session = link.Acquire();
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    // Read on another thread, so that a read that blocks ends in a failed check rather than a hung
    // test.
    auto read = std::async(std::launch::async, [&] { return link.Settings().answerTimeout; });
    const bool readWhileHeld = read.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Release before checking: the worker's join, and a read that did block, can finish only after
    // this.
    release.set_value();
    worker.join();
    EXPECT_TRUE(readWhileHeld) << "the settings waited for the transaction";
    EXPECT_EQ(read.get(), 480u);
}

} // namespace
