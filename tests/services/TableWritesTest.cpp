// The table pages' writes against the simulator: the PWL table's protected
// write, the fluid table's write with and without the table, the GFM sets.
#include "DumpFixture.h"

#include <algorithm>

#include "lib/DecimalSeparators.h"
#include "lib/Exception.h"
#include "services/WriteRights.h"
#include "window/model/FluidTable.h"
#include "window/model/GfmPoly.h"
#include "window/model/PwlTable.h"

namespace {

// Composes the writes of three table pages from cells of text, sends them to a simulated device
// and checks the request count, the order and the values that arrive. Cells use a decimal comma,
// so the separators are set up before anything is parsed. Some tests run the plan through
// RunInPlace, others compose straight into the fixture's plan to see what a refused table leaves
// there; the latter share that plan with earlier runs, so its state matters.
class TableWritesTest : public DumpFixture {
protected:
    void SetUp() override
    {
        InitDecimalSeparators();
        StartQuietDevice();
        pmStore.SetUShortValue("CUR_SN", static_cast<std::uint16_t>(sim->GetValue("CUR_SN")));
        sim->ResetCounters();
    }
    InPlaceLinks Links() { return {&plan, &composers, &waiter}; }
    // Joins the two bytes after the function code, high byte first: 0x01 and 0x2C give 300. The
    // function code itself is not checked, and an index past the log throws.
    std::uint32_t Written(std::size_t i) const
    {
        const auto pdu = sim->Requests().at(i);
        return (pdu[1] << 8) | pdu[2];
    }
    std::uint32_t Reg(const std::string& name) const { return pm.GetParamByName(name)->address; }
};

TEST_F(TableWritesTest, PwlIsWrittenUnderTheKeyAndTheAccessIsClosedAfter)
{
    PwlGrid grid{};
    // Row 0 becomes "0,1" and "0", row 7 becomes "0,8" and "70"; the checks on PointInterpolation1
    // and dQ_Correction8 rely on this.
    for (int r = 0; r < kPwlPoints; ++r)
        grid[r] = {"0," + std::to_string(r + 1), std::to_string(r * 10)};
    StagedStoreValues staged(pmStore);
    ASSERT_TRUE(RunInPlace(Links(), [&](CommunicationPlan* p) {
        ComposePwlWrite(grid, "8", composers, p, staged);
    }));
    // One opening key, one count, 8 points of two values and one closing key: 1 + 1 + 16 + 1 = 19,
    // so the closing key has index 18.
    ASSERT_EQ(sim->Requests().size(), 19u);
    EXPECT_EQ(Written(0), Reg(kAccessKeyParam));
    EXPECT_EQ(Written(1), Reg("Count_LinearInterpolation"));
    EXPECT_EQ(Written(18), Reg(kAccessKeyParam));
    EXPECT_FALSE(sim->AccessOpen());
    EXPECT_EQ(sim->GetValue("Count_LinearInterpolation"), 8u);
    EXPECT_EQ(sim->GetFloat("PointInterpolation1"), 0.1f);
    EXPECT_EQ(sim->GetFloat("dQ_Correction8"), 70.0f);

    grid[3][1] = "x";
    sim->ResetCounters();
    StagedStoreValues refused(pmStore);
    // The bad cell lies in the fourth row, yet the plan keeps its old count: the cells have to be
    // read before the plan is touched.
    EXPECT_THROW(ComposePwlWrite(grid, "8", composers, &plan, refused), Exception);
    EXPECT_EQ(plan.requestCount, 19u) << "the plan of the earlier run is left as it was";
}

// The table pages ask the composed plan: at level 3 every parameter of the
// PWL write is refused, the access key never; level 2 may write them all.
TEST_F(TableWritesTest, ThePlanOfAPwlWriteIsRefusedAtLevelThreeButTheAccessKey)
{
    PwlGrid grid{};
    StagedStoreValues staged(pmStore);
    ResetPlan(&plan);
    ComposePwlWrite(grid, "0", composers, &plan, staged);
    const std::vector<std::string> refused = PlanWriteRefusals(plan, pm, 3);
    // The two requests taken off are the opening and the closing write of the access key.
    EXPECT_EQ(refused.size(), plan.requestCount - 2u);
    EXPECT_EQ(std::count(refused.begin(), refused.end(), "Count_LinearInterpolation"), 1);
    EXPECT_EQ(std::count(refused.begin(), refused.end(), kAccessKeyParam), 0);
    EXPECT_TRUE(PlanWriteRefusals(plan, pm, 2).empty());
    // This plan is composed but not sent, so the staged values are put back by hand and the plan
    // is emptied.
    staged.Restore();
    ResetPlan(&plan);
}

TEST_F(TableWritesTest, FluidWritesTheTableOnlyWhenTouchedAndRefusesABadCount)
{
    FluidGrid grid{};
    grid[0] = {"-273", "0"};
    grid[19] = {"1000", "14203"};
    StagedStoreValues staged(pmStore);
    unsigned composed = 0;
    ASSERT_TRUE(RunInPlace(Links(), [&](CommunicationPlan* p) {
        composed = ComposeFluidWrite(kTargetFluid, grid, false, "5", 1, composers, p, staged);
    }));
    // With the table untouched, just the approximation method and the point count are written.
    EXPECT_EQ(composed, 2u);
    EXPECT_EQ(Written(0), Reg("TF_ApproximationMethod"));
    EXPECT_EQ(sim->GetValue("TF_PWLTable_PointsCount"), 5u);

    sim->ResetCounters();
    ASSERT_TRUE(RunInPlace(Links(), [&](CommunicationPlan* p) {
        composed = ComposeFluidWrite(kCarrierFluid, grid, true, "20", 1, composers, p, staged);
    }));
    // The method, the count and 20 rows of two values: 2 + 20 * 2 = 42.
    EXPECT_EQ(composed, 42u);
    EXPECT_EQ(sim->GetFloat("CF_PWL_Table_t0"), -273.0f);
    EXPECT_EQ(sim->GetFloat("CF_PWL_Table_d19"), 14203.0f);

    // The grid has 20 rows, so 0 and 21 are the nearest counts on either side of the range.
    for (const char* count : {"0", "21"}) {
        ResetPlan(&plan);
        StagedStoreValues none(pmStore);
        EXPECT_THROW(ComposeFluidWrite(kTargetFluid, grid, true, count, 1, composers, &plan, none), Exception);
        EXPECT_EQ(plan.requestCount, 0u) << "nothing is sent for count " << count;
    }
    // The row at index 5 lies beyond a count of 5 and is still checked. -274 is refused although
    // -273 passed above.
    grid[5] = {"-274", "1"};
    StagedStoreValues none(pmStore);
    EXPECT_THROW(ComposeFluidWrite(kTargetFluid, grid, true, "5", 1, composers, &plan, none), Exception);
}

TEST_F(TableWritesTest, GfmWritesTheMarkedSetsAndNan)
{
    GfmCells gas;
    for (int i = 0; i < kGfmCoefficients; ++i)
        gas[i] = std::to_string(i) + ",25";
    gas[3] = "NaN";
    StagedStoreValues staged(pmStore);
    unsigned composed = 0;
    ASSERT_TRUE(RunInPlace(Links(), [&](CommunicationPlan* p) {
        composed = ComposeGfmWrite(&gas, nullptr, composers, p, staged);
    }));
    EXPECT_EQ(composed, 16u);
    // The raw bits are compared, because a NaN is not equal even to itself.
    EXPECT_EQ(sim->GetValue("GFM_GvfPoly3"), kNanPattern);
    EXPECT_EQ(sim->GetFloat("GFM_GvfPoly15"), 15.25f);
    ResetPlan(&plan);
    // A null set is left out of the write, so two nulls compose no request.
    EXPECT_EQ(ComposeGfmWrite(nullptr, nullptr, composers, &plan, staged), 0u);

    TTavrinParametersDescription set5;
    set5.LoadDescription(5);
    TParametersStorage store5{&set5};
    StagedStoreValues staged5(store5);
    EXPECT_THROW(ComposeGfmWrite(&gas, nullptr, composers, &plan, staged5), Exception) << "set 5 has no GFM";
}

} // namespace
