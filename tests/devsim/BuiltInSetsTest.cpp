// The simulator over the program's built-in description sets: the identity it
// reports leads the program's own key choice back to its sets, and the reads
// the program makes of a whole map are served.
#include <gtest/gtest.h>

#include "SimTestSupport.h"
#include "device/AccessKey.h"
#include "device/FunctionsVersions.h"
#include "device/TavrinParametersDescription.h"

namespace devsim::test {
namespace {

// Uses EXPECT since it returns a value. After a failed read it returns 0 and the test goes on, so
// a wrong key further down may only be the consequence of a read reported here.
std::uint16_t ReadWord(modbus_t* ctx, int reg)
{
    std::uint16_t word = 0;
    EXPECT_EQ(modbus_read_registers(ctx, reg, 1, &word), 1) << reg;
    return word;
}

// What the program reads to identify a device, read over the wire.
tFunctionsVersions Identify(modbus_t* ctx, const TParametersDescription& map)
{
    // Addresses come from the map by name, so map must describe the same set the simulator serves.
    // The name has to exist in it, because the result is dereferenced at once.
    auto at = [&](const char* name) { return ReadWord(ctx, static_cast<int>(map.GetParamByName(name)->address)); };
    tFunctionsVersions v;
    // Every part arrives as a 16-bit register and is narrowed to a byte, except SoftPlus, which
    // fills the 16-bit revision.
    v.SetPmVersion({static_cast<std::uint8_t>(at("HardWareVersion")), static_cast<std::uint8_t>(at("HardModification")),
                    static_cast<std::uint8_t>(at("SoftRevision")), at("SoftPlus"),
                    static_cast<std::uint8_t>(at("RevisionDay")), static_cast<std::uint8_t>(at("RevisionMonth")),
                    static_cast<std::uint8_t>(at("RevisionYear"))});
    // Revision and date stay 0 here. That is needed for a match, because the MM key compares the
    // revision too.
    v.SetMmVersion({static_cast<std::uint8_t>(at("Bf_HardRev")), static_cast<std::uint8_t>(at("Bf_Modification")),
                    static_cast<std::uint8_t>(at("Bf_SoftRev"))});
    // The order is processor board, interface board, measuring board; swapped arguments would
    // compile and give key 0 or a wrong one.
    v.SetBoardIds(at("TargetBoardId"), at("InterfaceBoardId"), at("MmBoardId"));
    return v;
}

// dspSet is both the DSP set the simulator is told to serve and the MM key its identity must lead
// to.
struct SetCase {
    unsigned set;
    unsigned dspSet;
    unsigned programKey; // sets 3 and 6 share their versions with an earlier set of equal map
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of SetCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const SetCase& c, std::ostream* out)
{
    *out << "set " << c.set << " (DSP set " << c.dspSet << ", versions of set " << c.programKey << ")";
}

class EachSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(EachSet, IdentityLeadsTheProgramToTheServedMap)
{
    const SetCase& c = GetParam();
    SimulatorOptions options;
    options.set = c.set;
    options.dspSet = c.dspSet;
    DeviceSimulator sim(options);
    sim.Start();
    LibmodbusMaster master(sim.SlavePath(), 1);
    // The test loads its own copy of the set, so addresses and section bounds come from the
    // program's description and not from the simulator.
    TTavrinParametersDescription map;
    map.LoadDescription(c.set);
    // Addresses count from 0, hence one register more than the last address.
    EXPECT_EQ(sim.RegisterCount(), map.GetLastRegisterAddress() + 1);

    const tFunctionsVersions v = Identify(*master, map);
    EXPECT_EQ(GetPmDescriptionKey(v), c.programKey);
    EXPECT_EQ(GetMmDescriptionKey(v), c.dspSet);
    EXPECT_EQ(GetDspBoardKey(v), 1u);

    // The register dump reads every section in one request each.
    for (std::size_t i = 0; i < map.GetSectionsCount(); ++i) {
        const TSection* section = map.GetSection(i);
        // lastAddress is where the section's last parameter starts, so a two-register type needs
        // one register more. A section from 300 whose last parameter is a float at 318, say, ends
        // at 319 and takes 20 words. Without the step half of that value would go unread.
        std::uint32_t last = section->lastAddress;
        if (IsTwoRegisterType(map.GetParamByAddress(last)->type))
            ++last;
        std::vector<std::uint16_t> words(last - section->firstAddress + 1);
        EXPECT_EQ(modbus_read_registers(*master, static_cast<int>(section->firstAddress),
                                        static_cast<int>(words.size()), words.data()),
                  static_cast<int>(words.size()))
            << "section " << i;
    }
}

// For sets 3 and 6 the expected key is that of the earlier set, 1 and 5. The names end in the set
// number, which must be unique among the cases, as GoogleTest refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Sets, EachSet,
                         ::testing::Values(SetCase{1, 1, 1}, SetCase{2, 2, 2}, SetCase{3, 3, 1}, SetCase{4, 4, 4},
                                           SetCase{5, 5, 5}, SetCase{6, 6, 5}, SetCase{7, 7, 7}, SetCase{8, 4, 8},
                                           SetCase{9, 5, 9}, SetCase{10, 7, 10}),
                         [](const auto& info) { return "Set" + std::to_string(info.param.set); });

TEST(BuiltInSet, ProgramReadsOfSetTenAreServed)
{
    // Default options select set 10.
    DeviceSimulator sim(SimulatorOptions{});
    sim.Start();
    LibmodbusMaster master(sim.SlavePath(), 1);
    // 125 registers is the most one Modbus read may ask for; the largest block here takes 96.
    std::uint16_t words[125] = {};
    const struct {
        int reg;
        int count;
    } blocks[] = {{300, 20}, {701, 9}, {750, 9}, {800, 9}, {850, 9}, {227, 4}, {1500, 9},
                  {100, 33}, {1601, 96}, {1700, 96}, {2200, 65}, {400, 6}, {38, 1}, {211, 3}, {268, 2}, {270, 1}, {430, 3}};
    for (const auto& b : blocks)
        EXPECT_EQ(modbus_read_registers(*master, b.reg, b.count, words), b.count) << b.reg;
    // The simulator must also refuse: a register it does not serve gives an error, not a made-up
    // value.
    EXPECT_EQ(modbus_read_registers(*master, 2431, 1, words), -1);
}

TEST(BuiltInSet, ProtectedSensorDataNeedsTheKey)
{
    SimulatorOptions options;
    // A fixed serial number lets the test work out the key without reading it from the device.
    options.serialNumber = 2024;
    DeviceSimulator sim(options);
    sim.Start();
    LibmodbusMaster master(sim.SlavePath(), 1);
    // 0.5f is 0x3F000000, and the low word goes first.
    const std::uint16_t accuracy[2] = {0x0000, 0x3F00}; // 0.5 in the default order
    EXPECT_EQ(modbus_write_registers(*master, 1, 2, accuracy), -1);
    // libmodbus reports Modbus exception 5 as EMBXACK. errno is checked before any other call can
    // change it.
    EXPECT_EQ(errno, EMBXACK);

    // What the program sends, in the order the device receives it.
    const std::uint16_t key = AccessKeyFromSerial(2024, kDefaultAccessKeySecret);
    // Writing 0 to register 201 closes the access again. A key is never 0, so opening and closing
    // cannot be confused.
    const std::uint16_t close = 0;
    ASSERT_EQ(modbus_write_registers(*master, 201, 1, &key), 1);
    EXPECT_EQ(modbus_write_registers(*master, 1, 2, accuracy), 2);
    ASSERT_EQ(modbus_write_registers(*master, 201, 1, &close), 1);
    EXPECT_EQ(sim.GetFloat("AccuracyDevice"), 0.5f);
    EXPECT_FALSE(sim.AccessOpen());
}

TEST(BuiltInSet, AnotherSecretGivesAnotherKey)
{
    SimulatorOptions options;
    options.accessSecret = "site secret";
    DeviceSimulator sim(options);
    sim.Start();
    LibmodbusMaster master(sim.SlavePath(), 1);
    const std::uint16_t serial = sim.GetValue("CUR_SN");
    const std::uint16_t defaultKey = AccessKeyFromSerial(serial, kDefaultAccessKeySecret);
    const std::uint16_t siteKey = AccessKeyFromSerial(serial, "site secret");
    // The write succeeds even with the wrong key; only the access stays closed, so the return
    // value alone does not tell whether the key fitted.
    ASSERT_EQ(modbus_write_registers(*master, 201, 1, &defaultKey), 1);
    EXPECT_FALSE(sim.AccessOpen());
    ASSERT_EQ(modbus_write_registers(*master, 201, 1, &siteKey), 1);
    EXPECT_TRUE(sim.AccessOpen());
}

TEST(BuiltInSet, DspParametersOfTheChosenSet)
{
    SimulatorOptions options;
    options.dspSet = 6;
    DeviceSimulator sim(options);
    sim.Start();
    RawMaster raw(sim.SlavePath());
    sim.SetDspValue("DriveCoilSwitch", 1); // only DSP set 6 has it, at 52
    // The reply has five data bytes, a four-byte header and the one-byte value, plus four leading
    // bytes and two of CRC: 11 in all, with the value at index 8.
    const auto reply = raw.Transact({1, 0xAC, 10, 2, 0x21, 52}, 5 + 6);
    ASSERT_EQ(reply.size(), 11u);
    EXPECT_EQ(reply[8], 1);
    // Set numbers are checked in the constructor, so a bad one throws before anything is started.
    EXPECT_THROW(DeviceSimulator(SimulatorOptions{.dspSet = 8}), std::invalid_argument);
    EXPECT_THROW(DeviceSimulator(SimulatorOptions{.set = 0}), std::invalid_argument);
}

} // namespace
} // namespace devsim::test
