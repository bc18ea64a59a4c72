// The simulator as a sensor the wizard's check stages can judge: each stage's
// telemetry assignments written and its signals captured through the real
// communicator, then analysed against the shipped criteria file.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

#include "CommunicatorSimFixture.h"
#include "MeasureModuleWizard/AmpRegDynamicAnalyzer.h"
#include "MeasureModuleWizard/IniReadingLimits.h"
#include "MeasureModuleWizard/PeriodicSignalsAnalyzer.h"
#include "MeasureModuleWizard/SignalStatistics.h"
#include "MeasureModuleWizard/SingleSignalElementaryAnalyzer.h"
#include "MeasureModuleWizard/TemperatureSignalAnalyzer.h"
#include "platform/IniFile.h"
#include "support/FailedChecks.h"

namespace {

// The sample databases' "U-образный 25 Стандартное А" configuration.
constexpr float kSetPoint = 0.12f;
constexpr float kMinFrequency = 120.0f, kMaxFrequency = 180.0f, kFeedbackErrorMax = 0.5f;

// The stage's check ranges from its limit vector: (check id, lower, upper)
// with the limit indexes, and the configuration value a factor limit scales.
struct RangeRow {
    std::uint32_t id;
    unsigned low, high;
    float scaleLow = 1.0f, scaleHigh = 1.0f;
};

std::vector<RangeRow> RangeRows(unsigned stage)
{
    switch (stage) {
    case 3:
    case 4:
        return {{0, 0, 1}, {2, 0, 1}, {1, 2, 3}, {3, 2, 3}, {4, 4, 5, kMinFrequency, kMaxFrequency},
                {6, 4, 5, kMinFrequency, kMaxFrequency}, {5, 6, 7}, {7, 6, 7}, {8, 8, 9}, {9, 10, 11}};
    case 5: return {{0, 0, 1}, {1, 2, 3}, {2, 4, 5}};
    case 6: return {{0, 0, 1}, {1, 2, 3}};
    case 7: return {{3, 0, 1}, {2, 2, 3}, {0, 4, 5}, {1, 6, 7}, {7, 8, 9}, {6, 10, 11}, {4, 12, 13}, {5, 14, 15}};
    default: return {{0, 0, 1, kFeedbackErrorMax, kFeedbackErrorMax}, {1, 2, 3}};
    }
}

struct CheckStage {
    unsigned id;
    std::uint32_t codeX, codeY; // written to the stage's pair of buffers
    std::uint8_t pair;
    bool keepX, keepY; // which signals of the pair the analyser judges
    std::set<std::uint32_t> failingWithFaults; // the checks the stage's fault fails
};

const CheckStage kCheckStages[] = {
    {3, 0, 1, SourceSignalPair, true, true, {8}},
    {4, 10, 11, FilteredSignalPair, true, true, {8}},
    {6, 21, 42, FilteredSignalPair, true, false, {0}},
    {7, 20, 25, FilteredSignalPair, true, true, {1, 5}},
    {8, 21, 42, FilteredSignalPair, false, true, {0}},
};

std::unique_ptr<TAnalyzer> AnalyzerOf(unsigned stage, bool oldBoard)
{
    if (oldBoard && stage <= 4)
        return std::make_unique<TPeriodicSignalsOldMmAnalyzer>();
    switch (stage) {
    case 3: return std::make_unique<TSourceSignalsNewMmAnalyzer>();
    case 4: return std::make_unique<TFilteredSignalsNewMmAnalyzer>();
    case 5: return std::make_unique<TemperatureSignalAnalyzer>();
    case 6: return std::make_unique<TAmplitudeRegulatorStaticAnalyzer>();
    case 7: return std::make_unique<TAmpRegDynamicAnalyzer>();
    default: return std::make_unique<TPhaseRegulatorAnalyzer>();
    }
}

TCheckers StageCriteria(unsigned stage, const char* file = "Criteria_6230.ini")
{
    const IniFile ini(std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside" / file);
    std::vector<double> limits;
    EXPECT_TRUE(IniReadingLimits().ReadStageLimits(ini, stage, limits)) << stage;
    TCheckers checkers;
    for (const RangeRow& r : RangeRows(stage))
        checkers.AddChecker(r.id, TRangeChecker(limits.at(r.low) * r.scaleLow, limits.at(r.high) * r.scaleHigh));
    return checkers;
}

class SensorSignalsSimTest : public CommunicatorSimFixture {
protected:
    bool WriteDsp(const std::string& name, std::uint32_t raw)
    {
        dspStore.SetValue(name, raw);
        return communicator.WriteParam(MeasuringModule, name, &dspStore);
    }

    // What the configuration stage writes before the checks.
    void Configure()
    {
        ASSERT_TRUE(WriteDsp("AmplitudeSetPoint", std::bit_cast<std::uint32_t>(kSetPoint)));
        ASSERT_TRUE(WriteDsp("MinSensorFrequency", std::bit_cast<std::uint32_t>(kMinFrequency)));
        ASSERT_TRUE(WriteDsp("MaxSensorFrequency", std::bit_cast<std::uint32_t>(kMaxFrequency)));
        ASSERT_TRUE(WriteDsp("FeedbackErrorMax", std::bit_cast<std::uint32_t>(kFeedbackErrorMax)));
    }

    // The filtered pair of one recording with buffers 3 and 4 assigned `codeX` and `codeY`.
    std::pair<std::vector<double>, std::vector<double>> RecordFiltered(std::uint32_t codeX, std::uint32_t codeY)
    {
        EXPECT_TRUE(WriteDsp("TelemetryB3Config", codeX));
        EXPECT_TRUE(WriteDsp("TelemetryB4Config", codeY));
        EXPECT_TRUE(communicator.CaptureSignals());
        std::vector<double> x, y;
        EXPECT_TRUE(communicator.ReadSignalsToVectors(FilteredSignalPair, x, y));
        return {x, y};
    }

    // One run of a recording stage; the analyser's failed check ids.
    std::set<std::uint32_t> RunStage(const CheckStage& stage)
    {
        const bool firstPair = stage.pair == SourceSignalPair;
        if (!oldBoard_) {
            EXPECT_TRUE(WriteDsp(firstPair ? "TelemetryB1Config" : "TelemetryB3Config", stage.codeX));
            EXPECT_TRUE(WriteDsp(firstPair ? "TelemetryB2Config" : "TelemetryB4Config", stage.codeY));
        }
        if (stage.id == 7) {
            // The set-point step; the wizard waits between the writes, the simulator need not.
            EXPECT_TRUE(WriteDsp("AmplitudeSetPoint", std::bit_cast<std::uint32_t>(0.005f)));
            EXPECT_TRUE(WriteDsp("AmplitudeSetPoint", std::bit_cast<std::uint32_t>(kSetPoint)));
        }
        EXPECT_TRUE(communicator.CaptureSignals());
        std::vector<double> x, y;
        EXPECT_TRUE(communicator.ReadSignalsToVectors(stage.pair, x, y));
        EXPECT_EQ(x.size(), kSignalSamples);
        TSignalsList signals;
        if (stage.keepX)
            signals.push_back(x);
        if (stage.keepY)
            signals.push_back(y);
        return Analyse(stage.id, signals);
    }

    // Stage 5: twenty polls of the temperature and the converter's status.
    std::set<std::uint32_t> RunTemperatureStage()
    {
        TSignalsList signals(2);
        for (int i = 0; i < 20; ++i) {
            EXPECT_TRUE(communicator.ReadParam(ProcessorModule, "FluidTemperature", &pmStore));
            EXPECT_TRUE(communicator.ReadParam(ProcessorModule, "Bf_StatusADC", &pmStore));
            signals[0].push_back(pmStore.GetValue("FluidTemperature").AsFloat());
            signals[1].push_back(static_cast<double>(pmStore.GetValue("Bf_StatusADC").AsUInt()));
        }
        return Analyse(5, signals);
    }

    std::set<std::uint32_t> Analyse(unsigned stage, const TSignalsList& signals)
    {
        const std::unique_ptr<TAnalyzer> analyzer = AnalyzerOf(stage, oldBoard_);
        analyzer->SetCheckers(StageCriteria(stage, oldBoard_ ? "Criteria_6130.ini" : "Criteria_6230.ini"));
        analyzer->SetSignals(signals);
        analyzer->Analyze();
        TGridContainer results;
        analyzer->GetResultsTable(results);
        for (unsigned r = 0; r < results.GetRecordsCount(); ++r)
            for (unsigned c = 0; c < results.GetRecord(r).GetFieldsCount(); ++c)
                log_ += results.GetRecord(r).GetField(c) + (c + 1 < results.GetRecord(r).GetFieldsCount() ? " | " : "\n");
        EXPECT_EQ(analyzer->HasFailedChecks(), !FailedChecks(*analyzer).empty());
        return FailedChecks(*analyzer);
    }

    std::string log_;
    bool oldBoard_ = false;
};

TEST_F(SensorSignalsSimTest, TheDefaultSensorPassesEveryStage)
{
    StartDevice();
    Configure();
    for (const CheckStage& stage : kCheckStages)
        EXPECT_EQ(RunStage(stage), std::set<std::uint32_t>{}) << "stage " << stage.id << "\n" << log_;
    EXPECT_EQ(RunTemperatureStage(), std::set<std::uint32_t>{}) << log_;
}

TEST_F(SensorSignalsSimTest, TheFaultySensorFailsEachFamilyWhereItShould)
{
    devsim::SimulatorOptions options;
    options.signals.health = devsim::SignalHealth::Fail;
    StartDevice(options);
    Configure();
    for (const CheckStage& stage : kCheckStages) {
        const std::set<std::uint32_t> failed = RunStage(stage);
        for (std::uint32_t id : stage.failingWithFaults)
            EXPECT_TRUE(failed.count(id)) << "stage " << stage.id << " check " << id << "\n" << log_;
    }
    EXPECT_EQ(RunTemperatureStage(), std::set<std::uint32_t>{2}) << log_;

    // Healthy again through the API, the next recording passes.
    sim->SetSignalHealth(devsim::SignalHealth::Pass);
    EXPECT_EQ(RunStage(kCheckStages[0]), std::set<std::uint32_t>{}) << log_;
}

// The old module's scale and clock: amplitudes, mean frequencies and phases
// within its own criteria, with the buffers as they are. The spread of the
// half-wave frequencies is left out: the analyser's DC estimate over four and
// a half periods leaves half waves of unequal length, which the shipped limit
// of 0.5 Hz does not allow for even on a clean sine.
TEST_F(SensorSignalsSimTest, TheOldModuleFitsItsOwnCriteriaWithTheBuffersAsTheyAre)
{
    StartDevice();
    sim->SetValue("MmBoardId", 6130);
    oldBoard_ = true;
    const std::set<std::uint32_t> halfWaveSpreads{5, 7};
    for (const CheckStage& stage : {kCheckStages[0], kCheckStages[1]}) {
        std::set<std::uint32_t> failed = RunStage(stage);
        std::erase_if(failed, [&](std::uint32_t id) { return halfWaveSpreads.count(id) > 0; });
        EXPECT_EQ(failed, std::set<std::uint32_t>{}) << "stage " << stage.id << "\n" << log_;
    }
    EXPECT_EQ(RunTemperatureStage(), std::set<std::uint32_t>{}) << log_;
}

TEST_F(SensorSignalsSimTest, SignalsFollowTheFrequencyAndTheAssignments)
{
    devsim::SimulatorOptions options;
    options.liveValues = false;
    StartDevice(options);
    Configure();
    sim->SetFloat("Frequency", 160.0f);
    TFilteredSignalsNewMmAnalyzer analyzer;
    auto [x, y] = RecordFiltered(10, 11);
    analyzer.SetSignals({x, y});
    analyzer.Analyze();
    EXPECT_NEAR(analyzer.XParams().frequency.mean, 160.0, 0.5);

    // The drive level in the first buffer of the pair, the feedback error in the second.
    std::tie(x, y) = RecordFiltered(21, 42);
    EXPECT_GT(CalculateStatistics(x).mean, 50.0);
    EXPECT_NEAR(CalculateStatistics(y).mean, 0.0, 0.1);

    // An unknown code records nothing; a set point of 0 stops the drive.
    ASSERT_TRUE(WriteDsp("AmplitudeSetPoint", 0));
    std::tie(x, y) = RecordFiltered(99, 10);
    EXPECT_EQ(x, std::vector<double>(kSignalSamples, 0.0));
    EXPECT_LT(CalculateStatistics(y).standardDeviation, 1000.0);
}

TEST_F(SensorSignalsSimTest, OnlyTheRecordingAfterASetPointChangeShowsTheStep)
{
    StartDevice();
    Configure();
    const auto firstSample = [&] {
        const auto [x, y] = RecordFiltered(20, 25);
        return x.front() / x.back();
    };
    ASSERT_TRUE(WriteDsp("AmplitudeSetPoint", std::bit_cast<std::uint32_t>(0.005f)));
    ASSERT_TRUE(WriteDsp("AmplitudeSetPoint", std::bit_cast<std::uint32_t>(kSetPoint)));
    EXPECT_LT(firstSample(), 0.1) << "rising from the reduced set point";
    EXPECT_NEAR(firstSample(), 1.0, 0.05) << "settled";
}

} // namespace
