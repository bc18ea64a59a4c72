// The check stages 3 to 8 of the wizard window against the simulated
// flowmeter: recording through the module, judging against the shipped
// criteria, the coloured grids, the operator's verdict, F5, and the device
// settings a stage changes and must put back.
#include <QCoreApplication>
#include <QKeyEvent>
#include <bit>
#include <set>

#include "MeasureModuleWizard/IniReadingLimits.h"
#include "WizardChecksFixture.h"
#include "platform/IniFile.h"
#include "support/FailedChecks.h"

namespace {
bool HasText(const std::vector<ScriptedDialogService::Shown>& shown, int id)
{
    for (const auto& box : shown)
        if (box.text.find(LoadStdString(id)) != std::string::npos)
            return true;
    return false;
}
} // namespace

class WizardCheckStagesTest : public WizardChecksFixture {
protected:
    void PressF5()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &press);
    }

    void AcceptUntil(unsigned stage)
    {
        while (CurrentStage() < stage)
            AcceptStage();
        ASSERT_EQ(CurrentStage(), stage);
    }
};

TEST_F(WizardCheckStagesTest, StageThreeRecordsTheSourcePairAndWaitsForTheVisualVerdict)
{
    Open();
    sim->ResetCounters();
    PressF5(); // nothing to record on stage 0
    EXPECT_TRUE(sim->Requests().empty());
    ToFirstCheckStage();

    sim->ResetCounters();
    PressF5();
    EXPECT_EQ(Written(), (std::vector<std::string>{"TelemetryB1Config", "TelemetryB2Config"}));
    EXPECT_EQ(Telemetry(), (std::vector<std::uint32_t>{0, 1, 10, 11}));
    EXPECT_EQ(DspCommands(6), 1);
    EXPECT_GE(DspCommands(5), 1);
    EXPECT_EQ(DspCommands(22), 40);
    TCheckStagePage& page = Page(SourceSignalsCheckStage);
    ASSERT_EQ(page.chart->SeriesCount(), 2);
    EXPECT_EQ(page.chart->Series(0)->Title(), "SourceSignalX");
    EXPECT_EQ(page.chart->Series(1)->Count(), 1000);
    const auto signals = form->signalsRepository.GetStageSignals(SourceSignalsCheckStage);
    ASSERT_EQ(signals.size(), 2u);
    EXPECT_EQ(signals[1].name, "SourceSignalY");
    const GridColours colours = ColoursOf(page.grid);
    EXPECT_GT(colours.passed, 0);
    EXPECT_EQ(colours.failed, 0);
    EXPECT_TRUE(FailedChecks(Analyzer(SourceSignalsCheckStage)).empty());

    // Next waits for the operator's judgement of the shape.
    EXPECT_FALSE(form->NextBtn->isEnabled());
    page.effects->SetChecked(true);
    EXPECT_TRUE(form->NextBtn->isEnabled());
    EXPECT_TRUE(page.explanation->isEnabled());
    page.explanation->SetText("шум");
    // A reported defect always asks, even with every check passed; No stays.
    ScriptedDialogs().QueueAnswer(IDNO);
    form->NextBtn->Click();
    auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10061));
    EXPECT_EQ(CurrentStage(), SourceSignalsCheckStage);

    // F5 records anew and asks the judgement again.
    sim->ResetCounters();
    PressF5();
    EXPECT_EQ(DspCommands(6), 1);
    EXPECT_FALSE(form->NextBtn->isEnabled());
    EXPECT_FALSE(page.effects->Checked());
    EXPECT_EQ(page.explanation->Text(), "");
    EXPECT_TRUE(AcceptStage().empty());
    EXPECT_EQ(CurrentStage(), FilteredSignalsCheckStage);

    // Back and Next again: the stage left by Back runs anew on its next entry.
    form->BackBtn->Click();
    EXPECT_EQ(CurrentStage(), SourceSignalsCheckStage);
    EXPECT_EQ(page.chart->SeriesCount(), 2); // its page as it was
    sim->ResetCounters();
    EXPECT_TRUE(AcceptStage().empty());
    EXPECT_EQ(DspCommands(6), 1) << "stage 4 recorded on its new entry";
}

TEST_F(WizardCheckStagesTest, EveryStagePassesOnTheDefaultSimulator)
{
    Open();
    sim->SetFloat("TempDamping", 2.5f);
    ToFirstCheckStage();
    for (unsigned stage = SourceSignalsCheckStage; stage <= PhaseRegulatorCheckStage; ++stage) {
        ASSERT_EQ(CurrentStage(), stage);
        const GridColours colours = ColoursOf(Page(stage).grid);
        EXPECT_GT(colours.passed, 0) << stage;
        EXPECT_EQ(colours.failed, 0) << stage;
        EXPECT_TRUE(form->stageCompleted[stage]) << stage;
        EXPECT_EQ(FailedChecks(Analyzer(stage)), std::set<std::uint32_t>{}) << stage;
        if (stage == AmpRegulatorStaticCheckStage) {
            sim->ResetCounters();
            const std::uint64_t before = hooked.Milliseconds();
            EXPECT_TRUE(AcceptStage().empty());
            // Stage 7: the set point dropped, six seconds to settle, the set point again, the recording.
            EXPECT_EQ(Written(), (std::vector<std::string>{"TelemetryB3Config", "TelemetryB4Config",
                                                           "AmplitudeSetPoint", "AmplitudeSetPoint"}));
            EXPECT_GE(hooked.Milliseconds() - before, 6000u);
            EXPECT_EQ(DspCommands(6), 1);
            EXPECT_FLOAT_EQ(std::bit_cast<float>(*sim->GetDspValue("AmplitudeSetPoint")), 0.12f);
            const auto signals = form->signalsRepository.GetStageSignals(AmpRegulatorDynamicCheckStage);
            ASSERT_EQ(signals.size(), 2u);
            EXPECT_LT(signals[0].samples.front() / signals[0].samples.back(), 0.1) << "rising from 0.005";
            continue;
        }
        if (stage == FilteredSignalsCheckStage) {
            sim->ResetCounters();
            const std::uint64_t before = hooked.Milliseconds();
            EXPECT_TRUE(AcceptStage().empty());
            // Stage 5: twenty polls with the damping off, ten seconds, then the damping back.
            // (A poll the line lost is sent again by the master, so reads may exceed the samples.)
            const auto signals = form->signalsRepository.GetStageSignals(TemperatureCheckStage);
            ASSERT_EQ(signals.size(), 2u);
            EXPECT_EQ(signals[0].name, "Temperature");
            EXPECT_EQ(signals[1].name, "ADC status");
            EXPECT_EQ(signals[0].samples.size(), 20u);
            EXPECT_EQ(signals[1].samples.size(), 20u);
            EXPECT_GE(ReadsOf("FluidTemperature"), 20);
            EXPECT_GE(ReadsOf("Bf_StatusADC"), 20);
            EXPECT_EQ(Written(), (std::vector<std::string>{"TempDamping", "TempDamping"}));
            EXPECT_FLOAT_EQ(sim->GetFloat("TempDamping"), 2.5f);
            EXPECT_GE(hooked.Milliseconds() - before, 10000u);
            EXPECT_EQ(Page(TemperatureCheckStage).chart->SeriesCount(), 1);
            continue;
        }
        EXPECT_TRUE(AcceptStage().empty()) << stage;
    }
    EXPECT_EQ(CurrentStage(), ResultsSavingStage);
    EXPECT_TRUE(form->AllStagesPassed());
    EXPECT_FALSE(form->setPointLeftReduced);
    EXPECT_FALSE(form->dampingLeftOff);
    sim->ResetCounters();
    PressF5(); // nothing to record on the results stage
    EXPECT_TRUE(sim->Requests().empty());
}

TEST_F(WizardCheckStagesTest, AFaultySensorFailsEachStageOnItsOwnChecks)
{
    Open();
    sim->SetSignalHealth(devsim::SignalHealth::Fail);
    ToFirstCheckStage();
    const std::map<unsigned, std::set<std::uint32_t>> mustFail = {
        {SourceSignalsCheckStage, {8}}, {FilteredSignalsCheckStage, {8}}, {TemperatureCheckStage, {2}},
        {AmpRegulatorStaticCheckStage, {0}}, {AmpRegulatorDynamicCheckStage, {1, 5}}, {PhaseRegulatorCheckStage, {0}},
    };
    for (const auto& [stage, checks] : mustFail) {
        ASSERT_EQ(CurrentStage(), stage);
        const std::set<std::uint32_t> failed = FailedChecks(Analyzer(stage));
        for (std::uint32_t id : checks)
            EXPECT_TRUE(failed.count(id)) << "stage " << stage << " check " << id;
        EXPECT_GT(ColoursOf(Page(stage).grid).failed, 0) << stage;
        // The question first; a loaded machine may add a retried poll's question after it.
        const auto shown = AcceptStage();
        ASSERT_FALSE(shown.empty()) << stage;
        EXPECT_EQ(shown[0].text, LoadStdString(10061));
    }
    EXPECT_EQ(CurrentStage(), ResultsSavingStage);
    EXPECT_FALSE(form->AllStagesPassed());
}

TEST_F(WizardCheckStagesTest, ASetPointThatCannotBeRestoredIsRetriedAndWarnedOfOnExit)
{
    Open();
    ToFirstCheckStage();
    AcceptUntil(AmpRegulatorStaticCheckStage);
    // The restore write, right after the settling, is refused once.
    hooked.onSleep = [this, start = hooked.Milliseconds()](std::uint64_t now) {
        if (now - start >= 6000) {
            sim->InjectFault(devsim::Fault::Exception(4), 1);
            hooked.onSleep = nullptr;
        }
    };
    Page(AmpRegulatorStaticCheckStage).noEffects->SetChecked(true);
    ScriptedDialogs().QueueAnswer(IDNO);
    form->NextBtn->Click();
    auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10190));
    // The stage goes on to its recording all the same, but the module is left at 0.005.
    ASSERT_EQ(CurrentStage(), AmpRegulatorDynamicCheckStage);
    EXPECT_TRUE(form->stageCompleted[AmpRegulatorDynamicCheckStage]);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(*sim->GetDspValue("AmplitudeSetPoint")), 0.005f);
    EXPECT_TRUE(form->setPointLeftReduced);

    ScriptedDialogs().QueueAnswer(IDNO);
    form->CancelBtn->Click();
    shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(HasText(shown, 10191));
    EXPECT_TRUE(HasText(shown, 10065));
    EXPECT_TRUE(form->isVisible());

    // F5 runs the step again; this time the restore goes through.
    PressF5();
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty());
    EXPECT_FALSE(form->setPointLeftReduced);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(*sim->GetDspValue("AmplitudeSetPoint")), 0.12f);
    ScriptedDialogs().QueueAnswer(IDNO);
    form->CancelBtn->Click();
    shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10065));
}

TEST_F(WizardCheckStagesTest, ADampingThatCannotBeRestoredLeavesTheStageUnjudged)
{
    Open();
    sim->SetFloat("TempDamping", 2.5f);
    ToFirstCheckStage();
    AcceptUntil(TemperatureCheckStage);
    ASSERT_TRUE(form->stageCompleted[TemperatureCheckStage]);
    // The restore write, after the last of twenty polls, is refused: once
    // (Yes retries), then again (No leaves it off).
    for (int answer : {IDYES, IDNO}) {
        hooked.onSleep = [this, start = hooked.Milliseconds()](std::uint64_t now) {
            if (now - start >= 20 * 500) {
                sim->InjectFault(devsim::Fault::Exception(4), 1);
                hooked.onSleep = nullptr;
            }
        };
        ScriptedDialogs().QueueAnswer(answer);
        PressF5();
        const auto shown = ScriptedDialogs().TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, LoadStdString(10053));
    }
    EXPECT_FLOAT_EQ(sim->GetFloat("TempDamping"), 0.0f);
    EXPECT_TRUE(form->dampingLeftOff);
    // Signals stored, but no verdicts: the grid stays empty and Next asks.
    EXPECT_FALSE(form->stageCompleted[TemperatureCheckStage]);
    EXPECT_EQ(form->signalsRepository.GetStageSignals(TemperatureCheckStage).size(), 2u);
    EXPECT_EQ(Page(TemperatureCheckStage).chart->SeriesCount(), 0);
    Page(TemperatureCheckStage).noEffects->SetChecked(true);
    ScriptedDialogs().QueueAnswer(IDNO);
    form->NextBtn->Click();
    EXPECT_TRUE(HasText(ScriptedDialogs().TakeShown(), 10061));
    EXPECT_EQ(CurrentStage(), TemperatureCheckStage);

    ScriptedDialogs().QueueAnswer(IDNO);
    form->CancelBtn->Click();
    EXPECT_TRUE(HasText(ScriptedDialogs().TakeShown(), 10192));
}

TEST_F(WizardCheckStagesTest, ADamagedCriteriaSectionOffersAbortRetryAndIgnore)
{
    Open();
    const std::filesystem::path criteria = folder / "Criteria_6230.ini";
    const std::string section = IniReadingLimits::GetSectionName(PhaseRegulatorCheckStage);
    IniFile(criteria).EraseSection(section);
    ToFirstCheckStage();
    AcceptUntil(AmpRegulatorDynamicCheckStage);

    // Retry reads the file again (still without the section), Ignore judges against [0, 0].
    ScriptedDialogs().QueueAnswer(IDRETRY);
    ScriptedDialogs().QueueAnswer(IDIGNORE);
    Page(AmpRegulatorDynamicCheckStage).noEffects->SetChecked(true);
    form->NextBtn->Click();
    auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, LoadStdString(10063));
    EXPECT_EQ(shown[0].flags, unsigned(MB_ABORTRETRYIGNORE | MB_ICONERROR));
    ASSERT_EQ(CurrentStage(), PhaseRegulatorCheckStage);
    EXPECT_TRUE(form->criteriaIgnored[PhaseRegulatorCheckStage]);
    for (const auto& [id, record] : Analyzer(PhaseRegulatorCheckStage).GetCheckers().Records()) {
        EXPECT_EQ(record.range.LowerLimit(), 0.0) << id;
        EXPECT_EQ(record.range.UpperLimit(), 0.0) << id;
    }
    EXPECT_TRUE(FailedChecks(Analyzer(PhaseRegulatorCheckStage)).count(1)) << "a spread of exactly 0 only passes";

    // The section back: the next run reads it.
    std::filesystem::copy_file(std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Criteria_6230.ini",
                               criteria, std::filesystem::copy_options::overwrite_existing);
    PressF5();
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty());
    EXPECT_FALSE(form->criteriaIgnored[PhaseRegulatorCheckStage]);
    EXPECT_TRUE(FailedChecks(Analyzer(PhaseRegulatorCheckStage)).empty());

    // Abort ends the wizard without the exit question.
    IniFile(criteria).EraseSection(section);
    ScriptedDialogs().QueueAnswer(IDABORT);
    PressF5();
    shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10063));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Telemetry(), (std::vector<std::uint32_t>{0, 1, 10, 11}));
}
