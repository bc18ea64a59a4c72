/*
 * Writes small criteria files into a temporary folder and reads them back by stage, to fix how
 * named keys become a vector of limits. The position in the vector comes from the stage's key
 * table and not from the file; a key that cannot be read leaves 0 in its place and turns the
 * result to false. Numbers are read with the current decimal separator, which the fixture sets to
 * a comma and restores afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "MeasureModuleWizard/IniReadingLimits.h"
#include "platform/FormatFloat.h"
#include "platform/IniFile.h"
#include "platform/TempFolder.h"

namespace {

class IniReadingLimitsTest : public testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(','); }
    void TearDown() override { SetDecimalSeparator(saved_); }

    // Every call uses the same file name, so a test has only one criteria text at a time.
    IniFile Write(const std::string& text)
    {
        const auto file = folder_ / "Criteria.ini";
        WriteBytes(file, text);
        return IniFile(file);
    }

    TempFolder folder_;
    IniReadingLimits limits_;
    char saved_ = DecimalSeparator();
};

// The keys stand out of index order and include one that the stage does not know, so a reader that
// simply followed the file would give a different vector.
const char* const kTemperature = "[Temperature]\r\n"
                                 "TempAdc_High=1\r\n"
                                 "TempAvg_Low=5\r\n"
                                 "TempAvg_High=45,5\r\n"
                                 "Extra=99\r\n"
                                 "TempSd_Low=0\r\n"
                                 "TempSd_High=0,5\r\n"
                                 "TempAdc_Low=1\r\n";

TEST_F(IniReadingLimitsTest, ReadsTheStageKeysInIndexOrder)
{
    // The old element must disappear: the vector is refilled, not appended to. TempAdc_High comes
    // first in the file but lands in slot 5, and Extra lands nowhere.
    std::vector<double> v{42};
    EXPECT_TRUE(limits_.ReadStageLimits(Write(kTemperature), 5, v));
    EXPECT_EQ(v, (std::vector<double>{5, 45.5, 0, 0.5, 1, 1}));
}

TEST_F(IniReadingLimitsTest, NamesAreFoundWithoutRegardToCase)
{
    std::vector<double> v;
    EXPECT_TRUE(limits_.ReadStageLimits(Write("[staticamplituderegulator]\r\ndacmvavg_low=1\r\nDACMVAVG_HIGH=2\r\n"
                                              "DacMvSd_Low=3\r\nDacMvSd_High=4\r\n"),
                                        6, v));
    EXPECT_EQ(v, (std::vector<double>{1, 2, 3, 4}));
}

TEST_F(IniReadingLimitsTest, UnreadableKeysGiveZeroInTheirPlaceAndFalse)
{
    struct Case {
        const char* name;
        const char* avgHigh; // nullptr: the key is missing
    };
    // "45.5" is unreadable because the comma is in force, "1E39" exceeds the largest float of
    // about 3.4e38, and "1 2" has text left after the first number.
    for (const Case c : {Case{"missing", nullptr}, Case{"empty", ""}, Case{"text", "abc"}, Case{"point", "45.5"},
                         Case{"beyond float", "1E39"}, Case{"two numbers", "1 2"}}) {
        std::string text = "[Temperature]\r\nTempAvg_Low=5\r\nTempSd_Low=0\r\nTempSd_High=0,5\r\n"
                           "TempAdc_Low=1\r\nTempAdc_High=1\r\n";
        if (c.avgHigh)
            text += std::string("TempAvg_High=") + c.avgHigh + "\r\n";
        std::vector<double> v;
        EXPECT_FALSE(limits_.ReadStageLimits(Write(text), 5, v)) << c.name;
        // Only slot 1 is lost. The later limits keep their positions, so code that addresses them
        // by index still finds the right ones.
        EXPECT_EQ(v, (std::vector<double>{5, 0, 0, 0.5, 1, 1})) << c.name;
    }
}

TEST_F(IniReadingLimitsTest, TheLocaleDecidesTheDecimalSeparator)
{
    const std::string section = "[PhaseRegulator]\r\nFeedbackErrorMvAvg_LowFactor=1,5\r\n"
                                "FeedbackErrorMvAvg_HighFactor=1.5\r\nFeedbackErrorMvSd_Low=0\r\nFeedbackErrorMvSd_High=2\r\n";
    std::vector<double> v;
    // One of the two factors is unreadable under either separator, so both reads return false and
    // only the slot that holds 1.5 changes.
    EXPECT_FALSE(limits_.ReadStageLimits(Write(section), 8, v));
    EXPECT_EQ(v[0], 1.5);
    EXPECT_EQ(v[1], 0.0);
    // The same reader object is used again, so the separator must be looked up on each read and
    // not kept from construction.
    SetDecimalSeparator('.');
    EXPECT_FALSE(limits_.ReadStageLimits(Write(section), 8, v));
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(v[1], 1.5);
}

TEST_F(IniReadingLimitsTest, LimitsKeepSinglePrecision)
{
    std::vector<double> v;
    // The result is ignored because the other three keys are absent, which makes it false.
    limits_.ReadStageLimits(Write("[StaticAmplitudeRegulator]\r\nDacMvAvg_Low=0,1\r\n"), 6, v);
    // The text passes through a float, and 0.1f widened to double is about 0.1000000015. Code that
    // compares limits has to expect that.
    EXPECT_EQ(v[0], static_cast<double>(0.1f));
    EXPECT_NE(v[0], 0.1);
}

TEST_F(IniReadingLimitsTest, MissingFileAndSectionGiveAFullVectorOfZeros)
{
    std::vector<double> v;
    EXPECT_FALSE(limits_.ReadStageLimits(IniFile(folder_ / "absent.ini"), 7, v));
    // The size follows the stage even when there is no file: 16 for stage 7 and, below, 12 for
    // stage 3.
    EXPECT_EQ(v, std::vector<double>(16, 0.0));
    EXPECT_FALSE(limits_.ReadStageLimits(Write(kTemperature), 3, v));
    EXPECT_EQ(v, std::vector<double>(12, 0.0));
}

TEST_F(IniReadingLimitsTest, StagesOutsideTheCheckStagesAreRefused)
{
    std::vector<double> v{1, 2};
    EXPECT_THROW(limits_.ReadStageLimits(Write(kTemperature), 2, v), std::out_of_range);
    EXPECT_THROW(limits_.ReadStageLimits(Write(kTemperature), 9, v), std::out_of_range);
    // The refusal comes before the vector is touched, so the caller keeps the earlier limits.
    EXPECT_EQ(v, (std::vector<double>{1, 2}));
}

TEST(IniReadingLimitsTable, SectionsAndKeyCounts)
{
    const IniReadingLimits limits;
    const std::pair<std::uint32_t, std::pair<const char*, std::size_t>> stages[] = {
        {3, {"SourceSignals", 12}},
        {4, {"FilteredSignals", 12}},
        {5, {"Temperature", 6}},
        {6, {"StaticAmplitudeRegulator", 4}},
        {7, {"DynamicAmplitudeRegulator", 16}},
        {8, {"PhaseRegulator", 4}},
    };
    for (const auto& [stage, expected] : stages) {
        EXPECT_EQ(IniReadingLimits::GetSectionName(stage), expected.first);
        EXPECT_EQ(limits.StageKeys(stage).size(), expected.second);
    }
    // The name lookups answer out-of-range arguments without throwing, unlike ReadStageLimits,
    // which refuses stage 9.
    EXPECT_EQ(IniReadingLimits::GetSectionName(9), "");
    // 15 is the last index of stage 7, which has 16 keys counted from 0.
    EXPECT_EQ(IniReadingLimits::GetKeyName(limits.StageKeys(7), 15), "PeriodxSd_High");
    EXPECT_EQ(IniReadingLimits::GetKeyName(limits.StageKeys(5), 4), "TempAdc_Low");
    EXPECT_EQ(IniReadingLimits::GetKeyName(limits.StageKeys(5), 6), "");
}

} // namespace
