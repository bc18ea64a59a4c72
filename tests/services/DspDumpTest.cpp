// The DSP EEPROM dump against the simulator: read, image, write back, retries.
#include "DumpFixture.h"

#include <utility>

#include "platform/TempFolder.h"
#include "services/DspDumpRun.h"
#include "services/ImageFiles.h"

namespace {

class DspDumpTest : public DumpFixture {
protected:
    void SetUp() override { StartQuietDevice(); }
    TempFolder folder;
};

// A parameter after the first that is writable at level 1.
const tParam& SecondWritable(const TParametersDescription& dsp)
{
    // The search starts behind the first parameter's name. The result is dereferenced unchecked,
    // so the map must have such a parameter.
    return *dsp.GetNextWritableParam(1, dsp.GetFirstSlot()->name);
}

TEST_F(DspDumpTest, DumpThenLoadWritesTheSameValuesBack)
{
    TDspDumpRun read(Links(), dspStore, 1);
    read.StartRead();
    ASSERT_EQ(RunToEnd(read), DumpTick::Done);
    const tParam& changed = SecondWritable(dsp);
    const std::uint32_t before = *sim->GetDspValue(changed.name);
    EXPECT_EQ(dspStore.GetValue(changed.name).AsUInt(), before);
    const auto file = folder / "eeprom.dsp";
    ASSERT_TRUE(SaveDspImage(file, dspStore).ok);

    // Moves the device one away from the dumped value; without this the last check would pass even
    // if nothing were written.
    sim->SetDspValue(changed.name, before + 1);
    // A separate storage, so the values written back can come only from the file and not from the
    // earlier read.
    TParametersStorage image{&dsp};
    ASSERT_TRUE(LoadDspImage(file, image).Loaded());
    TDspDumpRun write(Links(), image, 1);
    write.StartWrite();
    ASSERT_EQ(RunToEnd(write), DumpTick::Done);
    EXPECT_EQ(*sim->GetDspValue(changed.name), before);
}

// The map's first parameter, the board's serial number, is level 2's to read
// only: a level-2 write run leaves it as the device holds it, the factory's
// writes it back.
TEST_F(DspDumpTest, AWriteRunSendsTheFirstParameterOnlyAtALevelThatMayWriteIt)
{
    const tParam& first = *dsp.GetFirstSlot();
    ASSERT_STREQ(first.name, "SnBoard");
    ASSERT_FALSE(IsParamWritable(first, 2));
    TDspDumpRun read(Links(), dspStore, 1);
    read.StartRead();
    ASSERT_EQ(RunToEnd(read), DumpTick::Done);
    const std::uint32_t held = *sim->GetDspValue(first.name);
    // The store now differs from the device by one, which shows whether a run sent this parameter.
    dspStore.SetUIntValue(first.name, held + 1);
    // Level 2 has to go first: it must leave held in the device, and the level 1 run then raises
    // it to held + 1. In the other order the level 2 check would find held + 1.
    for (const auto& [level, expected] : {std::pair{2, held}, std::pair{1, held + 1}}) {
        TDspDumpRun write(Links(), dspStore, level);
        write.StartWrite();
        ASSERT_EQ(RunToEnd(write), DumpTick::Done);
        EXPECT_EQ(*sim->GetDspValue(first.name), expected) << "level " << level;
    }
}

TEST_F(DspDumpTest, AFailedParameterIsTriedAgainAndCounted)
{
    TDspDumpRun run(Links(), dspStore, 1);
    std::vector<unsigned> tries;
    run.StartRead();
    // Three failures in a row give 1, 2 and 3 tries after the first three ticks; the fourth tick
    // sees the success and the count is back at 0.
    sim->InjectFault(devsim::Fault::Exception(4), 3);
    const DumpTick end = RunToEnd(run, [&](const TDspDumpRun& r) { tries.push_back(r.Tries()); });
    EXPECT_EQ(end, DumpTick::Done);
    // An ASSERT, because the next line reads the first four elements.
    ASSERT_GE(tries.size(), 4u);
    EXPECT_EQ((std::vector<unsigned>{tries[0], tries[1], tries[2], tries[3]}), (std::vector<unsigned>{1, 2, 3, 0}));
    // The last failure stays readable although the run went on to end as Done.
    EXPECT_TRUE(run.LastFailure() != MODBUS_OK);
}

TEST_F(DspDumpTest, AbortEndsAfterTheStepInFlight)
{
    TDspDumpRun run(Links(), dspStore, 3);
    sim->ResetCounters();
    run.StartRead();
    // The abort comes before the first tick, yet one request is expected: the step in flight is
    // completed and no second one is begun.
    run.RequestAbort();
    EXPECT_EQ(RunToEnd(run), DumpTick::Aborted);
    EXPECT_EQ(sim->Requests().size(), 1u);
}

} // namespace
