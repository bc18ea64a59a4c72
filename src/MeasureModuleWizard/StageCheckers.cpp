/*
 * Turns a stage's flat vector of limits into range checks by means of tables. Each row names a
 * check id, the positions of its two limits and, where needed, the configuration value that scales
 * them. FillStageCheckers picks the rows by stage, resolves the limits and adds the ranges in row
 * order.
 */
#include "MeasureModuleWizard/StageCheckers.h"

#include "MeasureModuleWizard/AnalyserAssert.h"

namespace {

enum class Scale { None, SensorFrequency, FeedbackErrorMax };

struct RangeRow {
    std::uint32_t checkId;
    std::uint8_t low, high; // indices into the limit vector
    Scale scale = Scale::None;
};

// Stages 3 and 4: X and Y share each pair of limits.
const std::vector<RangeRow> kCoilRows = {
    {0, 0, 1}, {2, 0, 1}, {1, 2, 3}, {3, 2, 3}, {4, 4, 5, Scale::SensorFrequency},
    {6, 4, 5, Scale::SensorFrequency}, {5, 6, 7}, {7, 6, 7}, {8, 8, 9}, {9, 10, 11},
};
// Id 2 is the ADC state, which TemperatureSignalAnalyzer reports as 1.0 or 0.0.
const std::vector<RangeRow> kTemperatureRows = {{0, 0, 1}, {1, 2, 3}, {2, 4, 5}};
const std::vector<RangeRow> kStaticRows = {{0, 0, 1}, {1, 2, 3}};
// The limits run in row order while the ids do not: check 3 takes limits 0 and 1, check 0 takes
// limits 4 and 5.
const std::vector<RangeRow> kDynamicRows = {
    {3, 0, 1}, {2, 2, 3}, {0, 4, 5}, {1, 6, 7}, {7, 8, 9}, {6, 10, 11}, {4, 12, 13}, {5, 14, 15},
};
const std::vector<RangeRow> kPhaseRows = {{0, 0, 1, Scale::FeedbackErrorMax}, {1, 2, 3}};

const std::vector<RangeRow>& RowsOf(std::uint32_t stage)
{
    switch (stage) {
    case 3:
    case 4: return kCoilRows;
    case 5: return kTemperatureRows;
    case 6: return kStaticRows;
    case 7: return kDynamicRows;
    case 8: return kPhaseRows;
    default: FailAnalyserAssertion("false", "MeasuringModuleConfigWizard", 3019);
    }
}

} // namespace

void FillStageCheckers(std::uint32_t stage, const std::vector<double>& limits, const StageCheckScales& scales,
                       TCheckers& checkers)
{
    // Looked up before Clear, so an unknown stage fails before the existing checks are dropped.
    const std::vector<RangeRow>& rows = RowsOf(stage);
    checkers.Clear();
    for (const RangeRow& r : rows) {
        // A limit vector too short for the stage raises std::out_of_range, when the checkers are
        // already cleared and perhaps partly filled.
        double low = limits.at(r.low), high = limits.at(r.high);
        // Products in double of the double limit and the widened float value.
        if (r.scale == Scale::SensorFrequency) {
            // Each limit has its own factor: 0.9 and 1.1 with frequencies of 1000 and 2000 Hz give
            // a range of 900 to 2200.
            low *= static_cast<double>(scales.minSensorFrequency);
            high *= static_cast<double>(scales.maxSensorFrequency);
        } else if (r.scale == Scale::FeedbackErrorMax) {
            low *= static_cast<double>(scales.feedbackErrorMax);
            high *= static_cast<double>(scales.feedbackErrorMax);
        }
        checkers.AddChecker(r.checkId, TRangeChecker(low, high));
    }
}
