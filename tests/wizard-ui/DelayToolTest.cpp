// The delay-on-amplitude tool against the simulator: a two-stage run and its
// files, the set point and the protected access afterwards, plans refused
// before any write, stopping and closing during a run, and the failures a
// run tells of.
#include "ToolHostFixture.h"
#include "WizardChecksFixture.h"

#include "comm/ModbusCommunicatorDecorator.h"
#include "lib/TableFileText.h"
#include "platform/AtomicFile.h"
#include "platform/vcl/FileDialogs.h"
#include "wizard-ui/DelayOnAmpDependenceGetterFrm.h"
#include "wizard-ui/DelayToolLauncher.h"

namespace {
// Drives the delay tool through its launcher against a simulated device, with a plan file as input
// and a summary and a log file as output. The run takes place inside the click on Button1, so the
// tests act during it from the clock's sleep hook, where they read labels, press stop, close the
// window or inject a fault. The launcher's own work surrounds the window: it opens the protected
// access before showing it, and afterwards puts the set point back and closes the access. Checks
// of that work therefore stand after Open() has returned.
const std::string kTwoStages = "[config]\r\nstage_getting_time_s=1\r\npoll_period_ms=300\r\nchange_time_ms=3000\r\n"
                               "stages_count=2\r\ncontrol_params_type=mm\r\n"
                               "[stage1]\r\nAmplitudeSetPoint=0,05\r\n[stage2]\r\nAmplitudeSetPoint=0,1\r\n"
                               "[poll_params_pm]\r\n1=Delay\r\n";

// The real communicator, but the set point's read or write can be refused.
class SetPointHook : public ModbusCommunicatorDecorator {
public:
    using ModbusCommunicatorDecorator::ModbusCommunicatorDecorator;
    // A refused read returns false without any request to the device; other parameters go on to
    // the wrapped communicator.
    bool ReadParam(tDeviceModule module, std::string name, TParametersStorage* store) override
    {
        return !(failRead && name == "AmplitudeSetPoint") && ModbusCommunicatorDecorator::ReadParam(module, name, store);
    }
    bool WriteParam(tDeviceModule module, std::string name, TParametersStorage* store) override
    {
        return !(failWrite && name == "AmplitudeSetPoint") &&
               ModbusCommunicatorDecorator::WriteParam(module, name, store);
    }
    // The flags are looked at on each call, so a test can let the opening succeed and make a later
    // write fail.
    bool failRead = false, failWrite = false;
};

// Text after the last line feed is dropped, and a file that cannot be read gives an empty list, so
// the tests check the size before they index.
std::vector<std::string> FileLines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    const std::string text = ReadTableFileText(file).value_or("");
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}
} // namespace

class DelayToolTest : public ToolHostFixture {
protected:
    void SetUp() override
    {
        // The host gets the hooked clock so that a test can run code at the tool's sleeps.
        StartHost(&hookedClock);
        host.accessLevel = 1;
        // The path is read when the dialog is asked for, so a test may change saveAs after SetUp.
        // The requests are kept, and an empty list proves that no save dialog came up.
        SetFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<std::string> {
            asked.push_back(request);
            return saveAs.string();
        });
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it is taken out before the fixture goes.
        SetFileDialogRunner(nullptr);
        ToolHostFixture::TearDown();
    }
    // Binary mode keeps the CR LF pairs as written. The stream is a temporary, so the file is
    // closed by the end of the statement and ready for the tool to read.
    void WritePlan(const std::string& text) { std::ofstream(folder / kDelayPlanFileName, std::ios::binary) << text; }
    // Gives the raw 32-bit word of the float, so it is compared with
    // tRawValue::FromFloat(...).word. A missing value reads as 0.
    std::uint32_t SetPoint() const { return sim->GetDspValue("AmplitudeSetPoint").value_or(0); }

    // Opens the tool through its launcher and runs `drive` on the shown window.
    bool Open(const std::function<void(TDelayOnAmpDependenceGetterFrm&)>& drive)
    {
        // The runner stands in for the modal loop: the launcher calls it with the window, and goes
        // on to its closing work once `drive` returns. A window of another type makes the cast
        // throw.
        SetModalRunner([&](TForm& form) {
            auto& tool = dynamic_cast<TDelayOnAmpDependenceGetterFrm&>(form);
            drive(tool);
            return tool.ModalResult();
        });
        return OpenDelayOnAmpDepGetter(communicator.get(), host);
    }

    HookedClock hookedClock;
    std::filesystem::path saveAs = folder / "run.csv";
    std::vector<FileDialogRequest> asked;
};

TEST_F(DelayToolTest, TwoStagesGiveTheSummaryAndTheLogAndTheSetPointComesBack)
{
    WritePlan(kTwoStages);
    const std::uint32_t before = SetPoint();
    // The last stage sets 0,1. Were that the starting value too, the check that the set point
    // comes back would pass without any restore.
    ASSERT_NE(before, tRawValue::FromFloat(0.1f).word);
    bool accessWhileShown = false, timersWhileShown = true;
    int progressMax = 0;
    std::string counters, stopCaption;
    const bool shown = Open([&](TDelayOnAmpDependenceGetterFrm& tool) {
        accessWhileShown = sim->AccessOpen();
        timersWhileShown = opTimer.Enabled() || pollTimer.Enabled();
        counters = tool.Label5->Caption() + "/" + tool.Label6->Caption();
        // The sleep hook runs inside the click below, so this catches the caption as it stands
        // during the run.
        hookedClock.onSleep = [&](std::uint64_t) { stopCaption = tool.CloseOrCancelBtn->Caption(); };
        // Takes away messages shown while the tool was opening, so the check after the run sees
        // the run's own.
        ScriptedDialogs().TakeShown();
        tool.Button1->Click();
        // The hook refers to the window and to locals of this test, so it is removed as soon as
        // the run is over.
        hookedClock.onSleep = nullptr;
        progressMax = tool.ProgressBar1->Max();
        EXPECT_TRUE(ScriptedDialogs().TakeShown().empty());
        EXPECT_EQ(tool.Button1->Caption(), "Начать");
        EXPECT_EQ(tool.CloseOrCancelBtn->Caption(), "Закрыть");
        tool.CloseOrCancelBtn->Click();
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(accessWhileShown);
    EXPECT_FALSE(timersWhileShown);
    EXPECT_EQ(counters, "из 2/из 3");
    EXPECT_EQ(stopCaption, "Стоп");
    // A stage of 1 s with a 300 ms period has 3 whole periods, and two stages make 6 steps.
    EXPECT_EQ(progressMax, 6);

    ASSERT_EQ(asked.size(), 1u);
    // The proposed file name uses the low 16 bits of the serial number.
    const unsigned serial = sim->GetValue("SerialNumberDevice") & 0xFFFF;
    EXPECT_EQ(asked[0].fileName, ProposedSummaryName(serial, DateTime::Now()));
    EXPECT_EQ(std::filesystem::path(asked[0].initialDir), folder.Path());
    const auto summary = FileLines(folder / "run.csv");
    // A header and one line for each of the two stages.
    ASSERT_EQ(summary.size(), 3u);
    EXPECT_EQ(summary[0], "AmplitudeSetPoint;Delay Avg;Delay RMS");
    // rfind with position 0 tests for a prefix. The number has a decimal comma, which is why the
    // fields are parted by semicolons.
    EXPECT_EQ(summary[1].rfind("0,05;", 0), 0u) << summary[1];
    EXPECT_EQ(summary[2].rfind("0,1;", 0), 0u) << summary[2];
    const auto log = FileLines(folder / "run_log.csv");
    // A header and 2 * 4 rows: reads at 0, 300, 600 and 900 ms give four in a stage, one more than
    // its 3 periods.
    ASSERT_EQ(log.size(), 9u);
    EXPECT_EQ(log[0], "Время;Delay");
    // A failed read leaves its cell empty, and the semicolon would then be the last character of
    // the row.
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_NE(log[i].find(';'), log[i].size() - 1) << "every read answered: " << log[i];

    EXPECT_EQ(SetPoint(), before);
    EXPECT_FALSE(sim->AccessOpen());
    EXPECT_TRUE(opTimer.Enabled());
    EXPECT_FALSE(pollTimer.Enabled());
    EXPECT_EQ(pagesShown, 1);
}

TEST_F(DelayToolTest, FaultyPlansAreRefusedBeforeAnyWrite)
{
    const std::string head = "[config]\r\nstage_getting_time_s=1\r\nstages_count=1\r\ncontrol_params_type=mm\r\n";
    const struct {
        std::string plan;
        // The place the message must name: the key alone for [config], the section and the key for
        // a stage.
        std::string subject;
    } cases[] = {
        {head + "poll_period_ms=0\r\n[stage1]\r\nAmplitudeSetPoint=0,05\r\n", "poll_period_ms"},
        {head + "[stage1]\r\nAmplitudeSetPoint=nan\r\n", "stage1, AmplitudeSetPoint"},
        {head + "[stage1]\r\nAmplitudeSetPointX=0,05\r\n", "stage1, AmplitudeSetPointX"},
        {"[config]\r\nstages_count=1\r\n[stage1]\r\nDevAddr=5\r\n", "stage1, DevAddr"},
    };
    for (const auto& c : cases) {
        WritePlan(c.plan);
        std::vector<std::string> written;
        std::vector<ScriptedDialogService::Shown> shown;
        Open([&](TDelayOnAmpDependenceGetterFrm& tool) {
            ScriptedDialogs().TakeShown();
            // The counters are reset inside the window, after the opening has made its own
            // requests, so what is left belongs to the click.
            sim->ResetCounters();
            tool.Button1->Click();
            written = Written();
            shown = ScriptedDialogs().TakeShown();
            EXPECT_TRUE(tool.Button1->isEnabled());
        });
        EXPECT_TRUE(written.empty()) << c.subject;
        ASSERT_EQ(shown.size(), 1u) << c.subject;
        EXPECT_EQ(shown[0].text.rfind(LoadStdString(10273), 0), 0u) << shown[0].text;
        EXPECT_NE(shown[0].text.find(c.subject + ": "), std::string::npos) << shown[0].text;
        EXPECT_TRUE(asked.empty());
        EXPECT_FALSE(sim->AccessOpen());
    }
}

TEST_F(DelayToolTest, StopDuringTheSecondSettlingEndsWithoutASaveDialog)
{
    WritePlan(kTwoStages);
    const std::uint32_t before = SetPoint();
    Open([&](TDelayOnAmpDependenceGetterFrm& tool) {
        hookedClock.onSleep = [&](std::uint64_t) {
            // The device holding 0,1 shows that the second stage has begun. The run is then still
            // in the 3000 ms settling time, before that stage's first read.
            if (tool.Running() && SetPoint() == tRawValue::FromFloat(0.1f).word)
                tool.CloseOrCancelBtn->Click();
        };
        tool.Button1->Click();
        hookedClock.onSleep = nullptr;
        const auto& stages = tool.PollingData().Stages();
        ASSERT_EQ(stages.size(), 2u);
        // The finished stage keeps its four reads after a stop, while the interrupted one has
        // none.
        EXPECT_EQ(stages[0].times.size(), 4u);
        EXPECT_TRUE(stages[1].times.empty());
        EXPECT_EQ(tool.Button1->Caption(), "Начать");
        EXPECT_TRUE(tool.Button1->isEnabled());
        EXPECT_EQ(tool.CloseOrCancelBtn->Caption(), "Закрыть");
        EXPECT_TRUE(tool.CloseOrCancelBtn->isEnabled());
        // The same button that stopped the run now closes the window, as the stop alone leaves it
        // open.
        tool.CloseOrCancelBtn->Click();
    });
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(std::filesystem::exists(saveAs));
    EXPECT_EQ(SetPoint(), before);
    EXPECT_FALSE(sim->AccessOpen());
}

TEST_F(DelayToolTest, TheCloseBoxDuringARunStopsItAndClosesOnceItEnded)
{
    WritePlan(kTwoStages);
    bool visibleAfter = true;
    Open([&](TDelayOnAmpDependenceGetterFrm& tool) {
        hookedClock.onSleep = [&](std::uint64_t) {
            // Closing is asked for in the middle of the first stage, with two reads taken. The
            // window stays until the run has unwound, and is hidden by the time the click returns.
            if (tool.Running() && tool.Label4->Caption() == "2")
                tool.close();
        };
        tool.Button1->Click();
        hookedClock.onSleep = nullptr;
        visibleAfter = tool.isVisible();
        EXPECT_EQ(tool.PollingData().Stages()[0].times.size(), 2u);
    });
    EXPECT_FALSE(visibleAfter);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(sim->AccessOpen());
}

TEST_F(DelayToolTest, AFailedReadLeavesAnEmptyCellAndFailuresAreTold)
{
    WritePlan(kTwoStages);
    // The folder "absent" does not exist, so saving the files fails as well and a second message
    // is due.
    saveAs = folder / "absent" / "run.csv";
    std::vector<ScriptedDialogService::Shown> shown;
    Open([&](TDelayOnAmpDependenceGetterFrm& tool) {
        bool injected = false;
        hookedClock.onSleep = [&](std::uint64_t) {
            // This is the wait between rounds 1 and 2 of the first stage. The flag keeps further
            // sleeps in the same wait from injecting a second fault.
            if (!injected && tool.Label3->Caption() == "1" && tool.Label4->Caption() == "1") {
                sim->InjectFault(devsim::Fault::Exception(4), 1); // the read of round 2
                injected = true;
            }
        };
        ScriptedDialogs().TakeShown();
        tool.Button1->Click();
        hookedClock.onSleep = nullptr;
        shown = ScriptedDialogs().TakeShown();
        const auto& values = tool.PollingData().Stages()[0].params[0].values;
        ASSERT_EQ(values.size(), 4u);
        // The failed read keeps its place as an empty value, so values and times stay aligned, and
        // the statistics count the other three.
        EXPECT_FALSE(values[1].has_value());
        EXPECT_EQ(tool.PollingData().Stages()[0].params[0].statistics.count, 3u);
        tool.CloseOrCancelBtn->Click();
    });
    // The message about the reads comes first, with its counts of 1 and 0, and the one about the
    // file that could not be saved second.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text.rfind(LoadStdString(10282), 0), 0u) << shown[0].text;
    EXPECT_NE(shown[0].text.find(LoadStdString(10284) + " 1"), std::string::npos) << shown[0].text;
    EXPECT_NE(shown[0].text.find(LoadStdString(10283) + " 0"), std::string::npos) << shown[0].text;
    EXPECT_EQ(shown[1].text.rfind(LoadStdString(10285), 0), 0u) << shown[1].text;
    EXPECT_NE(shown[1].text.find("run.csv"), std::string::npos);
    EXPECT_FALSE(sim->AccessOpen());
}

TEST_F(DelayToolTest, AnOldBoardOrAPlanWithoutStagesIsRefusedWithItsMessage)
{
    WritePlan("[config]\r\nstages_count=0\r\n");
    TDelayOnAmpDependenceGetterFrm empty(nullptr, hookedClock);
    empty.Init(&program->PmParamsDescription, &program->DspParamsDescription, &program->FunctionsVersions,
               communicator.get());
    // The first tool has to be initialised before the plan file is replaced, or it would not have
    // the plan without stages.
    WritePlan(kTwoStages);
    TDelayOnAmpDependenceGetterFrm old(nullptr, hookedClock);
    // A copy is changed, so the program's own versions stay as they are.
    tFunctionsVersions oldBoard = program->FunctionsVersions;
    oldBoard.mmBoardId = 6130;
    old.Init(&program->PmParamsDescription, &program->DspParamsDescription, &oldBoard, communicator.get());
    sim->ResetCounters();
    for (auto [tool, text] : {std::pair{&empty, "Нет ни одной точки для съема данных!"},
                              std::pair{&old, "Обнаруженная плата ИМ не поддерживается!"}}) {
        ScriptedDialogs().TakeShown();
        tool->Button1->Click();
        const auto shown = ScriptedDialogs().TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, text);
    }
    // Both refusals come before any traffic: not one frame reached the device.
    EXPECT_EQ(sim->Counters().frames, 0u);
}

TEST_F(DelayToolTest, AnUnreadSetPointKeepsTheToolClosedAndTheAccessIsClosedAgain)
{
    WritePlan(kTwoStages);
    SetPointHook hook(communicator.get());
    hook.failRead = true;
    bool opened = false;
    // This runner should not be called: a set point that could not be read could not be put back
    // later, so the window must not open.
    SetModalRunner([&](TForm&) {
        opened = true;
        return mrCancel;
    });
    ScriptedDialogs().TakeShown();
    EXPECT_FALSE(OpenDelayOnAmpDepGetter(&hook, host));
    EXPECT_FALSE(opened);
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10288));
    EXPECT_FALSE(sim->AccessOpen());
    EXPECT_TRUE(opTimer.Enabled());
    EXPECT_EQ(pagesShown, 1);
}

TEST_F(DelayToolTest, ASetPointThatCannotBeWrittenBackIsTold)
{
    WritePlan(kTwoStages);
    SetPointHook hook(communicator.get());
    SetModalRunner([&](TForm& form) {
        // By now the launcher has read the set point and opened the access, so what fails is the
        // write back after the window closes.
        hook.failWrite = true; // the run's own writes are not needed here
        return dynamic_cast<TDelayOnAmpDependenceGetterFrm&>(form).ModalResult();
    });
    ScriptedDialogs().TakeShown();
    // The result is still true, since the window was shown; the failed write back is told by the
    // message alone, and the access is closed all the same.
    EXPECT_TRUE(OpenDelayOnAmpDepGetter(&hook, host));
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10289));
    EXPECT_FALSE(sim->AccessOpen());
}
