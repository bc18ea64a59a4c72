// The MMI wizard's tables and what it does to its working store.
#include <gtest/gtest.h>

#include <algorithm>

#include "device/TavrinParametersDescription.h"
#include "lib/DecimalSeparators.h"
#include "lib/Exception.h"
#include "services/MmiResultTable.h"
#include "services/MmiWizardData.h"
#include "services/MmiWizardValues.h"

namespace {

// Checks the wizard's tables against the register maps, then the rules that adjust its working
// store, the conversion of typed text, the totalizer reset, the boxes that refuse items, and the
// result table. Most tests set values in the working store mmi, call one function and read the
// store back; device holds the values to compare with or return to. The text function here returns
// "t" and the id instead of a real string, so an expected title shows which ids were joined and in
// what order.
std::string IdText(int id) { return "t" + std::to_string(id); }

class MmiWizardTest : public ::testing::Test {
protected:
    MmiWizardTest() { pm.LoadDescription(10); }
    TTavrinParametersDescription pm;
    TParametersStorage device{&pm};
    TParametersStorage mmi{&pm};
};

TEST_F(MmiWizardTest, TablesCoverEveryWrittenParameterOnce)
{
    EXPECT_EQ(MmiPages().size(), 18u);
    EXPECT_EQ(MmiControls().size(), 46u);
    const auto written = MmiWrittenParams();
    ASSERT_EQ(written.size(), 39u);
    // The simulator test sees the write run go the other way, from "UnitPressure" to
    // "FloatByteOrder", so a change of this order must be weighed against the order of writing.
    EXPECT_STREQ(written.front(), "FloatByteOrder");
    EXPECT_STREQ(written.back(), "UnitPressure");
    // The controls are the same for all ten sets, so each set has to define every parameter they
    // name.
    for (unsigned set = 1; set <= 10; ++set) {
        TTavrinParametersDescription map;
        map.LoadDescription(set);
        for (const MmiControl& c : MmiControls())
            EXPECT_TRUE(map.IsParamDefined(c.param)) << c.param << " in set " << set;
    }
    for (const char* name : written) {
        // Compares the texts, not the pointers, because equal names need not share one address. A
        // count of 1 means that no parameter is written twice.
        EXPECT_EQ(std::count_if(written.begin(), written.end(), [&](const char* n) { return std::string(n) == name; }),
                  1);
        EXPECT_NE(MmiRegisterName(name), "Error") << name;
    }
    // A name without an MMI register gives the text "Error", not an exception, so callers have to
    // compare for it.
    EXPECT_EQ(MmiRegisterName("Sum1"), "Error");
    EXPECT_EQ(MmiParamLabel("SlugFlow_HiLimit", 0), "Верх.уровень");
    EXPECT_EQ(MmiParamLabel("SlugFlow_HiLimit", 1), "High level");
}

TEST_F(MmiWizardTest, TitlesNumberTheStages)
{
    EXPECT_EQ(MmiPageTitle(0, IdText), "t280");
    // Reads as id 253, page 3, id 254, the total of 16, then the page's own title, 280 + 3 = 283.
    // The first and last of the 18 pages carry no number, which leaves 16 stages.
    EXPECT_EQ(MmiPageTitle(3, IdText), "t253" "3" "t254" "16. t283");
    EXPECT_EQ(MmiPageTitle(16, IdText), "t25316t25416. t296");
    EXPECT_EQ(MmiPageTitle(17, IdText), "t297");
    EXPECT_EQ(MmiSubtitleText(17), 317);
}

TEST_F(MmiWizardTest, FixedValuesFollowTheirRules)
{
    // The inputs come first, the wanted results after them. Mass unit 6 becomes 5 while 5, 8 and
    // 10 stay; volume units 0, 1 and 2 become 5 while 3 stays; cutoff assignments 0 and 3 become 1
    // while 1 and 2 stay.
    struct Case {
        std::uint16_t massUnit, volumeUnit, cutoff, slug;
        std::uint16_t wantMass, wantVolume, wantCutoff;
    } cases[] = {
        {6, 0, 0, 0, 5, 5, 1}, {8, 1, 2, 1, 8, 5, 2}, {5, 2, 3, 1, 5, 5, 1}, {10, 3, 1, 0, 10, 3, 1},
    };
    for (const Case& c : cases) {
        mmi.SetUShortValue("UnitMassFlow", c.massUnit);
        mmi.SetUShortValue("UnitVolumeFlow", c.volumeUnit);
        mmi.SetUShortValue("AssLowFlow_CutOff", c.cutoff);
        mmi.SetUShortValue("SlugFlow_Enable", c.slug);
        mmi.SetUShortValue("SumMode1", 2);
        // This state and the 3.5 below start away from the 0 they must end at, so a rule that did
        // not run would show. They are set again in each round because the store is shared by all
        // cases.
        mmi.SetUShortValue("SumState3", 1);
        mmi.SetFloatValue("TimeShock", 3.5f);
        ApplyMmiFixedValues(mmi);
        EXPECT_EQ(mmi.GetValue("UnitMassFlow").AsUShort(), c.wantMass);
        EXPECT_EQ(mmi.GetValue("UnitVolumeFlow").AsUShort(), c.wantVolume);
        EXPECT_EQ(mmi.GetValue("AssLowFlow_CutOff").AsUShort(), c.wantCutoff);
        EXPECT_EQ(mmi.GetValue("SlugFlow_Enable").AsUShort(), 1);
        for (const char* mode : {"SumMode2", "SumMode3", "SumMode4"})
            EXPECT_EQ(mmi.GetValue(mode).AsUShort(), 2);
        EXPECT_EQ(mmi.GetValue("SumAssign3").AsUShort(), 1);
        EXPECT_EQ(mmi.GetValue("SumAssign4").AsUShort(), 2);
        EXPECT_EQ(mmi.GetValue("SumState3").AsUShort(), 0);
        EXPECT_EQ(mmi.GetValue("TimeShock").AsFloat(), 0.0f);
    }
}

TEST_F(MmiWizardTest, TotalUnitsFollowTheFlowUnits)
{
    // Flow units fall into groups that pick the total's unit. For mass, 0 and 2 give 0, 5 and 9
    // give 1, 6 and 10 give 2; for volume the last two groups are swapped, with 5 and 9 giving 2,
    // 6 and 8 giving 1.
    struct Case {
        std::uint16_t mass, volume, massTotal, volumeTotal;
    } cases[] = {{0, 0, 0, 0}, {2, 2, 0, 0}, {5, 5, 1, 2}, {9, 9, 1, 2}, {6, 6, 2, 1}, {10, 8, 2, 1}};
    for (const Case& c : cases) {
        mmi.SetUShortValue("UnitMassFlow", c.mass);
        mmi.SetUShortValue("UnitVolumeFlow", c.volume);
        DeriveMmiTotalUnits(mmi);
        // Totals 1 and 3 follow the mass unit, 2 and 4 the volume unit.
        EXPECT_EQ(mmi.GetValue("SumUnit1").AsUShort(), c.massTotal) << c.mass;
        EXPECT_EQ(mmi.GetValue("SumUnit3").AsUShort(), c.massTotal);
        EXPECT_EQ(mmi.GetValue("SumUnit2").AsUShort(), c.volumeTotal) << c.volume;
        EXPECT_EQ(mmi.GetValue("SumUnit4").AsUShort(), c.volumeTotal);
        // The cutoff takes over the mass unit itself, not the unit derived for the totals.
        EXPECT_EQ(mmi.GetValue("AssLowFlow_Unit").AsUShort(), c.mass);
    }
    mmi.SetUShortValue("UnitMassFlow", 11); // past the menu: the totals keep their units
    mmi.SetUShortValue("UnitVolumeFlow", 10);
    DeriveMmiTotalUnits(mmi);
    // The 2 and 1 are left from the last case, {10, 8}, so this check depends on the loop above
    // and on the order of its cases.
    EXPECT_EQ(mmi.GetValue("SumUnit1").AsUShort(), 2);
    EXPECT_EQ(mmi.GetValue("SumUnit2").AsUShort(), 1);

    mmi.SetUShortValue("FixPressureUnit", 3);
    CopyMmiPressureUnit(mmi);
    EXPECT_EQ(mmi.GetValue("UnitPressure").AsUShort(), 3);
    EXPECT_STREQ(MmiTotalUnitMenuParam(1), "UnitMass");
    EXPECT_STREQ(MmiTotalUnitMenuParam(7), "UnitVolume");
    // 0 and 8 lie outside the units that have a menu and give a null pointer, which a caller must
    // test for.
    EXPECT_EQ(MmiTotalUnitMenuParam(0), nullptr);
    EXPECT_EQ(MmiTotalUnitMenuParam(8), nullptr);
    EXPECT_STREQ(MmiCutoffUnitMenuParam(3), "UnitCorrVolumeFlow");
}

TEST_F(MmiWizardTest, EditTextsConvertOrAreRefused)
{
    InitDecimalSeparators(); // as the main window does when first shown
    // The bits are compared because a NaN is equal to nothing, itself included.
    for (const char* nan : {"nan", "NaN", "NAN"})
        EXPECT_EQ(MmiEditValue(nan).AsUInt(), 0x7FA00000u) << nan;
    EXPECT_EQ(MmiEditValue("1,5").AsFloat(), 1.5f);
    EXPECT_EQ(MmiEditValue("-2.25").AsFloat(), -2.25f);
    EXPECT_EQ(MmiEditValue("100000000").AsFloat(), 1e8f);
    try {
        // The conversion must throw; if it returns, the next line records the failure. The message
        // has to quote the refused text.
        MmiEditValue("abc");
        ADD_FAILURE() << "abc was taken";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("abc"), std::string::npos) << e.what();
    }
    try {
        // Near 1e8 a float moves in steps of 8, so 100000001 would round to the allowed 100000000.
        // The range therefore has to be checked before the value is narrowed to a float.
        MmiEditValue("100000001");
        ADD_FAILURE() << "100000001 was taken";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("-100000000..100000000"), std::string::npos) << e.what();
    }
}

TEST_F(MmiWizardTest, TotalizerResetShowsZeroAndIsOfferedForAChangedAssignment)
{
    device.SetFloatValue("Sum2", 123.5f);
    device.SetUIntValue("SumOverFlow2", 7);
    device.SetUShortValue("SumAssign2", 1);
    mmi.SetUShortValue("SumAssign2", 2);
    // Offered because the assignment is 2 in the wizard and 1 in the device.
    EXPECT_TRUE(ShouldOfferMmiTotalReset(mmi, device, 2));
    SetMmiTotalReset(mmi, 2, 1);
    // The flag alone does not change the shown total; this call turns it into zeros, or, once the
    // flag is cleared, into the device's 123.5 and 7 again.
    UpdateMmiTotalValue(mmi, device, 2);
    EXPECT_EQ(mmi.GetValue("Sum2").AsFloat(), 0.0f);
    EXPECT_EQ(mmi.GetValue("SumOverFlow2").AsUInt(), 0u);
    EXPECT_FALSE(ShouldOfferMmiTotalReset(mmi, device, 2)) << "asked once";
    SetMmiTotalReset(mmi, 2, 0);
    UpdateMmiTotalValue(mmi, device, 2);
    EXPECT_EQ(mmi.GetValue("Sum2").AsFloat(), 123.5f);
    EXPECT_EQ(mmi.GetValue("SumOverFlow2").AsUInt(), 7u);
    mmi.SetUShortValue("SumAssign2", 1);
    // With the reset flag cleared and the assignment equal to the device's again, there is nothing
    // to offer.
    EXPECT_FALSE(ShouldOfferMmiTotalReset(mmi, device, 2));
    EXPECT_THROW(MmiTotalizerOf(5), Exception);
}

TEST_F(MmiWizardTest, EachRefusingBoxKeepsItsOwnLastChoice)
{
    TMmiRefusingChoice mass("ComboMassFlow_Units");
    TMmiRefusingChoice volume("ComboVolumeFlow_Units");
    TMmiRefusingChoice cutoff("ComboFCutoff_Assign");
    // Enter gives each box the choice it falls back to until Select accepts another.
    mass.Enter(5);
    volume.Enter(4);
    cutoff.Enter(1);
    EXPECT_EQ(volume.Select(7), 7);
    EXPECT_EQ(mass.Select(6), 5) << "t/s snaps back to this box's own choice, not the volume box's";
    // Falls back to 7, the item last accepted, not to the 4 it was entered with.
    EXPECT_EQ(volume.Select(1), 7);
    EXPECT_EQ(cutoff.Select(0), 1);
    EXPECT_EQ(cutoff.Select(3), 1);
    EXPECT_EQ(cutoff.Select(2), 2);
    EXPECT_EQ(mass.Select(8), 8);
    // Refusal goes by the box as well as the index: 3 is refused in the cutoff box and 6 in the
    // mass box, but neither in these.
    EXPECT_FALSE(IsMmiItemRefused("ComboFloatByteOrder", 3));
    EXPECT_FALSE(IsMmiItemRefused("ComboDensity_Units", 6));
    // The first argument picks the unit: 1 takes the mass index 5, 2 takes the volume index 3, and
    // 0 has no unit and gives -1.
    EXPECT_EQ(MmiCutoffUnitIndex(1, 5, 3), 5);
    EXPECT_EQ(MmiCutoffUnitIndex(2, 5, 3), 3);
    EXPECT_EQ(MmiCutoffUnitIndex(0, 5, 3), -1);
}

TEST_F(MmiWizardTest, ResultRowsHeadingsNamesAndChanges)
{
    std::vector<MmiResultRow> rows = BuildMmiResultRows(pm, IdText, 1);
    // 14 headings and 39 parameters, the same 39 that the wizard writes.
    ASSERT_EQ(rows.size(), 53u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const MmiResultRow& r) { return r.IsHeading(); }), 14);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const MmiResultRow& r) { return r.mmiName == "---"; }), 12);
    EXPECT_EQ(rows[0].label, "t322");
    EXPECT_EQ(rows[1].name, "FloatByteOrder");
    EXPECT_EQ(rows[1].label, "Float byte order");
    EXPECT_EQ(rows[1].mmiName, "FloatingPointByteOrder");
    EXPECT_EQ(rows.back().name, "UnitPressure");

    device.SetUShortValue("UnitMassFlow", 6);
    mmi.SetUShortValue("UnitMassFlow", 5);
    device.SetFloatValue("DensityCutoff", 1.0f);
    mmi.SetFloatValue("DensityCutoff", 1.00001f); // the same text: unchanged
    // Returns a function that keeps a reference to the store, so the store must outlive it. The
    // density is cut to a whole number, which makes 1.0 and 1.00001 both "1".
    const auto text = [](const TParametersStorage& store) {
        return [&store](const std::string& name) {
            const tRawValue v = store.GetValue(name);
            return name == "DensityCutoff" ? std::to_string(static_cast<int>(v.AsFloat())) : std::to_string(v.AsUInt());
        };
    };
    FillMmiOldValues(rows, text(device));
    FillMmiNewValues(rows, text(mmi));
    std::vector<std::string> changed;
    for (const MmiResultRow& r : rows)
        if (r.changed)
            changed.push_back(r.name);
    // A row counts as changed when its old and new texts differ, not its raw values: "6" against
    // "5" is reported, the density is not.
    EXPECT_EQ(changed, std::vector<std::string>{"UnitMassFlow"});
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const MmiResultRow& r) { return r.IsHeading() && r.changed; }));
    EXPECT_EQ(MmiUpperHeaderWidths(), (std::array<int, 3>{338, 142, 85}));
}

} // namespace
