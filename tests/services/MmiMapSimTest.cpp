// The MMI wizard's write and the switch of the register map, against the
// simulator: the program then sees the MMI map as identification expects.
#include "DumpFixture.h"

#include "comm/PortSearch.h"
#include "services/MmiWizardData.h"
#include "services/MmiWizardValues.h"

namespace {

// Runs single Modbus requests and whole wizard writes against the simulated device, then checks
// both what it answers and which requests it received. The helpers work in place on the fixture's
// one plan, so each request finishes before the next begins. The first test switches the register
// map and back; the others fill a store with the device's values, change a few and hand both
// stores to WriteMmiPages, whose outcome depends on the access level.
class MmiMapSimTest : public DumpFixture {
protected:
    void SetUp() override { StartQuietDevice(); }
    InPlaceLinks Links() { return {&plan, &composers, &waiter}; }

    // One function-3 read of `count` registers from `reg`; the first word, or
    // nullopt when the device did not answer with data.
    std::optional<std::uint16_t> ReadRegister(std::uint16_t reg, std::uint16_t count = 1)
    {
        bool ok = RunInPlace(Links(), [&](CommunicationPlan* p) {
            p->command[0] = CMD_READ_REGISTERS;
            p->address[0] = reg;
            p->count[0] = count;
            p->requestCount = 1;
        });
        // The plan's values mean something only after a successful run, so a failure must not
        // return what they hold.
        return ok ? std::optional<std::uint16_t>(plan.values[0]) : std::nullopt;
    }
    bool WriteMapMode(std::uint16_t mode)
    {
        // The composer is given only the store and the name, so the new mode has to be in the
        // store before the request is composed.
        pmStore.SetUShortValue("ModbusMapMode", mode);
        return RunInPlace(Links(), [&](CommunicationPlan* p) {
            composers.ComposeRequestToWriteParam(p, &pmStore, "ModbusMapMode");
        });
    }
    std::uint16_t Reg(const char* name) const { return static_cast<std::uint16_t>(pm.GetParamByName(name)->address); }
};

TEST_F(MmiMapSimTest, TheWrittenMapModeSwitchesWhatTheDeviceServes)
{
    ASSERT_EQ(ReadRegister(Reg("ModbusMapMode")), 0);
    ASSERT_TRUE(WriteMapMode(1));
    EXPECT_EQ(ReadRegister(Reg("ModbusMapMode")), 1) << "identification reads the MMI map";
    EXPECT_EQ(ReadRegister(kMmiAddressRegister), sim->Link().address) << "the link search's MMI probe";
    EXPECT_EQ(ReadRegister(Reg("DevAddr"), 3), std::nullopt) << "the own map's link registers are gone";
    EXPECT_EQ(ReadRegister(Reg("FlowDamping")), std::nullopt);

    // The way back works because the mode register is served, and can be written, in the MMI map
    // too.
    ASSERT_TRUE(WriteMapMode(0));
    EXPECT_EQ(ReadRegister(Reg("ModbusMapMode")), 0);
    EXPECT_EQ(ReadRegister(Reg("DevAddr")), sim->Link().address);
}

TEST_F(MmiMapSimTest, PagesAreWrittenInOneRunWithTheByteOrderLast)
{
    TParametersStorage read{&pm};
    for (const char* name : MmiWrittenParams())
        read.SetValue(name, sim->GetValue(name));
    TParametersStorage mmi{&pm};
    for (const char* name : MmiWrittenParams())
        mmi.SetValue(name, read.GetValue(name));
    mmi.SetUShortValue("UnitMassFlow", 5);
    mmi.SetUShortValue("SumMode1", 2);
    // Set as raw bits because this is a NaN: it compares unequal even to itself as a float, so the
    // check below compares integers.
    mmi.SetValue("DensityCutoff", 0x7FA00000u);
    sim->ResetCounters();
    const MmiWriteOutcome written = WriteMmiPages(Links(), mmi, read, 1);
    ASSERT_TRUE(written.ok);
    EXPECT_TRUE(written.refused.empty());
    const auto requests = sim->Requests();
    // One request for each of the 39 written parameters, though only three were given new values.
    ASSERT_EQ(requests.size(), 39u);
    // Byte 0 of a request is the function code; bytes 1 and 2 are the register, high byte first.
    // With the byte order last, no float follows a change of it.
    EXPECT_EQ((requests.back()[1] << 8) | requests.back()[2], Reg("FloatByteOrder"));
    EXPECT_EQ((requests.front()[1] << 8) | requests.front()[2], Reg("UnitPressure"));
    EXPECT_EQ(sim->GetValue("UnitMassFlow"), 5u);
    EXPECT_EQ(sim->GetValue("SumMode1"), 2u);
    EXPECT_EQ(sim->GetValue("DensityCutoff"), 0x7FA00000u);

    sim->InjectFault(devsim::Fault::Exception(4));
    EXPECT_FALSE(WriteMmiPages(Links(), mmi, read, 1).ok) << "one refused write fails the run";
}

// Level 3 may not write "DensityCutoff" in any set: the run leaves it out,
// silently while it holds the value read, refused once it was changed.
TEST_F(MmiMapSimTest, AtLevelThreeTheDensityCutoffIsLeftOutAndAChangeOfItRefused)
{
    TParametersStorage read{&pm};
    for (const char* name : MmiWrittenParams())
        read.SetValue(name, sim->GetValue(name));
    const std::uint32_t held = sim->GetValue("DensityCutoff");
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "as read");
        TParametersStorage mmi{&pm};
        for (const char* name : MmiWrittenParams())
            mmi.SetValue(name, read.GetValue(name));
        if (changed)
            mmi.SetValue("DensityCutoff", 0x7FA00000u);
        sim->ResetCounters();
        const MmiWriteOutcome written = WriteMmiPages(Links(), mmi, read, 3);
        // A refused parameter is only reported in the outcome; the run itself still succeeds.
        EXPECT_TRUE(written.ok);
        EXPECT_EQ(written.refused, changed ? std::vector<std::string>{"DensityCutoff"} : std::vector<std::string>{});
        const auto requests = sim->Requests();
        // The 39 parameters less "DensityCutoff", whether it was changed or not.
        EXPECT_EQ(requests.size(), 38u);
        for (const auto& pdu : requests)
            EXPECT_NE((pdu[1] << 8) | pdu[2], Reg("DensityCutoff"));
        EXPECT_EQ(sim->GetValue("DensityCutoff"), held);
    }
}

} // namespace
