// The delay tool's plan file, the checks that refuse a plan before anything
// is written, and the tables and files of what a run recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "MeasureModuleWizard/DelayPlan.h"
#include "MeasureModuleWizard/DelayPollingData.h"
#include "device/DspParametersDescription.h"
#include "device/TavrinParametersDescription.h"
#include "platform/AtomicFile.h"
#include "platform/Codepage.h"
#include "platform/IniFile.h"
#include "platform/TempFolder.h"

namespace {
// Written in binary mode so the line ends stay as given. The temporary stream is closed at the end
// of its statement, which puts the text on disk before IniFile opens it.
tConfig PlanOf(const TempFolder& folder, const std::string& text)
{
    std::ofstream(folder / kDelayPlanFileName, std::ios::binary) << text;
    tConfig config;
    ReadConfig(config, IniFile(folder / kDelayPlanFileName));
    return config;
}

class DelayPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The checks look the plan's parameter names up in these two descriptions, so both are
        // loaded before a plan is judged.
        pm.LoadDescription(10);
        mm.LoadDescription(7);
    }
    std::vector<std::string> Refusals(const std::string& text, int level = 1)
    {
        return PlanRefusals(PlanOf(folder, text), pm, mm, level);
    }

    TempFolder folder;
    TTavrinParametersDescription pm;
    TDspParametersDescription mm;
};
} // namespace

TEST_F(DelayPlanTest, MissingFileGivesTheDefaultsAndNoStage)
{
    tConfig config;
    ReadConfig(config, IniFile(folder / "absent.ini"));
    EXPECT_EQ(config.stageGettingTimeS, 120);
    EXPECT_EQ(config.pollPeriodMs, 500);
    EXPECT_EQ(config.changeTimeMs, 3000);
    EXPECT_TRUE(config.stages.empty());
    EXPECT_EQ(config.controlParamsType, "");
    EXPECT_TRUE(config.pollParams.empty());
    // 120 s of polling at one round in 500 ms.
    EXPECT_EQ(PlannedRounds(config), 240);
}

TEST_F(DelayPlanTest, StagesKeepTheirKeysInFileOrderAndThePollListEndsAtTheFirstGap)
{
    // Holds several odd cases at once: a change time that is no number, a type in capitals, three
    // stages with two sections, and a poll list without its number 3.
    const tConfig config = PlanOf(folder, "[config]\r\nstage_getting_time_s=1\r\npoll_period_ms=300\r\n"
                                          "change_time_ms=x\r\nstages_count=3\r\ncontrol_params_type=MM\r\n"
                                          "[stage1]\r\nB=0,05\r\nA=1.5\r\n[stage2]\r\nA=abc\r\n"
                                          "[poll_params_pm]\r\n1=Delay\r\n2=Temperature\r\n4=Density\r\n");
    EXPECT_EQ(config.changeTimeMs, 3000); // not an integer: the default
    // 1000 ms / 300 ms is 3.33, and only whole rounds count.
    EXPECT_EQ(PlannedRounds(config), 3);
    EXPECT_FALSE(config.ControlsMeasuringModule()); // only the exact "mm"
    // The number of stages comes from stages_count, not from the sections found.
    ASSERT_EQ(config.stages.size(), 3u);
    ASSERT_EQ(config.stages[0].size(), 2u);
    // B stands before A as in the file. The order is kept, not sorted, and the values show that a
    // comma and a point both serve as the decimal sign.
    EXPECT_EQ(config.stages[0][0].name, "B");
    EXPECT_FLOAT_EQ(config.stages[0][0].value, 0.05f);
    EXPECT_FLOAT_EQ(config.stages[0][1].value, 1.5f);
    // A value that cannot be read is kept as NaN under its name, so that the refusals can point at
    // it later instead of the control quietly vanishing.
    EXPECT_TRUE(std::isnan(config.stages[1][0].value));
    EXPECT_TRUE(config.stages[2].empty()); // no section: a stage without controls
    // Reading goes 1, 2, 3 and stops where a number is missing, so Density under 4 is not polled.
    EXPECT_EQ(config.pollParams, (std::vector<std::string>{"Delay", "Temperature"}));
}

TEST_F(DelayPlanTest, RefusalsNameEveryFaultBeforeAnythingIsWritten)
{
    // Without control_params_type the controls are looked up among the processor module's
    // parameters; the second head switches them to the measuring module.
    const std::string head = "[config]\r\nstages_count=1\r\npoll_period_ms=300\r\n";
    const std::string mmHead = head + "control_params_type=mm\r\n";
    struct Case {
        std::string plan;
        int level;
        std::vector<std::string> refused; // the subjects refused, in order
    };
    // The first two plans are accepted, one for each module. The rest show that a refused plan
    // lists its faults together in plan order, stages before poll parameters, rather than stopping
    // at the first.
    const Case cases[] = {
        {mmHead + "[stage1]\r\nAmplitudeSetPoint=0,05\r\n[poll_params_pm]\r\n1=Delay\r\n", 1, {}},
        {head + "[stage1]\r\nCtrlFlags=3\r\n", 1, {}},
        // Level 3 may not write the set point.
        {mmHead + "[stage1]\r\nAmplitudeSetPoint=0,05\r\n", 3, {"stage1, AmplitudeSetPoint"}},
        {"[config]\r\nstages_count=1\r\npoll_period_ms=0\r\n", 1, {"poll_period_ms"}},
        {mmHead + "[stage1]\r\nAmplitudeSetPoint=abc\r\n", 1, {"stage1, AmplitudeSetPoint"}},
        {mmHead + "[stage1]\r\nNoSuchParam=1\r\n[poll_params_pm]\r\n1=NoSuchEither\r\n", 1,
         {"stage1, NoSuchParam", "poll_params_pm, NoSuchEither"}},
        {head + "[stage1]\r\nDevAddr=2\r\nSensorData_AccessKey=1\r\nBaudIndex=1\r\nParity=0\r\n"
                "FloatByteOrder=0\r\nModbusMapMode=0\r\n", 1,
         {"stage1, DevAddr", "stage1, SensorData_AccessKey", "stage1, BaudIndex", "stage1, Parity",
          "stage1, FloatByteOrder", "stage1, ModbusMapMode"}},
        {head + "[stage1]\r\nSensorType=1\r\n", 1, {"stage1, SensorType"}},   // the sensor data
        {head + "[stage1]\r\nDelay=1\r\n", 1, {"stage1, Delay"}},             // read-only
        {head + "[stage1]\r\nCtrlFlags=0,5\r\n", 1, {"stage1, CtrlFlags"}},   // no whole number
        {head + "[stage1]\r\nCtrlFlags=70000\r\n", 1, {"stage1, CtrlFlags"}}, // past 16 bits
    };
    for (const Case& c : cases) {
        const auto refusals = Refusals(c.plan, c.level);
        // The counts must agree before the loop indexes both lists side by side.
        ASSERT_EQ(refusals.size(), c.refused.size()) << c.plan;
        // rfind with position 0 tests whether the text starts with the subject and a colon; the
        // wording of the reason after it is left open.
        for (std::size_t i = 0; i < refusals.size(); ++i)
            EXPECT_EQ(refusals[i].rfind(c.refused[i] + ": ", 0), 0u) << refusals[i];
    }
}

TEST(DelayControlValues, WriteTheParametersOwnType)
{
    tParam floatParam, wordParam, shortParam;
    floatParam.type = DSP_TYPE_FLOAT;
    wordParam.type = PM_TYPE_UINT16;
    shortParam.type = DSP_TYPE_INT16;
    EXPECT_EQ(ControlRawValue(floatParam, true, 0.05f), tRawValue::FromFloat(0.05f));
    // 65535 is the largest value 16 unsigned bits hold.
    EXPECT_EQ(ControlRawValue(wordParam, false, 65535.0f), tRawValue(65535));
    // A negative value is cut to its own 16 bits, 0xFFFF, and not spread over the whole raw word.
    EXPECT_EQ(ControlRawValue(shortParam, true, -1.0f), tRawValue(0xFFFF));
    // Past 32767, the top of a signed 16-bit value: there is no raw value, rather than one that
    // wrapped around to a negative number. Infinity is turned down in the same way.
    EXPECT_FALSE(ControlRawValue(shortParam, true, 40000.0f));
    EXPECT_FALSE(ControlRawValue(floatParam, true, INFINITY));
    EXPECT_FLOAT_EQ(PolledValue(wordParam, tRawValue(1234)), 1234.0f);
    tParam int32Param;
    int32Param.type = PM_TYPE_INT32;
    // The same bits read back as a signed number: all ones are -1, not 4294967295.
    EXPECT_FLOAT_EQ(PolledValue(int32Param, tRawValue(0xFFFFFFFF)), -1.0f);
}

TEST(DelayPollingData, GapsStayEmptyAndTheSummaryLeavesThemOut)
{
    tConfig config;
    config.pollPeriodMs = 300;
    config.stageGettingTimeS = 1;
    // The second stage sets one control fewer, so the summary has a column it cannot fill for that
    // stage.
    config.stages = {{{"AmplitudeSetPoint", 0.05f}, {"B", 2.0f}}, {{"AmplitudeSetPoint", 0.1f}}};
    config.pollParams = {"Delay", "Temperature"};
    TPollingDataStorage data;
    data.Init(&config);
    const DateTime t{2024, 12, 13, 10, 20, 30};
    for (std::size_t s = 0; s < 2; ++s) {
        // Each round puts in its time stamp first and then one entry per polled parameter, an
        // empty one for a failed reading. Delay reads 1 and a gap in the first stage, 1 and 2 in
        // the second; Temperature is never read in the second.
        for (int round = 0; round < 2; ++round) {
            data.AddTimeStamp(s, t);
            data.AddValue(s, 0, s == 0 && round == 1 ? std::nullopt : std::optional(1.0f + round));
            data.AddValue(s, 1, s == 1 ? std::nullopt : std::optional(20.5f));
        }
        // Worked out once the stage's rounds are all in and before the summary table is filled
        // from it.
        data.CalculateStageStatistics(s);
    }
    TGridContainer summary, log;
    data.FillSummaryTable(&summary);
    data.FillLogTable(&log);
    const TGridRecord summaryHeader = summary.GetHeader();
    // Two controls, then an average and an RMS column for each of the two polled parameters: 2 + 2
    // * 2.
    EXPECT_EQ(summaryHeader.GetFieldsCount(), 6u);
    EXPECT_EQ(summaryHeader[0] + "|" + summaryHeader[2] + "|" + summaryHeader[5], "AmplitudeSetPoint|Delay Avg|Temperature RMS");
    ASSERT_EQ(summary.GetRecordsCount(), 2u);
    const TGridRecord first = summary.GetRecord(0), second = summary.GetRecord(1);
    // The Delay average is 1, from the one reading there was; a gap counted as zero would have
    // made it 0,5. A single reading has a spread of 0.
    EXPECT_EQ(first[0] + "|" + first[1] + "|" + first[2] + "|" + first[3] + "|" + first[4], "0,05|2|1|0|20,5");
    // A stage with one control fewer and a parameter never read leave empty cells, not zeros.
    EXPECT_EQ(second[0] + "|" + second[1] + "|" + second[2] + "|" + second[3] + "|" + second[4] + "|" + second[5],
              "0,1||1,5|0,707107||");
    ASSERT_EQ(log.GetRecordsCount(), 4u);
    EXPECT_EQ(log.GetHeader()[0], "Время");
    // The second round of the first stage: the row keeps its time and its temperature, with an
    // empty cell between them.
    const TGridRecord gap = log.GetRecord(1);
    EXPECT_EQ(gap[0] + "|" + gap[1] + "|" + gap[2], "13.12.2024 10:20:30||20,5");

    TempFolder folder;
    ASSERT_TRUE(WriteDelayTable(log, folder / "run_log.csv"));
    // An unreadable file becomes an empty text here, so the comparisons below fail instead of the
    // test throwing.
    const std::string bytes = ReadFileBytes(folder / "run_log.csv").value_or("");
    EXPECT_EQ(bytes.substr(0, bytes.find('\n') + 1), *Utf8ToCp1251("Время;Delay;Temperature\r\n"));
    // The last round of the second stage has a Delay of 2 and no temperature. Its closing
    // semicolon must stay, or the row would have one field fewer than the header.
    EXPECT_NE(bytes.find("13.12.2024 10:20:30;2;\r\n"), std::string::npos) << "an empty last cell is kept";
    // A folder that does not exist is reported as a failed write.
    EXPECT_FALSE(WriteDelayTable(log, folder / "absent" / "run.csv"));
}

TEST(DelayFileNames, LogBesideTheSummaryAndTheProposedName)
{
    // The suffix goes before the last extension, so "a.b.csv" keeps its inner dot, and a name
    // without an extension just gets it at the end.
    EXPECT_EQ(MakeLogFileName("/data/run.csv"), std::filesystem::path("/data/run_log.csv"));
    EXPECT_EQ(MakeLogFileName("/data/run"), std::filesystem::path("/data/run_log"));
    EXPECT_EQ(MakeLogFileName("/data/a.b.csv"), std::filesystem::path("/data/a.b_log.csv"));
    // The serial number is followed by the date as day, month and two-digit year: 13 December 2024
    // gives 131224.
    EXPECT_EQ(ProposedSummaryName(1234, DateTime{2024, 12, 13}), "amp_delay_sn1234_131224_sensor_XXYYYY.csv");
}
