// The device communicator and the composers end to end against the simulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "CommunicatorSimFixture.h"
#include "comm/PlanRequestMask.h"
#include "device/AccessKey.h"

using CommunicatorSimTest = CommunicatorSimFixture;

// Each transfer sets a value on one side and looks for it on the other, so a read is proved by the
// store and a write by the simulator's own registers. Both modules are covered because they differ
// in what a write does to the store's time stamp.
TEST_F(CommunicatorSimTest, ReadsAndWritesNamedParametersOfBothModules)
{
    StartDevice();
    sim->SetFloat("SensorMaxQm_t_h", 12.5f);
    ASSERT_TRUE(communicator.ReadParam(ProcessorModule, "SensorMaxQm_t_h", &pmStore));
    EXPECT_EQ(pmStore.GetValue("SensorMaxQm_t_h").AsFloat(), 12.5f);
    EXPECT_GT(pmStore.GetTime("SensorMaxQm_t_h"), 0.0);

    pmStore.SetUShortValue("UnitMassFlow", 3);
    // Guards the check after the write: were the simulator already at 3, a write that never
    // arrived would pass unnoticed.
    ASSERT_NE(sim->GetValue("UnitMassFlow"), 3u);
    ASSERT_TRUE(communicator.WriteParam(ProcessorModule, "UnitMassFlow", &pmStore));
    EXPECT_EQ(sim->GetValue("UnitMassFlow"), 3u);
    EXPECT_EQ(pmStore.GetValue("UnitMassFlow").AsUInt(), 3u);
    EXPECT_GT(pmStore.GetTime("UnitMassFlow"), 0.0); // stamped when it was sent

    // The simulator keeps DSP values as raw 32-bit words, so the float goes in by its bit pattern,
    // not converted to an integer.
    sim->SetDspValue("R0", std::bit_cast<std::uint32_t>(100.25f));
    ASSERT_TRUE(communicator.ReadParam(MeasuringModule, "R0", &dspStore));
    EXPECT_EQ(dspStore.GetValue("R0").AsFloat(), 100.25f);

    dspStore.SetFloatValue("R0", 7.5f);
    ASSERT_TRUE(communicator.WriteParam(MeasuringModule, "R0", &dspStore));
    EXPECT_EQ(sim->GetDspValue("R0"), std::bit_cast<std::uint32_t>(7.5f));
    EXPECT_EQ(dspStore.GetValue("R0").AsFloat(), 7.5f);
    EXPECT_EQ(dspStore.GetTime("R0"), 0.0); // a measuring-module write leaves the store alone
    EXPECT_FALSE(communicator.HasErrors());
}

TEST_F(CommunicatorSimTest, UnknownNameIsFalseWithAnEmptyIdlePlan)
{
    StartDevice();
    EXPECT_FALSE(communicator.ReadParam(ProcessorModule, "NoSuchParameter", &pmStore));
    // A processor-module name is asked of the measuring module, so a name counts as known only in
    // the map of the module it is sent to.
    EXPECT_FALSE(communicator.WriteParam(MeasuringModule, "MassFlow", &dspStore));
    EXPECT_EQ(plan.requestCount, 0);
    EXPECT_TRUE(communicator.IsIdle());
    // Zero handled requests shows that the refusal came before anything was sent.
    EXPECT_EQ(sim->Counters().handled, 0u);
}

TEST_F(CommunicatorSimTest, AFailedReadIsFalseAndClearsTheFailure)
{
    StartDevice();
    // Three silent replies are enough to make one read give up. The same read at the end must
    // succeed, so the failure may not linger in the plan or the worker.
    sim->InjectFault(devsim::Fault::Silence(), 3);
    EXPECT_FALSE(communicator.ReadParam(ProcessorModule, "DevAddr", &pmStore));
    // A named read clears its failure itself, whereas signal reads and the DSP reset leave theirs
    // set for the caller.
    EXPECT_FALSE(communicator.HasErrors());
    EXPECT_TRUE(pmStore.GetNames().empty());
    EXPECT_TRUE(communicator.ReadParam(ProcessorModule, "DevAddr", &pmStore));
}

TEST_F(CommunicatorSimTest, ProtectedWriteInsideTheAccessBracket)
{
    StartDevice();
    // The access key is computed from the CUR_SN held in the store, so it has to be read before
    // the bracket is composed.
    ASSERT_TRUE(communicator.ReadParam(ProcessorModule, "CUR_SN", &pmStore));
    pmStore.SetUShortValue("SerialNumberDevice", 4242);

    // Without the bracket the device refuses the write.
    ResetPlan(&plan);
    // Composed directly on the plan instead of through WriteParam, so that the result of the
    // single request can be inspected afterwards.
    composers.ComposeRequestToWriteParam(&plan, &pmStore, "SerialNumberDevice");
    StartPlan(&plan);
    ASSERT_TRUE(waiter.WaitFor(&plan));
    EXPECT_TRUE(IsDeviceException(plan.result[0]));
    EXPECT_NE(sim->GetValue("SerialNumberDevice"), 4242u);

    // Worked off from the last request: open, write, close.
    ResetPlan(&plan);
    composers.CloseAccessToProtectedParameters(&plan);
    composers.ComposeRequestToWriteParam(&plan, &pmStore, "SerialNumberDevice");
    composers.GetAccessToProtectedParameters(&plan);
    ASSERT_TRUE(RunPlan());
    // A result of 0 means the request was answered without error; all three steps of the bracket
    // must show it.
    EXPECT_EQ(std::count(plan.result.begin(), plan.result.begin() + 3, 0), 3);
    EXPECT_EQ(sim->GetValue("SerialNumberDevice"), 4242u);
    EXPECT_FALSE(sim->AccessOpen());
}

TEST_F(CommunicatorSimTest, AccessKeyOfAnotherSecretDoesNotOpen)
{
    devsim::SimulatorOptions options;
    options.accessSecret = "the secret of this site";
    StartDevice(options);
    ASSERT_TRUE(communicator.ReadParam(ProcessorModule, "CUR_SN", &pmStore));
    pmStore.SetUShortValue("SerialNumberDevice", 4242);
    for (const char* secret : {"the secret of another site", "the secret of this site"}) {
        // The composers look at the context when they compose, so the new secret takes effect with
        // the next GetAccessToProtectedParameters.
        context.accessKeySecret = secret;
        ResetPlan(&plan);
        composers.CloseAccessToProtectedParameters(&plan);
        composers.ComposeRequestToWriteParam(&plan, &pmStore, "SerialNumberDevice");
        composers.GetAccessToProtectedParameters(&plan);
        StartPlan(&plan);
        // Only completion is asserted here. RunPlan would return false for the first secret, whose
        // write is expected to be refused.
        ASSERT_TRUE(waiter.WaitFor(&plan));
    }
    EXPECT_EQ(sim->GetValue("SerialNumberDevice"), 4242u); // only the second run wrote
}

TEST_F(CommunicatorSimTest, CapturesAndReadsBothSignalPairs)
{
    devsim::SimulatorOptions options;
    // Constant signals (frequency 0) give samples known to the bit.
    options.signals.source = {{{0.0, 1.0, -90.0}, {0.0, 5.0e8, 90.0}}};
    // Each triple is frequency, amplitude and phase in degrees, and a sample is the amplitude
    // times the sine: 1.0 at 90 degrees stays 1.0, while 2.5 at -90 degrees gives -2.5.
    options.signals.filtered = {{{0.0, 1.0, 90.0}, {0.0, 2.5, -90.0}}};
    StartDevice(options);
    ASSERT_TRUE(communicator.CaptureSignals());

    // The vectors start with five elements to show that samples are appended: 5 + 1000 gives the
    // 1005 expected below, and the value checks skip those first five.
    std::vector<double> x(5, 9.0), y(5, 9.0);
    ASSERT_TRUE(communicator.ReadSignalsToVectors(SourceSignalPair, x, y));
    ASSERT_EQ(x.size(), 1005u);
    ASSERT_EQ(y.size(), 1005u);
    EXPECT_TRUE(std::all_of(x.begin() + 5, x.end(), [](double v) { return v == -1.0; }));
    EXPECT_TRUE(std::all_of(y.begin() + 5, y.end(), [](double v) { return v == 5.0e8; }));
    EXPECT_EQ(plan.requestMask, SourceSignals);
    // Two signals of 1000 samples make 2000 values, on average 50 for each of the 40 requests.
    EXPECT_EQ(plan.requestCount, 40);

    // Unlike the vector variant, ReadSignals fills arrays the caller provides, so both need room
    // for kSignalSamples values beforehand.
    std::vector<float> fx(kSignalSamples), fy(kSignalSamples);
    ASSERT_TRUE(communicator.ReadSignals(FilteredSignalPair, fx.data(), fy.data()));
    EXPECT_TRUE(std::all_of(fx.begin(), fx.end(), [](float v) { return v == 1.0f; }));
    EXPECT_TRUE(std::all_of(fy.begin(), fy.end(), [](float v) { return v == -2.5f; }));
    EXPECT_EQ(plan.requestMask, FilteredSignals);

    // A number that names neither signal pair is refused with false.
    EXPECT_FALSE(communicator.ReadSignals(2, fx.data(), fy.data()));
}

TEST_F(CommunicatorSimTest, MovingSignalsArriveInSampleOrder)
{
    devsim::SimulatorOptions options;
    options.signals.sampleRate = 1000.0;
    options.signals.source = {{{1.0, 1.0e6, 0.0}, {1.0, 1.0e6, 90.0}}}; // one period over the 1000 samples
    StartDevice(options);
    ASSERT_TRUE(communicator.CaptureSignals());
    std::vector<double> x, y;
    ASSERT_TRUE(communicator.ReadSignalsToVectors(SourceSignalPair, x, y));
    ASSERT_EQ(x.size(), kSignalSamples);
    // The recording starts 1137 samples into the signal. At 1000 samples a period that is one full
    // turn, which drops out, plus 0.137 of a turn.
    const double shift = 2.0 * M_PI * (1000.0 + 137.0) / 1000.0; // start of the first recording
    // Steps of 37 check 28 samples from 0 to 999, the very last one included, because 27 * 37 =
    // 999.
    for (std::size_t i = 0; i < kSignalSamples; i += 37) {
        const double t = 2.0 * M_PI * static_cast<double>(i) / 1000.0;
        EXPECT_NEAR(x[i], 1.0e6 * std::sin(t + shift), 1.0) << i;
        // The second signal leads by 90 degrees, hence the cosine; swapped signals would fail
        // here.
        EXPECT_NEAR(y[i], 1.0e6 * std::cos(t + shift), 1.0) << i;
    }
}

TEST_F(CommunicatorSimTest, ABlockGivenUpFailsTheSignalRead)
{
    StartDevice();
    ASSERT_TRUE(communicator.CaptureSignals());
    // Injected after the capture, so that the bad checksums hit the block reads and not the
    // capture request.
    sim->InjectFault(devsim::Fault::BadCrc(), 3);
    // Filled beforehand, so that the checks below can show a failed read appends nothing, not even
    // the blocks that did arrive.
    std::vector<double> x{1.0}, y{2.0};
    EXPECT_FALSE(communicator.ReadSignalsToVectors(SourceSignalPair, x, y));
    EXPECT_TRUE(communicator.HasErrors()); // left set, so the caller can tell
    EXPECT_EQ(x, std::vector<double>{1.0});
    EXPECT_EQ(y, std::vector<double>{2.0});
}

TEST_F(CommunicatorSimTest, ResetsTheDsp)
{
    StartDevice();
    EXPECT_TRUE(communicator.ResetDsp());
    // The fault comes after a successful reset, so the second result can only stem from the
    // silence.
    sim->InjectFault(devsim::Fault::Silence(), 3);
    EXPECT_FALSE(communicator.ResetDsp());
    EXPECT_TRUE(communicator.HasErrors());
}
