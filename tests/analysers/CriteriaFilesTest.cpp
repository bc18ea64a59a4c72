// The criteria files shipped beside the program: every stage reads completely
// with the decimal comma, and their limits pass a healthy sensor of the board
// and fail a faulty one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "MeasureModuleWizard/AmpRegDynamicAnalyzer.h"
#include "MeasureModuleWizard/IniReadingLimits.h"
#include "MeasureModuleWizard/PeriodicSignalsAnalyzer.h"
#include "MeasureModuleWizard/SingleSignalElementaryAnalyzer.h"
#include "MeasureModuleWizard/StageCheckers.h"
#include "MeasureModuleWizard/TemperatureSignalAnalyzer.h"
#include "SyntheticSignals.h"
#include "platform/FormatFloat.h"
#include "platform/IniFile.h"

namespace {

// The measuring-module configuration values that some limits are relative to.
constexpr float kMinSensorFrequency = 50.0f;
constexpr float kMaxSensorFrequency = 600.0f;
constexpr float kFeedbackErrorMax = 20.0f;

// Expects the limits in the order ReadStageLimits returns them. The configuration values are
// passed as minimum frequency, maximum frequency and feedback error.
TCheckers RangesOf(std::uint32_t stage, const std::vector<double>& l)
{
    TCheckers checkers;
    FillStageCheckers(stage, l, {kMinSensorFrequency, kMaxSensorFrequency, kFeedbackErrorMax}, checkers);
    return checkers;
}

// Points into the source tree, so the tests judge the files that are shipped and not a copy beside
// the test program.
std::filesystem::path CriteriaFile(int board)
{
    return std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside" /
           ("Criteria_" + std::to_string(board) + ".ini");
}

// Deterministic measurement noise.
std::vector<double> Noisy(std::vector<double> x, double level)
{
    // The offset depends only on the sample index, so each run sees the same values. It stays
    // within plus or minus level, and over many samples its spread is about 0.7 of level: a level
    // of 2 gives roughly 1.4.
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] += level * std::sin(static_cast<double>(i) * 2.399963);
    return x;
}

std::vector<double> Around(double mean, double level, std::size_t count = 1000)
{
    return Noisy(std::vector<double>(count, mean), level);
}

// A sensor as one board sees it: ADC scale and sampling of its coil signals.
struct Board {
    int id;
    double coilAmplitude;        // counts
    double coilOffset;           // counts; the old module removes it
    double sourceSamplingPeriod; // seconds
    double filteredSamplingPeriod;
    // Factories rather than analysers: gtest copies the parameters, which a unique_ptr member
    // would forbid, and each call gives an analyser without earlier state.
    std::function<std::unique_ptr<TPeriodicSignalsAnalyzer>()> sourceAnalyzer, filteredAnalyzer;
};

// The new module's signals have no offset because its analysers cut half waves at the raw zero.
// The old module uses one analyser type and one sampling period for both coil stages.
const Board kBoards[] = {
    {6230, 1e6, 0, 2.1333333333333324e-05, 0.0001706666666666666,
     [] { return std::make_unique<TSourceSignalsNewMmAnalyzer>(); },
     [] { return std::make_unique<TFilteredSignalsNewMmAnalyzer>(); }},
    {6130, 10000, 1500, 3.2e-05, 3.2e-05, [] { return std::make_unique<TPeriodicSignalsOldMmAnalyzer>(); },
     [] { return std::make_unique<TPeriodicSignalsOldMmAnalyzer>(); }},
};

// gtest finds this overload through the argument's namespace; without it a failing parameter would
// be printed as raw bytes.
void PrintTo(const Board& board, std::ostream* out) { *out << "board " << board.id; }

// The defaults describe a healthy sensor. A fault is made by overriding a single field, so a
// failed check can be traced to that field.
struct Sensor {
    double frequency = 150;  // Hz
    double xyDelay = 5e-6;   // s, Y after X
    double yAmplitudeShare = 1;
};

TSignalsList CoilSignals(const Board& board, double dt, const Sensor& s)
{
    // Samples in one period: 150 Hz at 3.2e-5 s gives 1 / 0.0048, about 208.3.
    const double perPeriod = 1 / (s.frequency * dt);
    // The delay in samples, usually a fraction: 5e-6 s at 3.2e-5 s is about 0.16. Subtracting it
    // from the start position makes Y run behind X.
    const double lag = s.xyDelay / dt;
    return {Noisy(synthetic::Sine(1000, perPeriod, board.coilAmplitude, 0.25, board.coilOffset), 3),
            Noisy(synthetic::Sine(1000, perPeriod, board.coilAmplitude * s.yAmplitudeShare, 0.25 - lag,
                                  board.coilOffset),
                  3)};
}

class CriteriaFiles : public testing::TestWithParam<Board> {
protected:
    void SetUp() override { SetDecimalSeparator(','); }
    void TearDown() override { SetDecimalSeparator(saved_); }

    TCheckers Ranges(std::uint32_t stage)
    {
        std::vector<double> limits;
        // An incomplete read is recorded but does not stop the test; the limits that could not be
        // read are then zeros.
        EXPECT_TRUE(limits_.ReadStageLimits(IniFile(CriteriaFile(GetParam().id)), stage, limits)) << stage;
        return RangesOf(stage, limits);
    }

    // True when the analyser finds nothing to complain about.
    bool Passes(TAnalyzer& analyzer, std::uint32_t stage, const TSignalsList& signals)
    {
        // Limits and signals must both be in place before Analyze, and the question comes last,
        // since an analyser that has not run reports no failures.
        analyzer.SetCheckers(Ranges(stage));
        analyzer.SetSignals(signals);
        analyzer.Analyze();
        return !analyzer.HasFailedChecks();
    }

    IniReadingLimits limits_;
    char saved_ = DecimalSeparator();
};

TEST_P(CriteriaFiles, EveryStageReadsWithTheDecimalComma)
{
    const IniFile ini(CriteriaFile(GetParam().id));
    for (std::uint32_t stage = 3; stage <= 8; ++stage) {
        std::vector<double> limits;
        EXPECT_TRUE(limits_.ReadStageLimits(ini, stage, limits)) << stage;
    }
    std::vector<double> temperature;
    limits_.ReadStageLimits(ini, 5, temperature);
    // Index 3 is TempSd_High. With a decimal point in force the text "0,5" would be unreadable and
    // this slot would hold 0.
    EXPECT_EQ(temperature[3], static_cast<double>(0.5f)); // written "0,5"
}

TEST_P(CriteriaFiles, FileDestinationListsTheBoardsServed)
{
    const IniFile ini(CriteriaFile(GetParam().id));
    std::vector<int> boards;
    // Each key holds one board number. An unreadable one becomes 0 and so breaks the comparison
    // below, which also fixes the order of the keys.
    for (const std::string& key : ini.ReadSection(IniReadingLimits::kFileDestinationSection))
        boards.push_back(ini.ReadInteger(IniReadingLimits::kFileDestinationSection, key, 0));
    const std::vector<int> expected = GetParam().id == 6130 ? std::vector<int>{6130} : std::vector<int>{6230, 7250};
    EXPECT_EQ(boards, expected);
}

TEST_P(CriteriaFiles, CoilSignalsOfAHealthySensorPassAndFaultsFail)
{
    const Board& b = GetParam();
    for (const std::uint32_t stage : {3u, 4u}) {
        const double dt = stage == 3 ? b.sourceSamplingPeriod : b.filteredSamplingPeriod;
        auto analyzer = stage == 3 ? b.sourceAnalyzer() : b.filteredAnalyzer();
        EXPECT_TRUE(Passes(*analyzer, stage, CoilSignals(b, dt, Sensor{}))) << stage;
        // The Y amplitude drops to 20000 counts on the new board and 200 on the old one, while
        // frequency and delay stay healthy.
        EXPECT_FALSE(Passes(*analyzer, stage, CoilSignals(b, dt, Sensor{.yAmplitudeShare = 0.02})))
            << "broken Y coil, stage " << stage;
        EXPECT_FALSE(Passes(*analyzer, stage, CoilSignals(b, dt, Sensor{.xyDelay = 60e-6})))
            << "asymmetric tubes, stage " << stage;
        // 700 Hz lies above kMaxSensorFrequency, the value RangesOf hands over with the file's
        // limits.
        EXPECT_FALSE(Passes(*analyzer, stage, CoilSignals(b, dt, Sensor{.frequency = 700})))
            << "frequency beyond the sensor's, stage " << stage;
    }
}

TEST_P(CriteriaFiles, TemperatureOfAHealthySensorPassesAndConverterErrorsFail)
{
    TemperatureSignalAnalyzer analyzer;
    EXPECT_TRUE(Passes(analyzer, 5, {Around(22.5, 0.05, 20), std::vector<double>(20, 0x3C)}));
    // Clearing one bit turns the status 0x3C into 0x34 while the temperature stays good, so the
    // second signal alone must cause the failure. The next line does the reverse.
    EXPECT_FALSE(Passes(analyzer, 5, {Around(22.5, 0.05, 20), std::vector<double>(20, 0x3C & ~0x08)}));
    EXPECT_FALSE(Passes(analyzer, 5, {Around(-60, 0.05, 20), std::vector<double>(20, 0x3C)}));
}

TEST_P(CriteriaFiles, RegulatorsOfAHealthySensorPassAndFaultsFail)
{
    TAmplitudeRegulatorStaticAnalyzer drive;
    EXPECT_TRUE(Passes(drive, 6, {Around(450, 2)}));
    EXPECT_FALSE(Passes(drive, 6, {Around(0, 0.1)})) << "drive output dead";

    const Board& b = GetParam();
    const double low = b.coilAmplitude * 0.2, high = b.coilAmplitude;
    TAmpRegDynamicAnalyzer dynamic;
    // The noise scales with the board: 100 counts on the new one and 1 count on the old one.
    const auto response = Noisy(synthetic::DampedStep(1000, 30, low, high, 200, 30), b.coilAmplitude * 1e-4);
    EXPECT_TRUE(Passes(dynamic, 7, {response, response}));
    // A level signal of 1000 finite samples can still be analysed, so it has to fail through the
    // limits in the file. The healthy period signal does not make up for it.
    EXPECT_FALSE(Passes(dynamic, 7, {Around(high, 1), response})) << "no answer to the step";

    TPhaseRegulatorAnalyzer phase;
    EXPECT_TRUE(Passes(phase, 8, {Around(1, 0.5)}));
    // 15 is still below kFeedbackErrorMax of 20, so the limit on the mean has to be tighter than
    // that full value.
    EXPECT_FALSE(Passes(phase, 8, {Around(15, 0.5)})) << "feedback error off centre";
}

// gtest accepts only letters, digits and underscores in these names, so the number is joined
// directly, as in "Board6230".
INSTANTIATE_TEST_SUITE_P(Boards, CriteriaFiles, testing::ValuesIn(kBoards),
                         [](const auto& info) { return "Board" + std::to_string(info.param.id); });

} // namespace
