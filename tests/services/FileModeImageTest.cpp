// A dumped image opened in file mode: the file mode's reads give the dumped
// values, and its writes keep the image loadable.
#include <gtest/gtest.h>

#include "comm/DescriptionRegisterMap.h"
#include "comm/DeviceImage.h"
#include "device/TavrinParametersDescription.h"
#include "platform/TempFolder.h"
#include "services/ImageFiles.h"

namespace {

TEST(FileModeImage, ReadsTheDumpedValuesAndItsWritesKeepTheImageSound)
{
    TTavrinParametersDescription pm;
    pm.LoadDescription(10);
    const DescriptionRegisterMap map(pm);
    TParametersStorage store{&pm};
    store.SetFloatValue("FlowDamping", 2.5f);
    store.SetUShortValue("UnitMassFlow", 8);
    TempFolder folder;
    const auto file = folder / "device.mbr";
    ASSERT_TRUE(SaveRegisterImage(file, store).ok);

    SampleBuffer samples{};
    CommunicationPlan plan{nullptr, samples};
    const auto damping = static_cast<std::uint16_t>(pm.GetParamByName("FlowDamping")->address);
    plan.command[0] = CMD_READ_REGISTERS;
    plan.address[0] = damping;
    plan.count[0] = 2;
    plan.requestCount = 1;
    const DeviceImage image(file);
    ASSERT_EQ(image.Read(plan, 0, map, 1.0), MODBUS_OK);
    EXPECT_EQ(tRawValue(plan.values[0] | (plan.values[1] << 16)).AsFloat(), 2.5f);

    const tRawValue changed = tRawValue::FromFloat(4.0f);
    plan.command[0] = CMD_WRITE_REGISTERS;
    plan.values[0] = static_cast<std::uint16_t>(changed.word);
    plan.values[1] = static_cast<std::uint16_t>(changed.word >> 16);
    ASSERT_EQ(image.Write(plan, 0, map, [](const std::string& why) { ADD_FAILURE() << why; }), MODBUS_OK);

    TParametersStorage loaded{&pm};
    ASSERT_TRUE(LoadRegisterImage(file, loaded).Loaded());
    EXPECT_EQ(loaded.GetValue("FlowDamping").AsFloat(), 4.0f);
    EXPECT_EQ(loaded.GetValue("UnitMassFlow").AsUShort(), 8);
}

} // namespace
