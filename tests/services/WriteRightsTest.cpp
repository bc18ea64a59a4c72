// The description's rights as the roads that write parameters ask them: the
// parameters level 3 may not write in any set, the commands that write them,
// and a composed plan's writes.
#include <gtest/gtest.h>

#include "device/ParamTableSet.h"
#include "device/TavrinParametersDescription.h"
#include "platform/StringTable.h"
#include "services/CurrentCalibration.h"
#include "services/ServiceCommands.h"
#include "services/WriteRights.h"

namespace {

// Each of the ten sets: (parameter, level) -> writable. Level 3 may neither
// see nor write the zero-point limits and the density cutoff; the factory and
// level 2 may write them.
TEST(WriteRights, TheZeroLimitsAndTheDensityCutoffAreNotLevelThreesInAnySet)
{
    TTavrinParametersDescription pm;
    for (unsigned key = 1; key <= kPmSetCount; ++key) {
        pm.LoadDescription(key);
        for (const char* name : {"ZpStdDevLimit", "ZpToFactoryOffsetLimit", "DensityCutoff"}) {
            SCOPED_TRACE(std::string(name) + " set " + std::to_string(key));
            ASSERT_TRUE(pm.IsParamDefined(name));
            for (const auto& [level, writable] : {std::pair{1, true}, {2, true}, {3, false}})
                EXPECT_EQ(MayWriteParam(pm, name, level), writable) << "level " << level;
            EXPECT_FALSE(pm.IsParamVisible(name, 3));
        }
        EXPECT_EQ(RefusedParams(pm, {"ZpZeroingTime", "DensityCutoff", "NoSuchParameter", "ZpStdDevLimit"}, 3),
                  (std::vector<std::string>{"DensityCutoff", "ZpStdDevLimit"}));
    }
}

// The commands' parameters, by level: what a command writes decides, not what
// it only reads ("CUR_Current_Offset" for the copy) and not the access key.
TEST(WriteRights, ACommandIsRefusedByWhatItWrites)
{
    TTavrinParametersDescription pm;
    pm.LoadDescription(10);
    using V = std::vector<std::string>;
    const struct {
        ServiceCommand command;
        int level;
        V refused;
    } cases[] = {
        {ServiceCommand::RestoreCurrentCalibration, 3, V{"CUR_Restore_Coefficient"}},
        {ServiceCommand::RestoreCurrentCalibration, 2, V{}},
        {ServiceCommand::CopyCurrentToHidden, 3, V{"CUR_Hidden_Offset", "CUR_Hidden_Gain"}},
        {ServiceCommand::CopyCurrentToHidden, 2, V{"CUR_Hidden_Offset", "CUR_Hidden_Gain"}},
        {ServiceCommand::CopyCurrentToHidden, 1, V{}},
        {ServiceCommand::SaveFactoryZeroPoint, 3, V{"FactoryZeroPoint"}},
        {ServiceCommand::SaveFactoryZeroPoint, 2, V{}},
        {ServiceCommand::ResetAllTotals, 3, V{}},
        {ServiceCommand::ResetDsp, 3, V{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServiceCommandRefusals(c.command, pm, c.level), c.refused)
            << static_cast<int>(c.command) << " at level " << c.level;
    EXPECT_EQ(CalibrationCommandRefusals(CalibrationCommand::RestoreFactory, pm, 3), V{"CUR_Restore_Coefficient"});
    EXPECT_EQ(CalibrationCommandRefusals(CalibrationCommand::RestoreFactory, pm, 1), V{});
    for (const CalibrationCommand command : {CalibrationCommand::SetCurrent, CalibrationCommand::Trim4mA,
                                             CalibrationCommand::Trim20mA, CalibrationCommand::Adjust,
                                             CalibrationCommand::EndSimulation})
        EXPECT_EQ(CalibrationCommandRefusals(command, pm, 3), V{}) << static_cast<int>(command);
    EXPECT_EQ(WriteRefusedLine("DensityCutoff"), "DensityCutoff - " + LoadStr(146));
}

} // namespace
