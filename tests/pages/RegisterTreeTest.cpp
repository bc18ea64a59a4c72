/*
 * Checks the tree of register sections built from a device map, its translated titles, and the
 * texts shown for a single register. BuildRegisterTree takes an access level, which decides the
 * visible parameters, and a choice to keep or omit sections left empty. The tests compare its
 * result with a direct walk over the map. Titles depend on the selected resource module, which is
 * shared state, so the language test switches to English and back around each use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "PagesFixture.h"
#include "device/DspParametersDescription.h"
#include "platform/StringTable.h"
#include "window/model/RegisterTree.h"
#include "window/model/SingleRegister.h"

TEST(RegisterTree, SectionAndParameterCountsAtLevelThree)
{
    struct Case {
        unsigned set;
        std::size_t sections, params;
    };
    // The counts belong to the built-in maps at level 3; a change to a map or to its visibility
    // levels changes them.
    for (const Case& c : {Case{10, 25, 535}, Case{1, 23, 521}}) {
        SCOPED_TRACE(c.set);
        PmFixture device(c.set);
        const RegisterTree tree = BuildRegisterTree(device.pm, 3, EmptySections::Omit);
        EXPECT_EQ(tree.size(), c.sections);
        EXPECT_EQ(CountParameterNodes(tree), c.params);
        for (const RegisterTreeSection& section : tree) {
            EXPECT_FALSE(section.params.empty());
            EXPECT_TRUE(IsSectionName(device.pm, section.name));
            for (const std::string& name : section.params)
                EXPECT_TRUE(device.pm.IsParamVisible(name, 3)) << name;
        }
    }
}

TEST(RegisterTree, LevelOneListsEveryParameterInRegisterOrder)
{
    PmFixture device(10);
    const RegisterTree tree = BuildRegisterTree(device.pm, 1, EmptySections::Omit);
    std::vector<std::string> walked;
    for (const RegisterTreeSection& section : tree)
        walked.insert(walked.end(), section.params.begin(), section.params.end());
    std::vector<std::string> listed;
    std::uint32_t last = 0;
    for (const tParam& param : device.pm) {
        if (param.address < device.pm.GetSection(0)->firstAddress)
            continue; // before the first section: in no section
        // Equal addresses are allowed, but none may go back; the comparison of the two lists
        // relies on this order.
        EXPECT_GE(param.address, last);
        last = param.address;
        listed.emplace_back(param.name);
    }
    EXPECT_EQ(walked, listed);
}

TEST(RegisterTree, TheDspTreeKeepsEverySection)
{
    TDspParametersDescription dsp;
    dsp.LoadDescription(7);
    const RegisterTree tree = BuildRegisterTree(dsp, 3, EmptySections::Keep);
    EXPECT_EQ(tree.size(), dsp.GetSectionsCount());
    EXPECT_EQ(tree.size(), 3u);
    // The insert reports false for a name already seen, so a parameter listed under two sections
    // fails here.
    std::set<std::string> seen; // an empty section's walk must not pick up its neighbour's parameters
    for (const RegisterTreeSection& section : tree)
        for (const std::string& name : section.params)
            EXPECT_TRUE(seen.insert(name).second) << name;
    std::size_t visible = 0;
    // Counts independently of the tree: visible at level 3 and not before the first section, since
    // such parameters belong to none.
    for (const tParam& param : dsp)
        visible += IsParamVisibleAt(param, 3) && param.address >= dsp.GetSection(0)->firstAddress ? 1 : 0;
    EXPECT_EQ(CountParameterNodes(tree), visible);
    const RegisterTree omitted = BuildRegisterTree(dsp, 3, EmptySections::Omit);
    EXPECT_LE(omitted.size(), tree.size());
}

namespace {
// The bytes are read as unsigned; as signed char values they would be negative and never reach
// 0xD0.
bool HasCyrillic(const std::string& text)
{
    // UTF-8 lead bytes 0xD0 to 0xD3 start the Cyrillic block.
    for (unsigned char c : text)
        if (c >= 0xD0 && c <= 0xD3)
            return true;
    return false;
}
} // namespace

// An English session shows every section of every built-in map in English, under a
// title that no parameter of the map bears; Russian shows the names as they are.
TEST(RegisterTree, EverySectionOfTheBuiltInMapsHasAnEnglishTitle)
{
    TTavrinParametersDescription pm;
    TDspParametersDescription dsp;
    // The key range includes both ends, and one description object is reloaded for each key.
    struct Map {
        TParametersDescription* description;
        unsigned first, last;
    };
    // Built from the source folder, so the test does not depend on the directory it is started in.
    const std::filesystem::path module = std::filesystem::path(KANTRELO_SOURCE_DIR) / "src/resources/beside/Kantrelo.ENU";
    for (const Map& map : {Map{&pm, 1, 10}, Map{&dsp, 1, 7}}) {
        for (unsigned key = map.first; key <= map.last; ++key) {
            map.description->LoadDescription(key);
            const RegisterTree russian = BuildRegisterTree(*map.description, 1, EmptySections::Keep);
            ASSERT_TRUE(SelectResourceModule(Language::English, module));
            const RegisterTree english = BuildRegisterTree(*map.description, 1, EmptySections::Keep);
            // Russian is restored before the next assertion, which would leave the test at once on
            // failure and pass English on to later tests.
            SelectResourceModule(Language::Russian, {});
            ASSERT_EQ(english.size(), map.description->GetSectionsCount());
            for (std::size_t i = 0; i < english.size(); ++i) {
                const std::string name = map.description->GetSection(i)->header.name;
                SCOPED_TRACE(name + ", set " + std::to_string(key));
                // With empty sections kept, position in the tree and section number in the map are
                // the same.
                EXPECT_EQ(english[i].index, i);
                EXPECT_EQ(russian[i].title, name);
                const std::string& title = english[i].title;
                EXPECT_NE(title, name) << "no English title";
                EXPECT_FALSE(HasCyrillic(title)) << title;
                EXPECT_FALSE(map.description->IsParamDefined(title)) << title;
                // English is needed again because the title is matched in the selected language;
                // the original name must still be recognised beside it.
                ASSERT_TRUE(SelectResourceModule(Language::English, module));
                EXPECT_TRUE(IsSectionName(*map.description, title));
                EXPECT_TRUE(IsSectionName(*map.description, name));
                SelectResourceModule(Language::Russian, {});
            }
        }
    }
    // A name without a translation comes back unchanged.
    EXPECT_EQ(SectionTitle("Раздел без перевода"), "Раздел без перевода");
}

TEST(SingleRegister, ResultLineAccessAndAddress)
{
    PmFixture device(10);
    const DateTime at{2022, 1, 13, 9, 5, 7, 0};
    // Only the time is printed, padded to two digits. An empty name also drops its colon, as the
    // next check shows.
    EXPECT_EQ(RegisterResultLine(at, "DevAddr", "Готово"), "09:05:07 --> DevAddr : Готово");
    EXPECT_EQ(RegisterResultLine(at, "", "Данный параметр предназначен только для чтения"),
              "09:05:07 --> Данный параметр предназначен только для чтения");
    const tParam& devAddr = *device.pm.GetParamByName("DevAddr");
    EXPECT_EQ(AccessText(devAddr, 3), "Чтение и запись");
    EXPECT_EQ(AddressText(devAddr, false), "430");
    const tParam& massFlow = *device.pm.GetParamByName("MassFlow");
    EXPECT_EQ(AccessText(massFlow, 3), "Только чтение");
    // A value that takes two registers lists both addresses.
    EXPECT_EQ(AddressText(massFlow, false), "300, 301");
    TDspParametersDescription dsp;
    const tParam& first = *dsp.Begin();
    // With the flag set, a single address is given. It is compared with the parameter's own
    // address, so no number is fixed here.
    EXPECT_EQ(AddressText(first, true), std::to_string(first.address));
}
