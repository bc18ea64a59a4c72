// The wizard window's first stages against the simulated flowmeter: opening,
// choosing the sensor with the configuration search, writing the sensor
// information and the configuration, and leaving.
#include <algorithm>
#include <QCoreApplication>
#include <QMouseEvent>
#include <bit>

#include "MeasureModuleWizard/MmWizardConfiguratorsDataSet.h"
#include "MeasureModuleWizard/SensorData.h"
#include "WizardSimFixture.h"

namespace {
// Works on a copy, so the caller can compare its own list with the result. The order is by bytes,
// with capitals before small letters: "AGC_A3" comes before "AmplitudeSetPoint".
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The writes before the module's restart, which must come; stage 3, entered
// next, records at once, and its telemetry assignments follow the restart.
std::vector<std::string> UpToRestart(std::vector<std::string> written)
{
    // The check does not stop the helper, so a missing restart must still give valid iterators
    // below.
    const auto reset = std::find(written.begin(), written.end(), "reset");
    EXPECT_NE(reset, written.end());
    // The added comparison is 1 when a restart was found, which skips it, and 0 otherwise, which
    // keeps the iterator from passing the end.
    EXPECT_EQ(std::vector<std::string>(reset + (reset != written.end()), written.end()),
              (std::vector<std::string>{"TelemetryB1Config", "TelemetryB2Config"}));
    // Removes the restart and all after it. Without a restart nothing is removed and the caller
    // gets the whole list.
    written.erase(reset, written.end());
    return written;
}

// In name order, the order in which the window sends them.
const std::vector<std::string> kSensorInfoWrites = {"MaxPressure", "SensorDiameter", "SensorMaxQm_t_h",
                                                    "SensorTmax",  "SensorTmin",     "SensorType"};
} // namespace

class WizardStagesTest : public WizardSimFixture {
protected:
    // The set number picks the kind of measuring module. In these tests 7 takes the expanded
    // record of 27 values, 3 the plain one of 17, and 1 is the old module with the short run.
    // Access is opened before the window exists, because its second stage writes protected sensor
    // parameters.
    void Open(unsigned dspSet = 7)
    {
        StartDevice(dspSet);
        OpenAccess();
        form = MakeWizard();
        form->Show();
    }

    // The sensor of the sample databases that the simulated tubes match.
    void ChooseSensor(const std::string& serial = "S-1")
    {
        // The modification is left alone on purpose: the search finds it, and a test in engineer
        // mode picks it or relies on the first row.
        Pick(form->cbbManufacturer, "U-образный");
        Pick(form->cbbTypesize, "25");
        Pick(form->cbbConfiguration, "Стандартное");
        form->edtSerialNumber->SetText(serial);
        form->rbSensorFilled->SetChecked(true);
    }

    unsigned CurrentStage() { return form->wizard->GetCurrentStage()->GetId(); }

    tSensorData& Sensor()
    {
        // Throws if the slot holds another type, so a wrong slot fails the test instead of giving
        // wrong data.
        return dynamic_cast<tSensorData&>(
            *form->configurators->GetConfigurator(TMmWizardConfiguratorsDataSet::SensorDataSlot));
    }

    // As a member of the derived class it is destroyed before the base fixture's clock, which the
    // window was constructed with.
    std::unique_ptr<TMmConfigWizardFrm> form;
};

TEST_F(WizardStagesTest, OpensOnTheFirstOfTenStagesWithTelemetryRestored)
{
    // Open() is not used, since the telemetry has to be disturbed after the simulator starts and
    // before the window is set up.
    StartDevice();
    // 5 is none of the values expected below, so those can only come from the window.
    for (const char* name : {"TelemetryB1Config", "TelemetryB2Config", "TelemetryB3Config", "TelemetryB4Config"})
        sim->SetDspValue(name, 5);
    form = MakeWizard();
    form->Show();
    EXPECT_EQ(form->Caption(), "Мастер конфигурации измерительного модуля");
    EXPECT_EQ(form->StageNumberLbl->Caption(), "Этап 1 из 10.");
    EXPECT_EQ(form->TitleLbl->Caption(), "Выбор сенсора");
    EXPECT_EQ(Telemetry(), (std::vector<std::uint32_t>{0, 1, 10, 11}));
    EXPECT_FALSE(form->BackBtn->isEnabled());
    EXPECT_TRUE(form->chkEngineerMode->isEnabled());
    EXPECT_FALSE(form->btnRefresh->Visible());
    EXPECT_EQ(form->cbbManufacturer->Items(), (std::vector<std::string>{"U-образный", "Прямотрубный"}));
    EXPECT_EQ(form->cbbManufacturer->ItemIndex(), -1);
}

TEST_F(WizardStagesTest, SearchDrivesTheSensorWithTheTrialAndFindsModificationA)
{
    Open();
    ChooseSensor();
    // Forgets the traffic of the opening, so that Written and ReadsOf below see the search alone.
    sim->ResetCounters();
    const std::uint64_t before = clock.Milliseconds();
    form->NextBtn->Click();

    ASSERT_EQ(CurrentStage(), SensorInfoWritingStage) << ScriptedDialogs().TakeShown().size();
    EXPECT_EQ(form->StageNumberLbl->Caption(), "Этап 2 из 10.");
    // The whole trial configuration of the expanded record, then the restart.
    std::vector<std::string> written = Written();
    // 27 parameters and the restart. The ASSERT also guards back() and pop_back(), which need a
    // list that is not empty.
    ASSERT_EQ(written.size(), 28u);
    EXPECT_EQ(written.back(), "reset");
    written.pop_back();
    // A list equal to its sorted copy was sent in name order.
    EXPECT_EQ(written, Sorted(written));
    // The simulator returns the raw 32 bits of the register; bit_cast reads the same bits as a
    // float without converting the number.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(*sim->GetDspValue("AmplitudeSetPoint")), 0.05f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(*sim->GetDspValue("AGC_Kp")), 4.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(*sim->GetDspValue("MaxSensorFrequency")), 600.0f);
    EXPECT_EQ(ReadsOf("Frequency"), 10);
    // At least 6500 ms: 6000 and 50 for each of the ten frequency reads. It is a lower bound,
    // since other pauses count on the same clock.
    EXPECT_GE(clock.Milliseconds() - before, 6000u + 10 * 50);

    EXPECT_EQ(Sensor().modification.value, "А");
    EXPECT_EQ(Sensor().serialNumber.value, "S-1");
    EXPECT_EQ(form->selectedFilter.GetField(0), "4");
    EXPECT_EQ(form->testConditions, 0x01);
    EXPECT_EQ(form->edtDn->Text(), "25");
    EXPECT_EQ(form->edtFlow->Text(), "18,000");
    EXPECT_EQ(form->edtMinTemp->Text(), "-50,000");
    EXPECT_FALSE(form->chkEngineerMode->isEnabled());
    EXPECT_TRUE(ScriptedDialogs().TakeShown().empty());
    // The module still holds the trial values here. The flag falls only when the real
    // configuration has been written, and until then leaving brings a different warning.
    EXPECT_TRUE(form->trialConfigurationLeft);
}

TEST_F(WizardStagesTest, MissingEntriesAndABlankSerialRefuseNextWithoutTraffic)
{
    Open();
    sim->ResetCounters();
    form->NextBtn->Click();
    // The first click had nothing chosen at all. Now everything but the serial number is given,
    // and a text of spaces and a tab counts as blank.
    ChooseSensor("   \t");
    form->NextBtn->Click();

    EXPECT_EQ(CurrentStage(), SensorSelectionStage);
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, LoadStdString(10069));
    EXPECT_EQ(shown[1].text, LoadStdString(10067));
    EXPECT_TRUE(Written().empty());
}

TEST_F(WizardStagesTest, SensorInfoIsWrittenAgainWhenARefusedWriteIsRetried)
{
    Open();
    ChooseSensor();
    form->NextBtn->Click();
    ASSERT_EQ(CurrentStage(), SensorInfoWritingStage);
    ScriptedDialogs().TakeShown();
    sim->ResetCounters();
    // Injected after the search, and for one request only, so it meets the first write of the
    // sensor information and the retry goes through. The answer is queued beforehand because the
    // question comes up inside the click.
    sim->InjectFault(devsim::Fault::Exception(4), 1);
    ScriptedDialogs().QueueAnswer(IDYES);
    form->NextBtn->Click();

    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, LoadStdString(10071));
    // The retry repeats the whole group, not just the refused parameter: 6 and 6 make 12 writes.
    // The refused request is in the simulator's list as well.
    std::vector<std::string> twice = kSensorInfoWrites;
    twice.insert(twice.end(), kSensorInfoWrites.begin(), kSensorInfoWrites.end());
    EXPECT_EQ(Written(), twice);
    EXPECT_EQ(CurrentStage(), MmConfigWritingStage);
    EXPECT_EQ(sim->GetValue("SensorDiameter"), 25u);
    EXPECT_FLOAT_EQ(sim->GetFloat("SensorMaxQm_t_h"), 18.0f);
}

TEST_F(WizardStagesTest, ConfigurationGoesToTheModuleInNameOrderThenRestartAndSettling)
{
    Open();
    ChooseSensor();
    // The first click runs the search, the second writes the sensor information; only then is the
    // configuration page current.
    form->NextBtn->Click();
    form->NextBtn->Click();
    ASSERT_EQ(CurrentStage(), MmConfigWritingStage);
    // The filter found by the search is already chosen when the page opens.
    EXPECT_EQ(form->cbbFilter->Text(), "4");
    EXPECT_EQ(form->cbbFilter->Items(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));
    sim->ResetCounters();
    const std::uint64_t before = clock.Milliseconds();
    form->NextBtn->Click();

    std::vector<std::string> written = UpToRestart(Written());
    // The same 27 values as in the trial, counted without the restart and the telemetry
    // assignments, which UpToRestart has taken off.
    ASSERT_EQ(written.size(), 27u);
    EXPECT_EQ(written, Sorted(written));
    // A sorted list may still hold a name twice, so one filter coefficient is counted separately.
    EXPECT_EQ(std::count(written.begin(), written.end(), "FilterRespA4"), 1);
    EXPECT_GE(clock.Milliseconds() - before, 5000u);
    EXPECT_EQ(CurrentStage(), SourceSignalsCheckStage);
    // The configuration's own set point has replaced the 0.05 of the trial.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(*sim->GetDspValue("AmplitudeSetPoint")), 0.12f);
    EXPECT_FALSE(form->trialConfigurationLeft);
    EXPECT_TRUE(form->btnRefresh->Visible());
    EXPECT_FALSE(form->NextBtn->isEnabled());
}

TEST_F(WizardStagesTest, PlainRecordWritesSeventeenValues)
{
    Open(3);
    ChooseSensor();
    form->NextBtn->Click();
    form->NextBtn->Click();
    ASSERT_EQ(CurrentStage(), MmConfigWritingStage);
    sim->ResetCounters();
    form->NextBtn->Click();
    std::vector<std::string> written = UpToRestart(Written());
    // Checked with ASSERT before front() is used, which needs a list that is not empty.
    ASSERT_EQ(written.size(), 17u);
    EXPECT_EQ(written.front(), "AGC_A3");
    EXPECT_EQ(written, Sorted(written));
    EXPECT_EQ(CurrentStage(), SourceSignalsCheckStage);
}

TEST_F(WizardStagesTest, OldModuleRunsSixStagesInEngineerModeWithoutStageTwo)
{
    Open(1);
    EXPECT_EQ(form->StageNumberLbl->Caption(), "Этап 1 из 6.");
    // The mode is kept in the field, not in the box: it is on although the box is neither ticked
    // nor enabled.
    EXPECT_TRUE(form->engineerMode);
    EXPECT_FALSE(form->chkEngineerMode->isEnabled());
    EXPECT_FALSE(form->chkEngineerMode->Checked());
    ChooseSensor();
    EXPECT_FALSE(form->cbbModification->Visible()); // the pages are not rearranged for it
    sim->ResetCounters();
    form->NextBtn->Click();
    ASSERT_EQ(CurrentStage(), SensorInfoWritingStage);
    EXPECT_EQ(ReadsOf("Frequency"), 0); // no search in engineer mode
    EXPECT_EQ(Sensor().modification.value, "А"); // the first row of the choice, as used
    // Going back must not apply the first page's usual rule, by which a newer module has the box
    // enabled.
    form->BackBtn->Click();
    EXPECT_FALSE(form->chkEngineerMode->isEnabled()); // stays off for the old module
    form->NextBtn->Click();
    form->NextBtn->Click();
    // The configuration page is left out. The label counts the stages of this run, so the stage
    // that comes fourth in the full run is the third here.
    EXPECT_EQ(CurrentStage(), SourceSignalsCheckStage);
    EXPECT_EQ(form->StageNumberLbl->Caption(), "Этап 3 из 6.");
}

TEST_F(WizardStagesTest, ExitAsksAndYesRestoresTelemetry)
{
    Open();
    // Has to be queued before the click, which asks its question and acts on the answer before it
    // returns.
    ScriptedDialogs().QueueAnswer(IDNO);
    form->CancelBtn->Click();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(CurrentStage(), SensorSelectionStage);

    // Puts one channel out of place, so that the check after leaving shows a real restoration and
    // not values that were right all along.
    sim->SetDspValue("TelemetryB3Config", 2);
    ScriptedDialogs().QueueAnswer(IDYES);
    form->CancelBtn->Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Telemetry(), (std::vector<std::uint32_t>{0, 1, 10, 11}));
    const auto shown = ScriptedDialogs().TakeShown();
    // One question for each of the two clicks; the box of the first was not taken earlier.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, LoadStdString(10065));
    // Only the window's pointer is cleared; the fixture owns its communicator and frees it in
    // TearDown.
    EXPECT_EQ(form->communicator, nullptr); // released with the window's data
}

TEST_F(WizardStagesTest, LeavingWithTheTrialConfigurationInTheModuleWarns)
{
    Open();
    ChooseSensor();
    form->NextBtn->Click();
    ASSERT_EQ(CurrentStage(), SensorInfoWritingStage);
    // Drops what came up on the way, so that the one box below is the question of the cancel
    // click.
    ScriptedDialogs().TakeShown();
    ScriptedDialogs().QueueAnswer(IDNO);
    form->CancelBtn->Click();
    const auto shown = ScriptedDialogs().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    // Text 10189 takes the place of the ordinary question 10065, because the trial values are
    // still in the module.
    EXPECT_EQ(shown[0].text, LoadStdString(10189));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(WizardStagesTest, TextsThatAreNoNumbersKeepTheStageAndReachNoDevice)
{
    Open();
    // Without a search no trial is written, so the module keeps its state until the configuration
    // page sends something.
    form->chkEngineerMode->SetChecked(true);
    ChooseSensor();
    Pick(form->cbbModification, "А");
    form->NextBtn->Click();
    ASSERT_EQ(CurrentStage(), SensorInfoWritingStage);
    ScriptedDialogs().TakeShown();
    sim->ResetCounters();
    // A lone separator, a sign in the middle and an empty text: each must bring exactly one box
    // and leave the stage as it is.
    for (const char* text : {".", "1-2", ""}) {
        form->edtFlow->SetText(text);
        form->NextBtn->Click();
        EXPECT_EQ(CurrentStage(), SensorInfoWritingStage) << text;
        EXPECT_EQ(ScriptedDialogs().TakeShown().size(), 1u) << text;
    }
    form->edtFlow->SetText("18,000");
    // 65561 is 65536 + 25, so its low 16 bits would look like the right diameter. The flow is put
    // right first, which leaves the diameter as the only cause of the refusal.
    form->edtDn->SetText("65561"); // no 16-bit diameter: refused, not cut to 25
    form->NextBtn->Click();
    EXPECT_EQ(CurrentStage(), SensorInfoWritingStage);
    EXPECT_EQ(ScriptedDialogs().TakeShown().size(), 1u);
    // Covers all four refused clicks, as the counters were last reset before the loop.
    EXPECT_TRUE(Written().empty());

    form->edtDn->SetText("25");
    form->NextBtn->Click();
    ASSERT_EQ(CurrentStage(), MmConfigWritingStage);
    const int row = 2; // AmplitudeSetPoint
    // Makes sure of the row before it is edited, since its number is fixed above and depends on
    // the order of the grid.
    ASSERT_EQ(form->strngrdMmParams->Cell(0, row), "AmplitudeSetPoint");
    // The window's numbers take a comma, so the same value is refused with a point and accepted
    // with a comma below.
    form->strngrdMmParams->SetCell(1, row, "0.25");
    sim->ResetCounters();
    form->NextBtn->Click();
    EXPECT_EQ(CurrentStage(), MmConfigWritingStage);
    EXPECT_EQ(ScriptedDialogs().TakeShown().size(), 1u);
    EXPECT_TRUE(Written().empty());
    form->strngrdMmParams->SetCell(1, row, "0,25");
    form->NextBtn->Click();
    EXPECT_EQ(CurrentStage(), SourceSignalsCheckStage);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(*sim->GetDspValue("AmplitudeSetPoint")), 0.25f);
}

TEST_F(WizardStagesTest, ClicksDuringAWaitAreDropped)
{
    Open();
    // The entries are complete, so a click that got through would start the search, and the stage
    // and the frequency reads would show it.
    ChooseSensor();
    form->ShowStatus("Ожидание...");
    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(form->statusForm->isVisible());
    // The position is relative to the button and is mapped to the screen for the event's global
    // position.
    const QPoint centre = form->NextBtn->rect().center();
    // Posted, not sent: the events wait in the queue, which owns them from here on, and are
    // delivered while the window is disabled.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(form->NextBtn, new QMouseEvent(type, centre, form->NextBtn->mapToGlobal(centre),
                                                                   Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    // The wait handles the queued events, and a disabled window does not act on mouse clicks.
    form->WaitMs(100);
    form->HideStatus();
    // Handles whatever is left once the window is enabled again, so a click that was only put off,
    // not dropped, would show up in the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(form->statusForm->isVisible());
    EXPECT_EQ(CurrentStage(), SensorSelectionStage);
    EXPECT_EQ(ReadsOf("Frequency"), 0);
}
