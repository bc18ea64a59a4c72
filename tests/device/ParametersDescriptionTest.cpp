/*
 * Checks the parameter descriptions of the processor module and of the DSP: lookup by name and
 * address, walking in address order, rights by user level, and texts in two languages.
 * LoadDescription installs a whole set, and names, slots and iterators must then lead to the same
 * records. Set10 loads key 10 before each of its tests, while the other tests start from the
 * constructor's set. Level 1 has the widest rights.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "device/DspParametersDescription.h"
#include "device/TavrinParametersDescription.h"

namespace {

class Set10 : public ::testing::Test {
protected:
    void SetUp() override { pm.LoadDescription(10); }
    TTavrinParametersDescription pm;
};

TEST_F(Set10, LookupsOfTheEmptyAndUnknownNames)
{
    // A failed lookup is not an error: each form has its own answer, a null pointer, false or
    // End().
    for (const char* name : {"", "NoSuchParameter", "Защищ. данные сенсора"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pm.GetParamByName(name), nullptr);
        EXPECT_FALSE(pm.IsParamDefined(name));
        EXPECT_EQ(pm.Find(name), pm.End());
        EXPECT_FALSE(pm.IsParamVisible(name, 1));
    }
}

TEST_F(Set10, LookupByAddressKnowsTheSecondRegister)
{
    ASSERT_NE(pm.GetParamByAddress(1), nullptr);
    EXPECT_STREQ(pm.GetParamByAddress(1)->name, "AccuracyDevice");
    // Address 2 is the second register of "AccuracyDevice", which starts at 1. Only a starting
    // address finds a parameter.
    EXPECT_EQ(pm.GetParamByAddress(2), nullptr);
    EXPECT_EQ(pm.FindByAddress(2), pm.End());
    EXPECT_EQ(pm.GetParamByAddress(60), nullptr); // a gap
    EXPECT_EQ(pm.GetParamByAddress(2430), nullptr);
    EXPECT_EQ(pm.GetParamByAddress(100000), nullptr);
    // The index and the slots agree.
    for (const auto& [name, address] : pm.Names())
        ASSERT_EQ(pm.GetParamByAddress(address), pm.GetParamByName(name)) << name;
}

TEST_F(Set10, TheMapEndsAfterTheLastFloat)
{
    EXPECT_EQ(pm.GetLastRegisterAddress(), 2430u);
    // End() need not lie one past the last register: both are 2430 here, while the DSP set further
    // down has 19 and 20.
    EXPECT_EQ(pm.End().address, 2430u);
    EXPECT_STREQ(pm.GetLastParam()->name, "MaxFrequencyAvg");
}

TEST_F(Set10, AWalkVisitsEveryParameterOnceInAddressOrder)
{
    unsigned visited = 0;
    // Starting at -1 in a signed 64-bit type lets a first parameter at address 0 pass the strict
    // comparison below.
    std::int64_t previous = -1;
    for (auto it = pm.Begin(); !it.IsEnd(); it.Next()) {
        const tParam* p = it.GetParam();
        ASSERT_NE(p, nullptr);
        ASSERT_GT(static_cast<std::int64_t>(p->address), previous);
        ASSERT_NE(p->type, PM_TYPE_SECTION);
        previous = p->address;
        ++visited;
    }
    EXPECT_EQ(visited, 690u);
}

TEST_F(Set10, NextStopsAtTheEnd)
{
    tParamIterator it = pm.Find("MaxFrequencyAvg");
    EXPECT_FALSE(it.IsEnd());
    it.Next();
    EXPECT_EQ(it, pm.End());
    EXPECT_EQ(it.GetParam(), nullptr);
    // A further step from the end must stay there, so a loop that steps once too often does not
    // run past the map.
    it.Next();
    EXPECT_EQ(it, pm.End());
}

TEST_F(Set10, NextWritableParameter)
{
    // The search begins after the named parameter, so the last one has no successor; an unknown
    // name gives null as well.
    EXPECT_EQ(pm.GetNextWritableParam(1, "MaxFrequencyAvg"), nullptr);
    EXPECT_EQ(pm.GetNextWritableParam(1, "NoSuchParameter"), nullptr);
    // "Err" is read-only; the access key after it is writable at levels 1 and 2 only.
    EXPECT_STREQ(pm.GetNextWritableParam(1, "Err")->name, "SensorData_AccessKey");
    EXPECT_STREQ(pm.GetNextWritableParam(2, "Err")->name, "SensorData_AccessKey");
    const tParam* forUser = pm.GetNextWritableParam(3, "Err");
    ASSERT_NE(forUser, nullptr);
    EXPECT_EQ(forUser->text.flags & 0xFF, 2u);
}

TEST(ParamRights, ByUserLevel)
{
    tParam p;
    p.access = ACCESS_WRITE;
    // The low byte of the flags holds the right of level 3 and the next byte that of level 2: 0
    // hides, 1 allows reading, 2 writing. 0x201 thus lets level 2 write and level 3 only read.
    // Level 1 goes by `access`.
    p.text.flags = 0x201;
    EXPECT_TRUE(IsParamWritable(p, 1));
    EXPECT_TRUE(IsParamWritable(p, 2));
    EXPECT_FALSE(IsParamWritable(p, 3));
    EXPECT_TRUE(IsParamWritable(p, 0)); // any other level goes by `access`
    p.access = ACCESS_READ;
    EXPECT_FALSE(IsParamWritable(p, 1));

    // The fixed-value settings stay with level 1 whatever rights a set gives.
    for (const std::string_view name : kFactoryOnlyParams) {
        tParam fixed;
        std::copy(name.begin(), name.end(), fixed.name);
        fixed.access = ACCESS_WRITE;
        // 0x202 would let levels 2 and 3 write, so a refusal below can come only from the
        // parameter's name.
        fixed.text.flags = 0x202;
        EXPECT_TRUE(IsParamWritable(fixed, 1)) << name;
        EXPECT_FALSE(IsParamWritable(fixed, 2)) << name;
        EXPECT_FALSE(IsParamWritable(fixed, 3)) << name;
        EXPECT_TRUE(IsParamVisibleAt(fixed, 3)) << name; // shown, as read-only
    }

    // Level 2 may read and level 3 has no right at all, which hides the parameter; level 4 is
    // refused too.
    p.text.flags = 0x100;
    EXPECT_TRUE(IsParamVisibleAt(p, 1));
    EXPECT_TRUE(IsParamVisibleAt(p, 2));
    EXPECT_FALSE(IsParamVisibleAt(p, 3));
    EXPECT_FALSE(IsParamVisibleAt(p, 4));
}

TEST_F(Set10, VisibilityByName)
{
    // "CUR_SN" is hidden at levels 2 and 3; "DevAddr" visible everywhere.
    EXPECT_TRUE(pm.IsParamVisible("CUR_SN", 1));
    EXPECT_FALSE(pm.IsParamVisible("CUR_SN", 2));
    EXPECT_FALSE(pm.IsParamVisible("CUR_SN", 3));
    EXPECT_TRUE(pm.IsParamVisible("DevAddr", 3));
}

TEST(ParamTexts, TheLanguageChoosesTheTextEvenWhenEmpty)
{
    TDspParametersDescription dsp; // DSP parameters have no English texts
    const tParam* r0 = dsp.GetParamByName("R0");
    ASSERT_NE(r0, nullptr);
    // An empty English text is returned as it is, without falling back to the Russian one. Only
    // language 1 chooses English: 7 gives the same as 0.
    EXPECT_STREQ(r0->text.GetName(1), "");
    EXPECT_STRNE(r0->text.GetName(0), "");
    EXPECT_STREQ(r0->text.GetName(7), r0->text.GetName(0));

    TTavrinParametersDescription pm;
    const tParam* addr = pm.GetParamByName("DevAddr");
    EXPECT_STREQ(addr->text.GetName(0), "Modbus адрес устройства");
    EXPECT_STREQ(addr->text.GetName(1), "Modbus Address");
    EXPECT_STREQ(addr->text.GetHint(1), "For entering the device address. User input: 1 to 247");
}

TEST(ParamTexts, EveryProcessorModuleParameterHasBothLanguages)
{
    TTavrinParametersDescription pm;
    for (unsigned key = 1; key <= 10; ++key) {
        pm.LoadDescription(key);
        for (const tParam& p : pm) {
            EXPECT_STRNE(p.text.ruName, "") << key << " " << p.name;
            EXPECT_STRNE(p.text.enName, "") << key << " " << p.name;
            EXPECT_STRNE(p.text.ruHint, "") << key << " " << p.name;
            EXPECT_STRNE(p.text.enHint, "") << key << " " << p.name;
        }
    }
}

TEST(Descriptions, ReloadingReplacesEverything)
{
    TTavrinParametersDescription pm; // set 1 from the constructor
    EXPECT_EQ(pm.GetSectionsCount(), 25u);
    // Set 1 has 25 sections and set 10 has 28, so anything left over from the first load would
    // spoil the count.
    pm.LoadDescription(10);
    const tParamIterator begin = pm.Begin();
    EXPECT_EQ(begin.address, 0u);
    EXPECT_EQ(pm.GetSectionsCount(), 28u);
    EXPECT_EQ(pm.Slots().size(), 2430u);

    TDspParametersDescription dsp;
    EXPECT_EQ(dsp.GetLastRegisterAddress(), 19u);
    EXPECT_EQ(dsp.End().address, 20u);
}

} // namespace
