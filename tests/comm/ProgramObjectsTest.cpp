// The program-wide objects: their state after start-up, the one instance,
// the access key's secret from the settings file and the worker checks.
#include <gtest/gtest.h>

#include <fstream>

#include "comm/ProgramObjects.h"
#include "comm/ReplyProcessing.h"
#include "device/AccessKey.h"
#include "platform/DialogService.h"
#include "platform/IniFile.h"
#include "platform/TempFolder.h"
#include "support/ScriptedDialogs.h"

// Builds the whole set of program objects anew in each test and checks how they are wired to each
// other. Constructing a ProgramObjects makes it the one that Program() returns, and destroying it
// withdraws it, so two must never overlap. The stores point at the descriptions beside them, which
// is why a description is reloaded in place. Free functions such as StoreReadResults and
// CheckThreadCom follow the state set up here without being handed the object.
TEST(ProgramObjects, StartWithSetOneEmptyStoresAndIdlePlans)
{
    ProgramObjects objects;
    EXPECT_EQ(&Program(), &objects);
    EXPECT_TRUE(objects.PmParamsDescription.IsParamDefined("CommonNotice"));
    EXPECT_FALSE(objects.PmParamsDescription.IsParamDefined("SwitchesState")); // from set 5 on
    EXPECT_TRUE(objects.DspParamsDescription.IsParamDefined("R0"));
    EXPECT_FALSE(objects.DspParamsDescription.IsParamDefined("DriveMode")); // from DSP set 3 on
    EXPECT_TRUE(objects.PmParamsStorage.GetNames().empty());
    EXPECT_TRUE(objects.DspParamsStorage.GetNames().empty());
    EXPECT_EQ(objects.PmParamsStorage.GetDescription(), &objects.PmParamsDescription);
    EXPECT_EQ(objects.DspParamsStorage.GetDescription(), &objects.DspParamsDescription);
    EXPECT_FALSE(objects.EventsDescription.GetMessage(0x80, 0, 0).empty());
    EXPECT_FALSE(objects.MenuTexts.GetMassFlowUnitsMenu().empty());
    EXPECT_TRUE(IsPlanIdle(&objects.OperationPlan) && IsPlanIdle(&objects.PollPlan));
    EXPECT_EQ(objects.ActiveComSetup.Settings(), ComSetup{});
    EXPECT_FALSE(objects.ActiveComSetup.IsOpen());

    // Later loads change the contents, never the objects the others hold on to.
    objects.PmParamsDescription.LoadDescription(10);
    // The map was built while set 1 was loaded, yet it finds a name that came with set 10: it
    // reads the live description and keeps no copy of the old one.
    EXPECT_TRUE(objects.PmRegisterMap.AddressOf("SwitchesState").has_value());
}

TEST(ProgramObjects, OnlyOneAtATime)
{
    {
        // The inner scope ends this object's life, so that the last check runs with no instance
        // left. The failed second construction must leave the first one registered.
        ProgramObjects objects;
        EXPECT_THROW(ProgramObjects second, std::logic_error);
        EXPECT_EQ(&Program(), &objects);
    }
    EXPECT_THROW(Program(), std::logic_error);
}

TEST(ProgramObjects, PollPlanAnswersAreNotStoredDirectly)
{
    ProgramObjects objects;
    auto& plan = objects.PollPlan;
    plan.command[0] = CMD_READ_REGISTERS;
    plan.address[0] = 430;
    plan.count[0] = 1;
    plan.requestCount = 1;
    // The request is filled and its result is OK, so 0 with an empty store comes from the plan
    // being the poll plan. The operation plan is merely empty and gives 16.
    EXPECT_EQ(StoreReadResults(&plan, &objects.PmParamsStorage), 0);
    EXPECT_TRUE(objects.PmParamsStorage.GetNames().empty());
    EXPECT_EQ(StoreReadResults(&objects.OperationPlan, &objects.PmParamsStorage), 16);
}

TEST(ProgramObjects, AccessKeySecretComesFromTheSettingsFile)
{
    TempFolder folder;
    ProgramObjects objects;
    objects.PmParamsStorage.SetUShortValue("CUR_SN", 4711);
    // The reset empties the plan first, so the key is composed as request 0 and its value lands in
    // values[0] on every call.
    const auto keyWritten = [&objects] {
        ResetPlan(&objects.OperationPlan);
        objects.Composers.GetAccessToProtectedParameters(&objects.OperationPlan);
        return objects.OperationPlan.values[0];
    };

    IniFile absent(folder / "Kantrelo.ini");
    objects.LoadSettings(absent);
    EXPECT_EQ(keyWritten(), AccessKeyFromSerial(4711, kDefaultAccessKeySecret));

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // IniFile below opens it.
    std::ofstream(folder / "Kantrelo.ini") << "[Settings]\r\nAccessKeySecret=our own secret\r\n";
    IniFile settings(folder / "Kantrelo.ini");
    objects.LoadSettings(settings);
    EXPECT_EQ(keyWritten(), AccessKeyFromSerial(4711, "our own secret"));
    EXPECT_EQ(objects.PmParamsStorage.GetNames(), std::vector<std::string>{"CUR_SN"});
}

TEST(ProgramObjects, WorkerChecksOnTheProgramsObjects)
{
    ProgramObjects objects;
    // The scripted dialogs are shared between tests; the reset drops what an earlier one left, or
    // the count of shown dialogs at the end could be off.
    auto& dialogs = ScriptedDialogs();
    dialogs.Reset();
    int stops = 0;
    objects.WorkerCheck.SetStopTimers([&stops] { ++stops; });
    EXPECT_TRUE(CheckThreadCom());
    EXPECT_NO_THROW(CheckThreadComOrThrow());
    objects.WorkerCheck.SetWorkerFailedTest([] { return true; });
    EXPECT_FALSE(CheckThreadCom());
    EXPECT_THROW(CheckThreadComOrThrow(), std::runtime_error);
    // The two checks that passed stopped nothing; the two that failed stopped the timers once
    // each.
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(dialogs.TakeShown().size(), 1u); // the throwing check shows nothing itself
}
