// The service commands and the calibration wizard's commands against the simulator.
#include "DumpFixture.h"
#include "support/SimulatorWrites.h"

#include "lib/Exception.h"
#include "services/CurrentCalibration.h"
#include "services/ServiceCommands.h"

namespace {

// Runs service and calibration commands over an in-place plan against a simulated device, then
// checks three things: the registers written and their order, the values the simulator ends with,
// and the values left in the store. The request log is what proves the order, so it is cleared
// before a step whose writes are compared. The last test needs no device: it checks the texts,
// outcomes and buttons that follow from a command and its result.
class ServiceCommandsTest : public DumpFixture {
protected:
    void SetUp() override
    {
        StartQuietDevice();
        pmStore.SetUShortValue("CUR_SN", static_cast<std::uint16_t>(sim->GetValue("CUR_SN")));
        // Drops the requests made during start-up, so that the register lists compared later hold
        // just the writes of the command under test.
        sim->ResetCounters();
    }

    InPlaceLinks Links() { return {&plan, &composers, &waiter}; }

    // The leading :: is needed: without it the name would resolve to this member, which takes no
    // argument.
    std::vector<std::uint32_t> WrittenRegisters() const { return ::WrittenRegisters(*sim); }
    std::uint32_t Reg(const char* name) const { return pm.GetParamByName(name)->address; }
};

TEST_F(ServiceCommandsTest, TotalsResetWritesOneToFourInOrder)
{
    ASSERT_TRUE(RunServiceCommand(ServiceCommand::ResetAllTotals, Links(), pmStore));
    EXPECT_EQ(WrittenRegisters(),
              (std::vector<std::uint32_t>{Reg("SumReset1"), Reg("SumReset2"), Reg("SumReset3"), Reg("SumReset4")}));
}

TEST_F(ServiceCommandsTest, FactoryZeroIsBracketedByTheKeyAndKeepsTheOldValueOnFailure)
{
    pmStore.SetFloatValue("ZeroPoint", 0.125f);
    ASSERT_TRUE(RunServiceCommand(ServiceCommand::SaveFactoryZeroPoint, Links(), pmStore));
    const std::uint32_t key = Reg(kAccessKeyParam);
    // The same register opens and closes the access, so only its position tells the two writes
    // apart: key, value, key.
    EXPECT_EQ(WrittenRegisters(), (std::vector<std::uint32_t>{key, Reg("FactoryZeroPoint"), key}));
    EXPECT_EQ(sim->GetFloat("FactoryZeroPoint"), 0.125f);
    EXPECT_FALSE(sim->AccessOpen());

    pmStore.SetFloatValue("ZeroPoint", 0.5f);
    sim->ResetCounters();
    // The fault is limited to two requests, so the later write of the key that closes the access
    // gets a normal answer.
    sim->InjectFault(devsim::Fault::Exception(4), 2); // the key and the value are refused
    EXPECT_FALSE(RunServiceCommand(ServiceCommand::SaveFactoryZeroPoint, Links(), pmStore));
    // The store must hold 0.125 from the successful run, not the 0.5 that the device refused.
    EXPECT_EQ(pmStore.GetValue("FactoryZeroPoint").AsFloat(), 0.125f);
    EXPECT_EQ(WrittenRegisters().back(), key) << "closed by a run of its own";
    EXPECT_FALSE(sim->AccessOpen());
}

TEST_F(ServiceCommandsTest, DeviceExceptionIsAFailureAndTheStoreGoesBack)
{
    pmStore.SetUShortValue("CUR_Restore_Coefficient", 0);
    sim->InjectFault(devsim::Fault::Exception(3));
    EXPECT_FALSE(RunServiceCommand(ServiceCommand::RestoreCurrentCalibration, Links(), pmStore));
    EXPECT_EQ(pmStore.GetValue("CUR_Restore_Coefficient").AsUShort(), 0);
    EXPECT_EQ(TextsOf(ServiceCommand::RestoreCurrentCalibration).failure, 129);
    EXPECT_TRUE(RunServiceCommand(ServiceCommand::RestoreCurrentCalibration, Links(), pmStore));
}

TEST_F(ServiceCommandsTest, CopyAndDspResetAndMissingParameters)
{
    pmStore.SetFloatValue("CUR_Current_Offset", 0.25f);
    pmStore.SetFloatValue("CUR_Current_Gain", 1.5f);
    ASSERT_TRUE(RunServiceCommand(ServiceCommand::CopyCurrentToHidden, Links(), pmStore));
    EXPECT_EQ(WrittenRegisters(), (std::vector<std::uint32_t>{Reg("CUR_Hidden_Gain"), Reg("CUR_Hidden_Offset")}));
    EXPECT_EQ(sim->GetFloat("CUR_Hidden_Gain"), 1.5f);

    sim->ResetCounters();
    ASSERT_TRUE(RunServiceCommand(ServiceCommand::ResetDsp, Links(), pmStore));
    ASSERT_EQ(sim->Requests().size(), 1u);
    // The first byte of a Modbus PDU is the function code. WrittenRegisters() takes function 16
    // alone, so it would not show this request.
    EXPECT_EQ(sim->Requests()[0][0], 175);

    TParametersStorage dspOnly{&dsp};
    // A store without the parameters is told by an exception, while a refusal by the device gives
    // false.
    EXPECT_THROW(RunServiceCommand(ServiceCommand::ResetAllTotals, Links(), dspOnly), Exception);
}

TEST_F(ServiceCommandsTest, CalibrationSetsTheModeFirstAndRestoresTheSettingsAfter)
{
    pmStore.SetUShortValue("CUR_Assign", 0);
    EXPECT_TRUE(CurrentOutputUnused(pmStore));
    // The 7.0 differs from the 4.0 sent below, so the final check cannot pass unless the restore
    // really wrote the value.
    const SimulationSettings before{0, tRawValue::FromFloat(7.0f)};

    StagedStoreValues staged(pmStore);
    ASSERT_TRUE(RunInPlace(Links(), [&](CommunicationPlan* p) {
        ComposeCalibrationCommand({CalibrationCommand::SetCurrent, 4.0f}, composers, p, staged);
    }));
    EXPECT_EQ(WrittenRegisters(), (std::vector<std::uint32_t>{Reg("CUR_Simulation_Mode"), Reg("CUR_Value_Simulation")}));
    EXPECT_EQ(sim->GetValue("CUR_Simulation_Mode"), 1u);
    EXPECT_EQ(sim->GetFloat("CUR_Value_Simulation"), 4.0f);

    ASSERT_TRUE(RunInPlace(Links(), [&](CommunicationPlan* p) {
        ComposeCalibrationCommand({CalibrationCommand::Trim4mA, 4.15f}, composers, p, staged);
    }));
    EXPECT_EQ(sim->GetFloat("CUR_Trim_4mA"), 4.15f);

    sim->ResetCounters();
    ASSERT_TRUE(RestoreSimulation(before, Links(), pmStore));
    // The order is the reverse of setting: the value goes back while the simulation mode is still
    // on, and the mode is switched off last.
    EXPECT_EQ(WrittenRegisters(), (std::vector<std::uint32_t>{Reg("CUR_Value_Simulation"), Reg("CUR_Simulation_Mode")}));
    EXPECT_EQ(sim->GetValue("CUR_Simulation_Mode"), 0u);
    EXPECT_EQ(sim->GetFloat("CUR_Value_Simulation"), 7.0f);
}

TEST(CurrentCalibration, TextsFollowTheCommandInFlight)
{
    const std::string mA = "мА";
    struct Case {
        PendingCommand pending;
        bool ok;
        int request, status;
        std::string statusSuffix;
        // A failed command enables nothing. A successful SetCurrent enables a send step at 4 and
        // at 20, but not at 12.
        EnabledOnSuccess enables;
    } cases[] = {
        {{CalibrationCommand::SetCurrent, 4.0f}, true, 502, 507, "4мА", EnabledOnSuccess::Send4mA},
        {{CalibrationCommand::SetCurrent, 20.0f}, true, 502, 507, "20мА", EnabledOnSuccess::Send20mA},
        {{CalibrationCommand::SetCurrent, 12.0f}, true, 502, 511, "", EnabledOnSuccess::Nothing},
        {{CalibrationCommand::SetCurrent, 4.0f}, false, 502, 506, "", EnabledOnSuccess::Nothing},
        {{CalibrationCommand::Trim4mA, 4.15f}, true, 512, 508, "4мА", EnabledOnSuccess::Forward},
        {{CalibrationCommand::Trim20mA, 19.9f}, true, 512, 508, "20мА", EnabledOnSuccess::Forward},
        {{CalibrationCommand::Adjust}, true, 513, 509, "", EnabledOnSuccess::ForwardAndFinish},
        {{CalibrationCommand::Adjust}, false, 513, 506, "", EnabledOnSuccess::Nothing},
        {{CalibrationCommand::RestoreFactory}, true, 514, 510, "", EnabledOnSuccess::Nothing},
    };
    for (const Case& c : cases) {
        // The request text does not depend on the result: SetCurrent gives 502 in the failed case
        // too.
        EXPECT_EQ(RequestText(c.pending, mA).id, c.request);
        const CalibrationOutcome outcome = OutcomeOf(c.pending, c.ok, mA);
        EXPECT_EQ(outcome.status.id, c.status);
        EXPECT_EQ(outcome.status.suffix, c.statusSuffix);
        EXPECT_EQ(outcome.logKind, c.ok ? 0 : 1);
        EXPECT_EQ(outcome.enables, c.enables);
    }
    EXPECT_EQ(RequestText({CalibrationCommand::SetCurrent, 12.4f}, mA).suffix, "12мА");
    // The error is a percentage of the first argument: (12.3 - 12.0) / 12.0 * 100 = 2.5. The
    // tolerance is there because 12.3 has no exact binary form.
    EXPECT_NEAR(CurrentSetError(12.0, 12.3), 2.5, 1e-9);
    EXPECT_FALSE(ButtonsOf(CalibrationPage::Start).back);
    EXPECT_TRUE(ButtonsOf(CalibrationPage::Test).finishCaption);
}

} // namespace
