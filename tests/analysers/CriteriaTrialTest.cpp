// The shipped criteria files and sample configurations judged on the sensor
// model, a few captures each (the calibration program runs thousands), and the
// model itself measured by the program's own calculator.
#include <gtest/gtest.h>

#include <cmath>

#include "CriteriaTrial.h"
#include "MeasureModuleWizard/SignalParamsCalculator.h"
#include "platform/FormatFloat.h"

namespace {

using namespace sensormodel;

// The shipped files write their numbers with a decimal comma, so the separator has to be set
// before any of them is read.
class ShippedCriteria : public testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(','); }
    void TearDown() override { SetDecimalSeparator(saved_); }

    const std::filesystem::path folder_ = std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside";
    char saved_ = DecimalSeparator();
};

TEST_F(ShippedCriteria, HealthySensorsPassAndEveryFaultFamilyFailsItsStage)
{
    const std::vector<TrialConfiguration> configurations = ReadSampleConfigurations(folder_);
    // Stops here because an empty list would skip the inner loops and let the test pass without
    // judging anything.
    ASSERT_FALSE(configurations.empty());
    for (Board board : {Board::New, Board::Old}) {
        const CriteriaFile file = ReadCriteriaFile(folder_, board);
        EXPECT_TRUE(file.complete) << file.id;
        for (std::size_t row = 0; row < configurations.size(); ++row) {
            SCOPED_TRACE("board " + std::to_string(file.id) + ", " + configurations[row].name);
            // A healthy sensor may not fail in any of the six captures. The last argument depends
            // only on the row, so each run of the test repeats the same calls.
            const TrialTally healthy = RunTrials(file, configurations[row], Fault::None, 6, 17 + row);
            EXPECT_EQ(healthy.failures, 0) << healthy.FailedChecksText();
            for (Fault fault : FaultsFor(file)) {
                const TrialTally t = RunTrials(file, configurations[row], fault, 3, 29 + row);
                // Every capture with a fault must fail; a limit that catches the fault only some
                // of the time is not enough.
                EXPECT_EQ(t.failures, t.captures) << FaultName(fault);
            }
        }
    }
}

TEST(SensorModel, CoilSignalsCarryTheSensorsFrequencyAmplitudeAndDelay)
{
    for (Board board : {Board::New, Board::Old}) {
        SCOPED_TRACE(board == Board::Old ? "old module" : "new module");
        SensorParams p = HealthySensor(board, 150.0);
        p.xyDelay = 4e-6;
        // The calculator gets the raw signals, and an offset would make their half waves unequal
        // in length and disturb frequency and phase.
        p.pickoffOffset = 0.0;
        SensorSignalModel model(board, p, 7);
        const Recording r = model.Record();
        for (int code : std::initializer_list<int>{kSourceX, kSourceY, kFilteredX, kFilteredY, kAmplitudeX, kDriveMv,
                                                   kPeriodXMax, kFeedbackErrorMv, 99})
            EXPECT_EQ(r.Channel(code).size(), kSamplesPerBuffer) << code;
        // 99 is not a known channel code; it yields a buffer of full length filled with zeros
        // instead of an error.
        EXPECT_EQ(r.Channel(99), std::vector<double>(kSamplesPerBuffer, 0.0));

        TSignalParamsCalculator x(r.sourceX, SourceSamplingPeriod(board)), y(r.sourceY, SourceSamplingPeriod(board));
        const tSignalParams params = x.CalculateSignalParams();
        EXPECT_NEAR(params.frequency.mean, 150.0, 0.5);
        EXPECT_NEAR(params.amplitude.mean, p.pickoffAmplitude, p.pickoffAmplitude * 0.01);
        const std::vector<double> phase = x.CalculatePhaseDifferences(y);
        // Without this, a signal with no crossings would leave the mean at 0 and look like a wrong
        // delay.
        ASSERT_FALSE(phase.empty());
        double mean = 0;
        for (double d : phase)
            mean += d / static_cast<double>(phase.size());
        // The differences are in microseconds, so the delay of 4e-6 s set above appears as -4.
        EXPECT_NEAR(mean, -4.0, 1.0); // X minus Y: Y crosses later
    }
}

TEST(SensorModel, TheAmplitudeRegulatorSettlesFromTheReducedSetPoint)
{
    SensorParams p = HealthySensor(Board::New, 150.0);
    // Moves the step behind sample 10, so that sample still shows the reduced level and the last
    // one the full level.
    p.stepStart = 50;
    SensorSignalModel model(Board::New, p, 3);
    const Recording r = model.Record();
    EXPECT_NEAR(r.amplitudeX[10], p.pickoffAmplitude * p.stepLowShare, p.pickoffAmplitude * 0.01);
    EXPECT_NEAR(r.amplitudeX.back(), p.pickoffAmplitude, p.pickoffAmplitude * 0.01);
    // The period channel settles at the pickoff amplitude as well, within the same one percent.
    EXPECT_NEAR(r.periodXMax.back(), p.pickoffAmplitude, p.pickoffAmplitude * 0.01);
    EXPECT_NEAR(model.PollTemperature(), p.temperature, 0.2);
    EXPECT_EQ(model.PollAdcStatus(), kAdcStatusHealthy);
}

} // namespace
