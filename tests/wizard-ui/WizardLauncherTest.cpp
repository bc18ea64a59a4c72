// The way into the wizard: language, the device's serial number and the
// protected sensor parameters around the modal run, and the main window's
// timers as they were afterwards.
#include "ToolHostFixture.h"

#include "comm/ModbusCommunicatorDecorator.h"
#include "platform/StringTable.h"
#include "wizard-ui/MmWizardLauncher.h"

namespace {
// The real communicator, but the serial-number read can be made to fail or to
// be followed by a fault of the simulator.
class SerialReadHook : public ModbusCommunicatorDecorator {
public:
    SerialReadHook(IDeviceCommunicator* wrapped, std::function<bool(bool)> onSerial)
        : ModbusCommunicatorDecorator(wrapped), onSerial_(std::move(onSerial))
    {
    }
    // The wrapped read runs first, so its request has already been answered when the hook is
    // called. A fault injected from the hook therefore meets the request after the serial number,
    // not the read itself. Names other than CUR_SN pass through unchanged.
    bool ReadParam(tDeviceModule module, std::string name, TParametersStorage* store) override
    {
        const bool read = ModbusCommunicatorDecorator::ReadParam(module, name, store);
        return name == "CUR_SN" ? onSerial_(read) : read;
    }

private:
    // Takes the real read's result and returns the one the caller gets to see.
    std::function<bool(bool)> onSerial_;
};
} // namespace

class WizardLauncherTest : public ToolHostFixture {
protected:
    void SetUp() override { StartHost(&clock); }
};

TEST_F(WizardLauncherTest, RefusesAnotherLanguageInEnglish)
{
    TempFolder languages;
    const auto module = languages / "Kantrelo.ENU";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before it is selected.
    std::ofstream(module) << "[Strings]\r\n";
    ASSERT_TRUE(SelectResourceModule(Language::English, module));
    sim->ResetCounters();
    const bool opened = OpenMmConfigWizard(communicator.get(), host);
    // Russian goes back before the checks, because a failed ASSERT_EQ returns at once and would
    // leave English selected for later tests. The expected texts below are literals for the same
    // reason: the string table is Russian again by then.
    SelectResourceModule(Language::Russian, {});

    EXPECT_FALSE(opened);
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Current language is not supported in MM configurator! Please change language.");
    EXPECT_EQ(shown[0].caption, "Error");
    // Not a single frame: the language is refused before the device is asked anything.
    EXPECT_EQ(sim->Counters().frames, 0u);
}

TEST_F(WizardLauncherTest, OffLineOffersToConnectInstead)
{
    host.online = false;
    int offers = 0;
    host.offerToGoOnline = [&] { ++offers; };
    EXPECT_FALSE(OpenMmConfigWizard(communicator.get(), host));
    EXPECT_EQ(offers, 1);
}

TEST_F(WizardLauncherTest, AccessIsOpenWhileShownAndClosedAfterwards)
{
    // Both flags start at the opposite of what is expected, so the test also fails if the runner
    // is never called.
    bool accessWhileShown = false;
    bool timersWhileShown = true;
    std::string counter;
    // The state is sampled inside the runner, since access is closed and the timers are restored
    // by the time the launcher returns.
    SetModalRunner([&](TForm& form) {
        auto& wizard = dynamic_cast<TMmConfigWizardFrm&>(form);
        accessWhileShown = sim->AccessOpen();
        timersWhileShown = opTimer.Enabled() || pollTimer.Enabled();
        counter = wizard.StageNumberLbl->Caption();
        // Queued before the click, because Cancel asks its exit question within the click.
        ScriptedDialogs().QueueAnswer(IDYES);
        wizard.CancelBtn->Click();
        return mrCancel;
    });
    EXPECT_TRUE(OpenMmConfigWizard(communicator.get(), host));

    EXPECT_TRUE(accessWhileShown);
    EXPECT_FALSE(timersWhileShown);
    EXPECT_EQ(counter, "Этап 1 из 10.");
    EXPECT_FALSE(sim->AccessOpen());
    // Each timer returns to its own earlier state: the polling timer was off before the run and
    // must not be switched on by it.
    EXPECT_TRUE(opTimer.Enabled());
    EXPECT_FALSE(pollTimer.Enabled());
    EXPECT_EQ(pagesShown, 1);
    EXPECT_EQ(Telemetry(), (std::vector<std::uint32_t>{0, 1, 10, 11}));
}

TEST_F(WizardLauncherTest, UnreadSerialNumberIsToldAndNothingOpens)
{
    SerialReadHook hook(communicator.get(), [](bool) { return false; });
    bool shownModal = false;
    SetModalRunner([&](TForm&) {
        shownModal = true;
        return mrCancel;
    });
    EXPECT_FALSE(OpenMmConfigWizard(&hook, host));

    EXPECT_FALSE(shownModal);
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10186));
    EXPECT_FALSE(sim->AccessOpen());
    EXPECT_TRUE(opTimer.Enabled());
}

TEST_F(WizardLauncherTest, RefusedAccessOpeningIsToldAndTheClosingStillGoesOut)
{
    // The device refuses the next request after the serial number: the key write.
    SerialReadHook hook(communicator.get(), [this](bool read) {
        // One fault only: it is spent on the opening key write, so the closing write is accepted.
        sim->InjectFault(devsim::Fault::Exception(4), 1);
        return read;
    });
    bool shownModal = false;
    SetModalRunner([&](TForm&) {
        shownModal = true;
        return mrCancel;
    });
    const std::uint16_t keyAddress =
        static_cast<std::uint16_t>(program->PmParamsDescription.GetParamByName("SensorData_AccessKey")->address);
    sim->ResetCounters();
    EXPECT_FALSE(OpenMmConfigWizard(&hook, host));

    EXPECT_FALSE(shownModal);
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10187));
    int keyWrites = 0;
    // Function 16 writes multiple registers, and the start address follows high byte first: bytes
    // 0x01 0x2C give 300. The size test keeps shorter requests from being read past their end.
    for (const auto& pdu : sim->Requests())
        keyWrites += pdu.size() > 2 && pdu[0] == 16 && ((pdu[1] << 8) | pdu[2]) == keyAddress;
    EXPECT_EQ(keyWrites, 2); // the refused opening and the closing
    EXPECT_FALSE(sim->AccessOpen());
}
