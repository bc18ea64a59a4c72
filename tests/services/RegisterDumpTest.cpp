// The register dump against the simulator: read run, image, write run back.
#include "DumpFixture.h"

#include <set>

#include "lib/Exception.h"
#include "platform/TempFolder.h"
#include "services/ImageFiles.h"
#include "services/RegisterDumpRun.h"

namespace {

class RegisterDumpTest : public DumpFixture {
protected:
    void SetUp() override { StartQuietDevice(); }

    // Reads the device into pmStore and saves the image.
    void DumpToFile()
    {
        TRegisterDumpRun run(Links(), pmStore, 3);
        run.StartRead();
        ASSERT_EQ(RunToEnd(run), DumpTick::Done);
        ASSERT_TRUE(SaveRegisterImage(file, pmStore).ok);
    }

    TempFolder folder;
    std::filesystem::path file = folder / "device.mbr";
};

TEST_F(RegisterDumpTest, ReadRunReadsEachSectionOnceAndTheImageHoldsTheDevice)
{
    sim->ResetCounters();
    TRegisterDumpRun run(Links(), pmStore, 3);
    run.StartRead();
    EXPECT_EQ(run.Position().maximum, 28u);
    EXPECT_EQ(RunToEnd(run), DumpTick::Done);
    EXPECT_EQ(RequestsOf(3), 28u);
    EXPECT_EQ(sim->Requests().size(), 28u);
    ASSERT_TRUE(SaveRegisterImage(file, pmStore).ok);

    TParametersStorage fromFile{&pm};
    ASSERT_TRUE(LoadRegisterImage(file, fromFile).Loaded());
    for (std::size_t s = 0; s < pm.GetSectionsCount(); ++s) {
        for (auto it = pm.GetSectionBegin(s); it != pm.GetSectionEnd(s) && !it.IsEnd(); it.Next()) {
            if (it.GetParam() != nullptr && std::string_view(it->name) != kAccessKeyParam) {
                EXPECT_EQ(fromFile.GetValue(it->name).AsUInt(), sim->GetValue(it->name)) << it->name;
            }
        }
    }
}

TEST_F(RegisterDumpTest, WritingTheImageBackRestoresChangedRegisters)
{
    DumpToFile();
    const float flowBefore = sim->GetFloat("FlowDamping");
    const std::uint32_t unitBefore = sim->GetValue("UnitMassFlow");
    sim->SetFloat("FlowDamping", flowBefore + 1.25f);
    sim->SetValue("UnitMassFlow", unitBefore == 1 ? 2 : 1);

    TParametersStorage image{&pm};
    ASSERT_TRUE(LoadRegisterImage(file, image).Loaded());
    TRegisterDumpRun run(Links(), image, 3);
    sim->ResetCounters(); // before the start: its first step may go out at once
    run.StartWrite();
    const unsigned writable = run.Position().maximum;
    EXPECT_EQ(writable, 395u); // level 3's rights less the fixed-value settings, kept for level 1
    EXPECT_EQ(RunToEnd(run), DumpTick::Done);
    std::set<std::uint32_t> written; // a request repeated after a slow answer counts once
    for (const auto& pdu : sim->Requests())
        if (pdu[0] == 16)
            written.insert((pdu[1] << 8) | pdu[2]);
    EXPECT_EQ(written.size(), writable);
    EXPECT_EQ(sim->GetFloat("FlowDamping"), flowBefore);
    EXPECT_EQ(sim->GetValue("UnitMassFlow"), unitBefore);
}

TEST_F(RegisterDumpTest, ProtectedWriteOpensFirstAndClosesAtEveryEnd)
{
    DumpToFile();
    TParametersStorage image{&pm};
    ASSERT_TRUE(LoadRegisterImage(file, image).Loaded());
    const tParam* key = pm.GetParamByName(kAccessKeyParam);

    // Done: the device's "CUR_SN" is read, then the first write step sends
    // it back, the key, the first parameter.
    TRegisterDumpRun run(Links(), image, 1);
    sim->ResetCounters();
    run.StartWrite();
    ASSERT_TRUE(waiter.WaitFor(&plan));
    ASSERT_EQ(run.Tick(), DumpTick::Running);
    ASSERT_TRUE(waiter.WaitFor(&plan));
    const auto requests = sim->Requests();
    const std::uint32_t serialRegister = pm.GetParamByName("CUR_SN")->address;
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0][0], 3);
    EXPECT_EQ((requests[0][1] << 8) | requests[0][2], serialRegister);
    EXPECT_EQ(requests[1][0], 16);
    EXPECT_EQ((requests[1][1] << 8) | requests[1][2], serialRegister);
    EXPECT_EQ((requests[2][1] << 8) | requests[2][2], key->address);
    EXPECT_EQ(RunToEnd(run), DumpTick::Done);
    EXPECT_FALSE(sim->AccessOpen());
    EXPECT_TRUE(run.AccessClosed());

    // Failed: a device exception on the first step's parameter.
    sim->ResetCounters();
    run.StartWrite();
    sim->InjectFault(devsim::Fault::Exception(4));
    RunToEnd(run);
    EXPECT_TRUE(run.FailedCode() != MODBUS_OK);
    EXPECT_FALSE(sim->AccessOpen());

    // Aborted after the step in flight.
    run.StartWrite();
    run.RequestAbort();
    EXPECT_EQ(RunToEnd(run), DumpTick::Aborted);
    EXPECT_FALSE(sim->AccessOpen());
}

// An image of another device (serial 9999 on a device of 4711) writes what
// the level may write; "CUR_SN" changes only at the level that may write it,
// and the access opens with the device's own serial at every level below 3.
// A level a test: each writes some hundreds of registers, one request each.
class ImageOfAnotherSerialTest : public RegisterDumpTest, public ::testing::WithParamInterface<int> {};

TEST_P(ImageOfAnotherSerialTest, ChangesTheSerialOnlyWhereTheLevelMayWriteIt)
{
    const int level = GetParam();
    const std::uint32_t own = sim->GetValue("CUR_SN");
    ASSERT_NE(own, 9999u);
    DumpToFile();
    pmStore.SetUShortValue("CUR_SN", 9999);
    ASSERT_TRUE(SaveRegisterImage(file, pmStore).ok);
    pmStore.SetUShortValue("CUR_SN", static_cast<std::uint16_t>(own)); // as read at the connect
    const float damping = sim->GetFloat("FlowDamping");
    sim->SetFloat("FlowDamping", damping + 1.25f);

    TParametersStorage image{&pm};
    ASSERT_TRUE(LoadRegisterImage(file, image).Loaded());
    TRegisterDumpRun run(Links(), image, level);
    run.StartWrite();
    ASSERT_EQ(RunToEnd(run), DumpTick::Done) << "code " << static_cast<int>(run.FailedCode());
    EXPECT_TRUE(run.AccessClosed());
    EXPECT_FALSE(sim->AccessOpen());

    const bool serialWritable = IsParamWritable(*pm.GetParamByName("CUR_SN"), level);
    EXPECT_EQ(serialWritable, level == 1) << "the description sets make it a level-1 parameter";
    EXPECT_EQ(sim->GetValue("CUR_SN"), serialWritable ? 9999u : own);
    EXPECT_EQ(sim->GetFloat("FlowDamping"), damping);
    for (const tParam& param : pm) {
        if (IsParamWritable(param, level) && std::string_view(param.name) != kAccessKeyParam) {
            EXPECT_EQ(sim->GetValue(param.name), image.GetValue(param.name).AsUInt()) << param.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ImageOfAnotherSerialTest, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

TEST_F(RegisterDumpTest, AbortStopsAfterTheSectionInFlight)
{
    sim->ResetCounters();
    TRegisterDumpRun run(Links(), pmStore, 3);
    run.StartRead();
    EXPECT_THROW(run.StartWrite(), Exception) << "one run at a time";
    run.RequestAbort();
    EXPECT_EQ(RunToEnd(run), DumpTick::Aborted);
    EXPECT_EQ(sim->Requests().size(), 1u);
    EXPECT_FALSE(run.IsRunning());
}

// Ticked every form interval, as the form's timer does: a silent device's
// step makes all its attempts, each with the quiet after it, within its
// budget, so the run fails as unanswered, never as late, however fast the
// machine ticks.
TEST_F(RegisterDumpTest, SilentDeviceFailsTheStepOnceItsAttemptsAreThrough)
{
    ComSetup setup = link.Settings();
    setup.answerTimeout = 200; // silence is the subject
    link.SetSettings(setup);
    TRegisterDumpRun run(Links(), pmStore, 3);
    sim->ResetCounters();
    sim->InjectFault(devsim::Fault::Silence(), 100);
    run.StartRead();
    DumpTick tick = DumpTick::Running;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (tick == DumpTick::Running && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(TRegisterDumpRun::kReadIntervalMs));
        CheckSynchronize();
        tick = run.Tick();
    }
    EXPECT_EQ(tick, DumpTick::Failed);
    EXPECT_EQ(run.FailedCode(), MODBUS_NO_REPLY);
    EXPECT_EQ(sim->Requests().size(), 3u); // every attempt of the first section, and no more
    EXPECT_TRUE(IsPlanIdle(&plan));
    EXPECT_FALSE(run.IsRunning());
    sim->ClearFaults();
}

// A step still under way when its ticks have run out is stopped and the run
// ends as late; the next run finds the plan free.
TEST_F(RegisterDumpTest, AStepPastItsBudgetIsStoppedAndTimesOut)
{
    TRegisterDumpRun run(Links(), pmStore, 3);
    sim->InjectFault(devsim::Fault::Silence(), 100);
    run.StartRead();
    plan.waitTicks = 0; // as after the last tick of its budget
    EXPECT_EQ(run.Tick(), DumpTick::TimedOut);
    EXPECT_TRUE(IsPlanIdle(&plan));
    EXPECT_FALSE(run.IsRunning());
    sim->ClearFaults();
    run.StartRead();
    EXPECT_EQ(RunToEnd(run), DumpTick::Done);
}

TEST_F(RegisterDumpTest, FramHintCoversTheDiscreteInputs)
{
    EXPECT_TRUE(FramJumperNeeded(pm, 1400));
    EXPECT_TRUE(FramJumperNeeded(pm, 1403));
    EXPECT_FALSE(FramJumperNeeded(pm, 1404));
    EXPECT_FALSE(FramJumperNeeded(pm, 1399));
    // Found by its name: in the built maps it is not the section at index 16.
    std::size_t inputs = 0;
    while (inputs < pm.GetSectionsCount() && std::string_view(pm.GetSection(inputs)->header.name) != "Дискретные Входы")
        ++inputs;
    ASSERT_LT(inputs, pm.GetSectionsCount());
    EXPECT_NE(inputs, 16u);
    EXPECT_FALSE(FramJumperNeeded(pm, pm.GetSection(16)->firstAddress));
}

} // namespace
