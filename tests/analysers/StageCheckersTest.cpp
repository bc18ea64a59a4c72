/*
 * Checks which ranges are set up for a given stage, in what order, and how their limits are
 * derived. FillStageCheckers empties the list it is given and fills it from a vector of limits;
 * for some ids the limits are factors that a configuration value multiplies.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "MeasureModuleWizard/AnalyserAssert.h"
#include "MeasureModuleWizard/StageCheckers.h"

namespace {

std::vector<std::uint32_t> Ids(const TCheckers& checkers)
{
    std::vector<std::uint32_t> ids;
    // Records come in the order they were added, so the expected lists need not be sorted: stage 7
    // begins with 3 and 2.
    for (const auto& [id, record] : checkers.Records())
        ids.push_back(id);
    return ids;
}

TEST(StageCheckers, EachStageAddsItsIdsInItsOrder)
{
    const std::vector<double> limits(16, 1.0);
    const std::pair<std::uint32_t, std::vector<std::uint32_t>> cases[] = {
        {3, {0, 2, 1, 3, 4, 6, 5, 7, 8, 9}}, {4, {0, 2, 1, 3, 4, 6, 5, 7, 8, 9}}, {5, {0, 1, 2}},
        {6, {0, 1}}, {7, {3, 2, 0, 1, 7, 6, 4, 5}}, {8, {0, 1}},
    };
    for (const auto& [stage, ids] : cases) {
        TCheckers checkers;
        checkers.AddChecker(42, TRangeChecker(0, 1)); // cleared first
        FillStageCheckers(stage, limits, {}, checkers);
        EXPECT_EQ(Ids(checkers), ids) << "stage " << stage;
    }
}

TEST(StageCheckers, RelativeRangesAreFactorsOfTheConfiguration)
{
    std::vector<double> coil(12);
    std::iota(coil.begin(), coil.end(), 0.0);
    coil[4] = 0.75;
    coil[5] = static_cast<float>(0.9); // the files give single precision
    TCheckers checkers;
    FillStageCheckers(3, coil, {100.0f, 200.0f, 0.0f}, checkers);
    EXPECT_DOUBLE_EQ(checkers.GetChecker(4).LowerLimit(), 75.0);
    // Id 6 takes its limit from coil[5] times the second configuration value. 0.9 in single
    // precision is about 0.899999976, and 200 times that falls just short of 180.
    EXPECT_DOUBLE_EQ(checkers.GetChecker(6).UpperLimit(), 179.99999523162842);
    // Id 9 is not scaled; it uses coil[10] and coil[11] as they stand.
    EXPECT_DOUBLE_EQ(checkers.GetChecker(9).LowerLimit(), 10.0);
    EXPECT_DOUBLE_EQ(checkers.GetChecker(9).UpperLimit(), 11.0);

    // Here the third configuration value scales id 0: -0.5 * 30 = -15. The same list is filled
    // again, so the records of stage 3 must be gone.
    FillStageCheckers(8, {-0.5, 0.5, 0, 5}, {0.0f, 0.0f, 30.0f}, checkers);
    EXPECT_DOUBLE_EQ(checkers.GetChecker(0).LowerLimit(), -15.0);
    EXPECT_DOUBLE_EQ(checkers.GetChecker(0).UpperLimit(), 15.0);
    EXPECT_DOUBLE_EQ(checkers.GetChecker(1).UpperLimit(), 5.0);
}

TEST(StageCheckers, AStageOutsideTheCheckStagesIsAProgrammingError)
{
    TCheckers checkers;
    EXPECT_THROW(FillStageCheckers(2, std::vector<double>(16), {}, checkers), AnalyserAssertion);
    EXPECT_THROW(FillStageCheckers(9, std::vector<double>(16), {}, checkers), AnalyserAssertion);
}

} // namespace
