#pragma once
// The real main window, offscreen, going on line to the flowmeter simulator
// on a pseudo-terminal through the link settings of its settings file.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "DeviceSimulator.h"
#include "comm/ProgramObjects.h"
#include "comm/ThreadCom.h"
#include "gui/MainWindowFixture.h"
#include "support/SimulatorLink.h"

class OnlineTest : public MainWindowTest {
protected:
    ~OnlineTest() override
    {
        Stop();
        if (sim)
            sim->Stop();
    }

    // The simulator serves set 10 with DSP set 7 at address 1, 115200 baud.
    void StartDevice(const devsim::SimulatorOptions& options = {})
    {
        sim = std::make_unique<devsim::DeviceSimulator>(options);
        sim->Start();
        WriteSettings("[ComPort]\r\nAddress=1\r\nComNumber=" + sim->SlavePath() +
                      "\r\nBaudRate=115200\r\nParity=0\r\nStopBits=1\r\nAnsDelay=" +
                      std::to_string(answerTimeoutMs) + "\r\n" + extraSettings);
    }

    // The window shown, "Онлайн" chosen, and the first poll cycle handled.
    void Connect()
    {
        Main().MenuOnline->Click();
        // Identification, the window's set-up for the firmware and a first
        // answered cycle: in a sanitized build on a loaded machine this alone
        // can come near the usual limit.
        ASSERT_TRUE(SpinUntil([&] { return Main().StatusBar1->PanelText(1) == "Расходомер подключен"; }, 120000))
            << ::testing::PrintToString(Journal());
    }

    WorkMode Mode() { return Main().ComThread()->GetWorkMode(); }

    std::vector<std::string> Journal() { return Main().ListBoxLog->Items(); }
    // The position of the first journal line holding `text`; -1 when none.
    int JournalIndex(const std::string& text)
    {
        const auto lines = Journal();
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }
    bool Journalled(const std::string& text) { return JournalIndex(text) >= 0; }

    // Closing on line journals the port, text 5, then the shutdown line.
    void ExpectClosingJournalOrder()
    {
        const int port = JournalIndex("Закрыт порт " + sim->SlavePath());
        const int offline = JournalIndex("Расходомер/файл отключен");
        const int shutdown = JournalIndex("Завершение программы");
        ASSERT_GE(port, 0);
        EXPECT_LT(port, offline);
        EXPECT_LT(offline, shutdown);
    }

    // Selects the first tree node of `page` and clicks it.
    void ClickPage(int page)
    {
        TTreeView* tree = Main().TreeView1;
        for (int i = 0; i < tree->Count(); ++i)
            if (tree->Item(i)->Data == page) {
                tree->SetSelected(tree->Item(i));
                Main().TreeView1Click(tree);
                return;
            }
        FAIL() << "no tree node for page " << page;
    }
    int ActivePage() { return Main().PageControl1->ActivePageIndex(); }
    std::string Caption(const char* label) { return Main().Sheets.As<TLabel>(label)->Caption(); }

    // Spins until `done` while the run state's clock runs a second ahead at
    // each look: a fault of the poll is told over only once it stayed away a minute.
    bool SpinWhileTimeFlies(const std::function<bool()>& done)
    {
        Main().RunState().SetClock([this] { return std::chrono::steady_clock::now() + ahead_; });
        return SpinUntil(
            [&] {
                ahead_ += std::chrono::seconds{1};
                return done();
            },
            60000);
    }

    std::string extraSettings;
    // Generous unless the test is about a device that does not answer.
    int answerTimeoutMs = kTestAnswerTimeoutMs;
    std::unique_ptr<devsim::DeviceSimulator> sim;

private:
    std::chrono::seconds ahead_{0};
};
