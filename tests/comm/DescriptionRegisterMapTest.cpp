// The processor module's description seen as the transactions' register map.
#include <gtest/gtest.h>

#include "comm/DescriptionRegisterMap.h"
#include "device/TavrinParametersDescription.h"

namespace {

TEST(DescriptionRegisterMapTest, AnswersFromTheLoadedSet)
{
    TTavrinParametersDescription description;
    description.LoadDescription(10);
    const DescriptionRegisterMap map(description);

    const tParam* massFlow = description.GetParamByName("MassFlow");
    ASSERT_NE(massFlow, nullptr);
    const auto reg = static_cast<std::uint16_t>(massFlow->address);
    EXPECT_EQ(map.TypeAt(reg), REG_TYPE_FLOAT);
    EXPECT_EQ(map.TypeAt(static_cast<std::uint16_t>(reg + 1)), std::nullopt); // its second register starts nothing
    EXPECT_EQ(map.AddressOf("DevAddr"), std::optional<std::uint16_t>(430));
    EXPECT_EQ(map.AddressOf("NoSuchParameter"), std::nullopt);
    EXPECT_EQ(map.LastRegisterAddress(), description.GetLastRegisterAddress());
    EXPECT_EQ(map.TypeAt(static_cast<std::uint16_t>(description.GetLastRegisterAddress() + 1)), std::nullopt);

    description.LoadDescription(1); // a reload is seen at once: the map holds no copy
    EXPECT_EQ(map.LastRegisterAddress(), description.GetLastRegisterAddress());
}

} // namespace
