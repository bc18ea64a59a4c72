// The built-in sets against the rules the loader relies on and the figures
// every caller counts on; the data itself is not checked row by row.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "lib/Assert.h"
#include "device/DspParametersDescription.h"
#include "device/ParamTableSet.h"
#include "device/ParametersDescriptionLoader.h"
#include "device/TavrinParametersDescription.h"

namespace {

// Expected totals of one set. Headers and parameters both count as records, so PM set 10 has 28 +
// 690 = 718. lastRegister is one more than lastAddress where the last parameter takes two
// registers, as with 2429 and 2430.
struct SetFigures {
    bool dsp;
    unsigned key;
    unsigned records, sections, parameters;
    const char* lastName;
    unsigned lastAddress, lastRegister;
};

// In the DSP rows the last address is the number of parameters less one, 63 and 62 in set 6. Since
// addresses ascend without repeats, this leaves no gap between 0 and the last one.
const SetFigures kFigures[] = {
    {false, 1, 633, 25, 608, "DrvGain_SimVal", 2119, 2120},
    {false, 2, 633, 25, 608, "DrvGain_SimVal", 2119, 2120},
    {false, 3, 633, 25, 608, "DrvGain_SimVal", 2119, 2120},
    {false, 4, 633, 25, 608, "DrvGain_SimVal", 2119, 2120},
    {false, 5, 635, 25, 610, "DrvGain_SimVal", 2119, 2120},
    {false, 6, 635, 25, 610, "DrvGain_SimVal", 2119, 2120},
    {false, 7, 635, 25, 610, "DrvGain_SimVal", 2119, 2120},
    {false, 8, 638, 25, 613, "DrvGain_SimVal", 2119, 2120},
    {false, 9, 714, 28, 686, "MaxFrequencyAvg", 2429, 2430},
    {false, 10, 718, 28, 690, "MaxFrequencyAvg", 2429, 2430},
    {true, 1, 21, 1, 20, "Checksum", 19, 19},
    {true, 2, 21, 1, 20, "Checksum", 19, 19},
    {true, 3, 54, 2, 52, "StartupTelemetry", 51, 51},
    {true, 4, 54, 2, 52, "StartupTelemetry", 51, 51},
    {true, 5, 65, 3, 62, "FilterRespA4", 61, 61},
    {true, 6, 66, 3, 63, "FilterRespA4", 62, 62},
    {true, 7, 65, 3, 62, "FilterRespA4", 61, 61},
};

std::string SetName(const SetFigures& f)
{
    return std::string(f.dsp ? "DSP set " : "PM set ") + std::to_string(f.key);
}

// The record length that goes with each DSP type. A type not listed gives 0, and CheckStructure
// reports such a type separately through its set of known types.
unsigned ExpectedDspLength(std::uint32_t type)
{
    switch (type) {
    case DSP_TYPE_DOTTED: return 3;
    case DSP_TYPE_UINT8: return 1;
    case DSP_TYPE_UINT16: return 2;
    case DSP_TYPE_INT32:
    case DSP_TYPE_FLOAT: return 4;
    default: return 0;
    }
}

// The rules every built-in set obeys and the loader relies on.
void CheckStructure(const tParamTableSet& set, bool dsp)
{
    // The loop below walks both arrays with one counter and the header check reads records[0], so
    // equal, non-zero counts must be settled first. A failed ASSERT leaves only this function; the
    // calling test goes on with the same set.
    ASSERT_EQ(set.recordCount, set.textCount);
    ASSERT_GT(set.recordCount, 0u);
    const std::uint32_t headerType = dsp ? std::uint32_t{DSP_TYPE_SECTION} : std::uint32_t{PM_TYPE_SECTION};
    ASSERT_EQ(set.records[0].type, headerType) << "the first record opens a section";

    const std::set<std::uint32_t> pmTypes{PM_TYPE_UINT16, PM_TYPE_INT32, PM_TYPE_CHARS, PM_TYPE_FLOAT};
    const std::set<std::uint32_t> dspTypes{DSP_TYPE_DOTTED, DSP_TYPE_UINT8, DSP_TYPE_UINT16, DSP_TYPE_INT32,
                                           DSP_TYPE_FLOAT};
    const std::set<std::uint32_t> flagValues{0x000, 0x100, 0x101, 0x200, 0x201, 0x202};

    std::set<std::string> names;
    std::uint32_t sections = 0, parameters = 0, nextFree = 0;
    // Remembers that a section has been opened and is still empty. The loop uses it to catch two
    // headers in a row, and the check after the loop to catch a header at the very end.
    bool previousWasHeader = false;
    const tParamStaticRecord* last = nullptr;
    for (std::uint32_t i = 0; i < set.recordCount; ++i) {
        const tParamStaticRecord& r = set.records[i];
        const tParamTextRecord& t = set.texts[i];
        SCOPED_TRACE(std::string("record ") + std::to_string(i) + " " + r.name);
        // Strictly less, because the terminating zero needs a place in the name buffer too.
        ASSERT_LT(std::strlen(r.name), kParamNameSize);
        ASSERT_TRUE(t.name && t.ruName && t.ruHint && t.enName && t.enHint);
        EXPECT_TRUE(flagValues.count(t.flags)) << std::hex << t.flags;
        if (r.type == headerType) {
            EXPECT_FALSE(previousWasHeader) << "empty section";
            EXPECT_EQ(r.access, ACCESS_READ);
            EXPECT_EQ(r.length, 0u);
            ++sections;
            previousWasHeader = true;
            // Headers skip the name and address rules. Their address lies past the map, so taking
            // it into nextFree would make every parameter after them look like an overlap.
            continue;
        }
        previousWasHeader = false;
        ++parameters;
        // Only parameters need the same name in both arrays. A header's text name may differ from
        // its record name, as "Header" and "-- Header --" do in the loader test below.
        EXPECT_STREQ(t.name, r.name);
        // The names are collected over the whole set, not per section, because lookup by name
        // knows no section. The insertion reports false when the name is already there.
        EXPECT_TRUE(names.insert(r.name).second) << "duplicate name";
        EXPECT_GE(r.address, nextFree) << "addresses ascend and registers do not overlap";
        // A two-register PM parameter at 2429 also takes 2430, so the next one may start at 2431
        // at the earliest. A DSP parameter takes one address whatever its length. Gaps are
        // allowed, since the check only asks for an address not below this one.
        nextFree = r.address + (!dsp && IsTwoRegisterType(r.type) ? 2 : 1);
        if (dsp) {
            EXPECT_TRUE(dspTypes.count(r.type));
            EXPECT_EQ(r.length, ExpectedDspLength(r.type));
            EXPECT_EQ(r.access, ACCESS_WRITE);
        } else {
            EXPECT_TRUE(pmTypes.count(r.type));
            EXPECT_EQ(r.length, 0u);
            EXPECT_TRUE(r.access == ACCESS_READ || r.access == ACCESS_WRITE);
        }
        last = &r;
    }
    EXPECT_FALSE(previousWasHeader) << "the last record is a parameter";
    ASSERT_NE(last, nullptr);
    // A header's address is the first address past the map.
    const std::uint32_t past = dsp ? parameters : nextFree;
    // Headers need a second pass: they stand before their parameters, and the first address past
    // the map is known only after the last parameter. For PM set 10 each header must therefore
    // carry 2431, for DSP set 6 it must carry 63.
    for (std::uint32_t i = 0; i < set.recordCount; ++i) {
        if (set.records[i].type == headerType) {
            EXPECT_EQ(set.records[i].address, past) << "header " << i;
        }
    }
    // These indexes count sections from 0 in the order of their headers, so with one section only
    // 0 is valid. The loader asserts the same limit.
    for (std::uint32_t i = 0; i < set.sectionIndexCount; ++i)
        EXPECT_LT(set.sectionIndexes[i], sections);
}

TEST(BuiltInSets, EverySetObeysTheLoaderRulesAndItsFigures)
{
    // One object of each kind is reloaded through all its keys, so leftovers would show in the
    // totals: DSP set 7 has 62 parameters and follows set 6, which has 63.
    TTavrinParametersDescription pm;
    TDspParametersDescription dsp;
    for (const SetFigures& f : kFigures) {
        SCOPED_TRACE(SetName(f));
        const tParamTableSet* set = f.dsp ? DspParamTableSet(f.key) : PmParamTableSet(f.key);
        ASSERT_NE(set, nullptr);
        CheckStructure(*set, f.dsp);
        EXPECT_EQ(set->recordCount, f.records);

        // The cast gives both branches the common base as their type, so the reference binds to
        // the chosen object itself and not to a copy.
        TParametersDescription& d = f.dsp ? static_cast<TParametersDescription&>(dsp) : pm;
        d.LoadDescription(f.key);
        EXPECT_EQ(d.GetSectionsCount(), f.sections);
        EXPECT_EQ(d.Names().size(), f.parameters);
        ASSERT_NE(d.GetLastParam(), nullptr);
        EXPECT_STREQ(d.GetLastParam()->name, f.lastName);
        EXPECT_EQ(d.GetLastParam()->address, f.lastAddress);
        EXPECT_EQ(d.GetLastRegisterAddress(), f.lastRegister);
        EXPECT_STREQ(d.GetFirstSlot()->name, f.dsp ? "SnBoard" : "SerialNumberDevice");
        // Every processor-module set protects the same two sections; the DSP sets none.
        for (std::size_t i = 0; i < d.GetSectionsCount(); ++i)
            EXPECT_EQ(d.GetSection(i)->listed, !f.dsp && i < 2) << "section " << i;
    }
}

TEST(BuiltInSets, Set10CountsByTypeAndAccess)
{
    TTavrinParametersDescription pm;
    pm.LoadDescription(10);
    unsigned byType[4] = {}, byAccess[3] = {};
    // The walk yields parameters only, without headers or unused addresses: the expected counts by
    // type, 275 + 4 + 44 + 367, and by access, 132 + 558, both come to the set's 690 parameters.
    for (const tParam& p : pm) {
        // The type serves as an array index just below, so a value outside the four counters has
        // to end the test here.
        ASSERT_LT(p.type, 4u);
        ++byType[p.type];
        ++byAccess[p.access];
    }
    EXPECT_EQ(byType[0], 275u);
    EXPECT_EQ(byType[1], 4u);
    EXPECT_EQ(byType[2], 44u);
    EXPECT_EQ(byType[3], 367u);
    EXPECT_EQ(byAccess[1], 132u);
    EXPECT_EQ(byAccess[2], 558u);
}

// Title, first address, last register, number of parameters.
struct SectionFigures {
    const char* title;
    unsigned first, lastRegister, count;
};

// The rows are compared by position and follow the addresses, which is why totalizer 3 at 750
// stands before totalizer 2 at 800. The counts add up to 690; a parameter moved between sections
// changes two rows but not that sum.
const SectionFigures kSet10Sections[] = {
    {"Защищ. данные сенсора", 0, 59, 38},
    {"Защищ. КЛП аппрокс.", 100, 153, 28},
    {"Технологические", 200, 277, 55},
    {"Основные", 300, 322, 16},
    {"Основные: отд. комп.", 350, 369, 10},
    {"Системные", 400, 473, 54},
    {"Линейная коррекция", 500, 538, 23},
    {"Группа ЖКИ", 600, 626, 23},
    {"Сумматор №1", 700, 711, 9},
    {"Сумматор №3", 750, 760, 8},
    {"Сумматор №2", 800, 810, 8},
    {"Сумматор №4", 850, 860, 8},
    {"Выход1: Имп/Част/Стат", 900, 948, 33},
    {"Выход2: Част/Стат", 1000, 1033, 23},
    {"Выход3: Статусный", 1100, 1113, 10},
    {"Токовый выход", 1200, 1233, 21},
    {"Ток. скрыт. пар-ры", 1300, 1323, 14},
    {"Дискретные Входы", 1400, 1403, 4},
    {"Статус", 1500, 1508, 9},
    {"Пар-ры целев. среды", 1600, 1696, 50},
    {"Пар-ры среды-носит.", 1700, 1795, 49},
    {"Параметры HART", 1800, 1860, 60},
    {"Конфигурация HART Catch", 1900, 1907, 6},
    {"Конфигурация HART Burst", 2000, 2056, 48},
    {"Симуляция переменных", 2100, 2120, 14},
    {"Компенсация ГЖС. Конфигурация", 2200, 2288, 46},
    {"Компенсация ГЖС. Текущие значения", 2300, 2312, 7},
    {"Исходные данные ИМ", 2400, 2430, 16},
};

TEST(BuiltInSets, Set10SlotsAndSections)
{
    TTavrinParametersDescription pm;
    pm.LoadDescription(10);
    // There is one slot per address from 0 to 2429. The second register of the last parameter,
    // 2430, gets no slot of its own.
    EXPECT_EQ(pm.Slots().size(), 2430u);
    // The loop uses the section number as an index into the table, so a different count must stop
    // the test before it reads past the end.
    ASSERT_EQ(pm.GetSectionsCount(), std::size(kSet10Sections));
    for (std::size_t i = 0; i < pm.GetSectionsCount(); ++i) {
        const SectionFigures& want = kSet10Sections[i];
        const TSection* s = pm.GetSection(i);
        SCOPED_TRACE(want.title);
        EXPECT_STREQ(s->header.name, want.title);
        EXPECT_EQ(s->header.type, PM_TYPE_SECTION);
        EXPECT_EQ(s->firstAddress, want.first);
        // lastAddress is where the last parameter starts, not where it ends. Its type decides
        // whether one more register belongs to it: in section 27, 2429 becomes 2430.
        const tParam* last = pm.GetParamByAddress(s->lastAddress);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(s->lastAddress + (IsTwoRegisterType(last->type) ? 1 : 0), want.lastRegister);
        unsigned count = 0;
        // Only positions that hold a parameter are counted, so an address without one inside the
        // section does not raise the figure.
        for (auto it = pm.GetSectionBegin(i); it != pm.GetSectionEnd(i); it.Next())
            count += it.GetParam() != nullptr ? 1 : 0;
        EXPECT_EQ(count, want.count);
    }
    EXPECT_STREQ(pm.GetParamByAddress(59)->name, "MeasureModuleExMarking");
    EXPECT_EQ(pm.GetSection(27)->lastAddress, 2429u);
    // Sections are numbered 0 to 27. The last one ends where the whole description ends, and
    // asking for number 28 gives End() and null, so a caller can run one past the last section and
    // notice it.
    EXPECT_EQ(pm.GetSectionEnd(27), pm.End());
    EXPECT_EQ(pm.GetSectionBegin(28), pm.End());
    EXPECT_EQ(pm.GetSection(28), nullptr);
}

TEST(BuiltInSets, Registry)
{
    EXPECT_EQ(FindRegRecord(0), nullptr);
    EXPECT_EQ(FindRegRecord(11), nullptr);
    ASSERT_NE(FindRegRecord(10), nullptr);
    EXPECT_EQ(FindRegRecord(10)->key, 10u);
    // The pointers are equal, so a set reached by its key and one reached through its registry
    // record are the same table.
    EXPECT_EQ(PmParamTableSet(10), FindRegRecord(10)->paramSet);
    for (unsigned key = 1; key <= 10; ++key)
        EXPECT_EQ(FindRegRecord(key)->key, key);
}

TEST(BuiltInSets, OlderSetsDifferAsTheFirmwareDid)
{
    TTavrinParametersDescription pm;
    pm.LoadDescription(10);
    ASSERT_TRUE(pm.IsParamDefined("GFM_CompensationEnabled"));
    EXPECT_EQ(pm.GetParamByName("DelayMomentary")->address, 2402u);
    EXPECT_EQ(pm.GetParamByName("DelayMomentary")->text.flags, 0x100u);

    pm.LoadDescription(8); // after set 10: nothing of set 10 may remain
    EXPECT_FALSE(pm.IsParamDefined("GFM_CompensationEnabled"));
    EXPECT_FALSE(pm.IsParamDefined("MaxFrequencyAvg"));
    // Set 8 ends at address 2119, so 2402 lies beyond its slots, and the lookup must answer null
    // there.
    EXPECT_EQ(pm.GetParamByAddress(2402), nullptr);
    const tParam* delay = pm.GetParamByName("DelayMomentary");
    ASSERT_NE(delay, nullptr);
    // The same parameter sits at 2402 in set 10 and at 223 in set 8. An address remembered from
    // one set must not be used after another is loaded; look it up again by name.
    EXPECT_EQ(delay->address, 223u);
    EXPECT_EQ(delay->text.flags, 0x000u);
    EXPECT_STREQ(pm.GetParamByAddress(263)->name, "Bf_SensorOrientation");
    EXPECT_EQ(pm.GetParamByName("LiveDensityCorrection")->text.flags, 0x100u);
    EXPECT_TRUE(pm.IsParamDefined("Certification"));

    pm.LoadDescription(7);
    // The spelling is part of the data: set 7 has "Sertification" at address 3, while set 8
    // defines "Certification". Code that looks this parameter up by name has to suit the loaded
    // set.
    EXPECT_STREQ(pm.GetParamByAddress(3)->name, "Sertification");
    EXPECT_FALSE(pm.IsParamDefined("Screensaver_Enabled"));

    // Sets 1 to 4 give the same description; "SwitchesState" comes with set 5.
    pm.LoadDescription(1);
    // A list of its own, so the names of set 1 are still there to compare with after the same
    // object has loaded sets 2 to 4.
    const auto names1 = pm.Names();
    for (unsigned key = 2; key <= 4; ++key) {
        pm.LoadDescription(key);
        EXPECT_EQ(pm.Names(), names1) << key;
        EXPECT_FALSE(pm.IsParamDefined("SwitchesState"));
    }
    for (unsigned key = 5; key <= 10; ++key) {
        pm.LoadDescription(key);
        EXPECT_TRUE(pm.IsParamDefined("SwitchesState")) << key;
        EXPECT_EQ(pm.GetParamByName("SwitchesState")->address, 473u);
    }
}

TEST(BuiltInSets, DspSet6MovesTheFilterResponseUp)
{
    TDspParametersDescription dsp;
    dsp.LoadDescription(6);
    // This parameter takes address 52 in set 6 and pushes the filter response up by one:
    // FilterRespF0 goes from 52 to 53 and FilterRespA4 from 61 to 62.
    EXPECT_STREQ(dsp.GetParamByAddress(52)->name, "DriveCoilSwitch");
    EXPECT_STREQ(dsp.GetParamByAddress(43)->name, "DrivePhaseSetup");
    EXPECT_EQ(dsp.GetParamByName("FilterRespF0")->address, 53u);
    EXPECT_EQ(dsp.GetParamByName("FilterRespA4")->address, 62u);
    EXPECT_FALSE(dsp.IsParamDefined("NotUsed3"));
    // Key 7 has to stay last in this list, because the checks after the loop read the description
    // it leaves loaded.
    for (unsigned key : {5u, 7u}) {
        dsp.LoadDescription(key);
        EXPECT_EQ(dsp.GetParamByName("FilterRespF0")->address, 52u) << key;
        EXPECT_FALSE(dsp.IsParamDefined("DriveCoilSwitch")) << key;
    }
    // Set 7 names its headers in English and sets its own rights.
    EXPECT_STREQ(dsp.GetSection(2)->header.name, "Filter Freq Response");
    // Language 0 still gives the Russian title, the same words that set 5 carries as the record
    // name itself.
    EXPECT_STREQ(dsp.GetSection(2)->header.text.GetName(0), "КЛА АЧХ фильтра");
    EXPECT_EQ(dsp.GetParamByName("DriveMode")->text.flags, 0x200u);
    dsp.LoadDescription(5);
    EXPECT_STREQ(dsp.GetSection(2)->header.name, "КЛА АЧХ фильтра");
    EXPECT_EQ(dsp.GetParamByName("DriveMode")->text.flags, 0x000u);
}

TEST(BuiltInSets, AnUnknownKeyStopsAtItsAssertion)
{
    TTavrinParametersDescription pm;
    TDspParametersDescription dsp;
    // The keys lie just outside each range, 1 to 10 for PM and 1 to 7 for DSP. The expression is
    // the literal source text of the assertion and the file its bare name, so rewording the
    // condition or renaming the source file means changing these rows as well.
    struct Case {
        TParametersDescription* description;
        unsigned key;
        const char* expression;
        const char* file;
    } cases[] = {
        {&pm, 0, "reg_rec != nullptr", "TavrinParametersDescription.cpp"},
        {&pm, 11, "reg_rec != nullptr", "TavrinParametersDescription.cpp"},
        {&dsp, 0, "false", "DspParametersDescription.cpp"},
        {&dsp, 8, "false", "DspParametersDescription.cpp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        try {
            c.description->LoadDescription(c.key);
            ADD_FAILURE() << "no assertion";
        } catch (const AssertionFailure& failure) {
            EXPECT_EQ(failure.Expression(), c.expression);
            EXPECT_EQ(failure.File(), c.file);
            EXPECT_GT(failure.Line(), 0);
            EXPECT_NE(std::string(failure.what()).find(c.expression), std::string::npos);
        }
        // The failed load leaves the description as it was.
        EXPECT_TRUE(c.description->GetFirstSlot() != nullptr);
    }
}

TEST(BuiltInSets, TheLoaderRefusesBrokenData)
{
    // Zeroed records make the second one a parameter of type 0 at address 0. The header's address
    // 1 is then the first address past this small map, as the rules ask.
    tParamStaticRecord records[2] = {};
    std::strcpy(records[0].name, "Header");
    records[0].type = PM_TYPE_SECTION;
    records[0].access = 1;
    records[0].address = 1;
    std::strcpy(records[1].name, "A");
    const tParamTextRecord texts[2] = {{"-- Header --"}, {"B"}}; // the name does not match
    const std::uint32_t badSection[] = {1};

    // Gives the text of the assertion that stopped the loader, or an empty string when the set was
    // loaded.
    auto expression = [](const tParamTableSet& set) -> std::string {
        try {
            TParametersDescriptionLoader loader(set);
        } catch (const AssertionFailure& failure) {
            return failure.Expression();
        }
        return "";
    };
    // This set has two faults, one text too few and a wrong name. The expected answer shows that
    // the counts are compared before any names are.
    EXPECT_EQ(expression({records, 2, texts, 1, nullptr, 0}), "set.recordCount == set.textCount");
    EXPECT_EQ(expression({records, 2, texts, 2, nullptr, 0}), "std::strcmp(text.name, record.name) == 0");
    const tParamTextRecord goodTexts[2] = {{"-- Header --"}, {"A"}};
    EXPECT_EQ(expression({records, 2, goodTexts, 2, badSection, 1}), "psi < sections.size()");
    // The same records with matching names and no section index load without an assertion, so each
    // refusal above comes from the one thing changed there.
    EXPECT_EQ(expression({records, 2, goodTexts, 2, nullptr, 0}), "");
}

} // namespace
