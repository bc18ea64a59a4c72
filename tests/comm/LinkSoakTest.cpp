// The poll plan against the simulator under random line faults: no value may
// ever be stored under another parameter's name, an unplugged adapter is a
// lost port, and opening the port again by its name works at once. The long
// run of 10,000 cycles is bench/soak_link.
#include <gtest/gtest.h>

#include "LinkSoak.h"
#include "platform/TempFolder.h"

namespace {

using namespace std::chrono_literals;

std::string Examples(const linksoak::SoakReport& report)
{
    std::string text;
    for (const std::string& line : report.wrongExamples)
        text += line + "\n";
    return text;
}

// Each cycle ends with the poll's closing listen, and each fault costs
// attempts: on a busy machine a cycle takes a second and more. The soaks
// here are short; the long one is the benchmark's.
TEST(LinkSoakTest, RandomFaultsStoreNoWrongValue)
{
    TempFolder folder;
    linksoak::SoakOptions options;
    options.cycles = 40;
    options.seed = 13;
    options.linkPath = folder / "flowmeter";
    const linksoak::SoakReport report = linksoak::RunLinkSoak(options);
    EXPECT_EQ(report.wrongValues, 0u) << Examples(report);
    EXPECT_GT(report.valuesChecked, 40u * 15u);
    EXPECT_LT(report.answered, report.requests); // the faults did happen
    EXPECT_EQ(report.portLostResults, 0u);
}

TEST(LinkSoakTest, AnUnplugAmidFaultsIsALostPortToldOnceAndStoresNoWrongValue)
{
    TempFolder folder;
    linksoak::SoakOptions options;
    options.cycles = 16;
    options.seed = 13;
    options.unplugFor = 400ms;
    options.linkPath = folder / "flowmeter";
    const linksoak::SoakReport report = linksoak::RunLinkSoak(options);
    EXPECT_EQ(report.wrongValues, 0u) << Examples(report);
    EXPECT_GT(report.portLostResults, 0u);
    ASSERT_EQ(report.lostPortLines.size(), 1u); // journalled once per loss
    EXPECT_NE(report.lostPortLines[0].find(options.linkPath.string()), std::string::npos);
    EXPECT_TRUE(report.servedAfterReplug);
}

} // namespace
