/*
 * Tests the texts of the indicator fields and the tab-separated log written from the same
 * parameters. Both get their texts through a function that takes a parameter name; the naming
 * version returns the name itself, so the expected strings show which parameter each place asks
 * for. The log tests first build header and row as text, then write them through TIndicatorLog to
 * a real file. That object tracks whether a header is due: MarkOpened makes it pending, and the
 * first successful row clears it.
 */
#include <gtest/gtest.h>

#include "../platform/TempFolder.h"
#include "PagesFixture.h"
#include "lib/IndicatorLog.h"
#include "window/model/IndicatorFields.h"
#include "window/model/IndicatorLogLines.h"
#include "platform/Codepage.h"

#include <set>

TEST(IndicatorFields, EachQuantityWithItsUnit)
{
    PmFixture device;
    const ParamTextFn text = NamingTexts();
    EXPECT_EQ(IndicatorFieldTexts(0, device.store, text), (IndicatorTexts{"MassFlow", "UnitMassFlow"}));
    EXPECT_EQ(IndicatorFieldTexts(5, device.store, text), (IndicatorTexts{"RefDensity", "UnitRefDensity"}));
    // The frequency has a fixed unit and the delay none; neither asks for a unit parameter.
    EXPECT_EQ(IndicatorFieldTexts(10, device.store, text), (IndicatorTexts{"Frequency", "Гц"}));
    EXPECT_EQ(IndicatorFieldTexts(11, device.store, text), (IndicatorTexts{"Delay", ""}));
    // Numbers outside 0 to 11 give two empty texts instead of reading past the table.
    EXPECT_EQ(IndicatorFieldTexts(-1, device.store, text), IndicatorTexts{});
    EXPECT_EQ(IndicatorFieldTexts(12, device.store, text), IndicatorTexts{});
    // Position and startItem must agree, so a new field cannot be put in the middle without
    // renumbering those after it.
    for (std::size_t i = 0; i < kIndicatorFields.size(); ++i)
        EXPECT_EQ(kIndicatorFields[i].startItem, static_cast<int>(i));
}

TEST(IndicatorFields, ATotalShowsOnlyWhileItCountsSomething)
{
    PmFixture device;
    const ParamTextFn text = NamingTexts();
    // Nothing is stored for the assignment yet, and that counts the same as a stored 0.
    EXPECT_EQ(IndicatorFieldTexts(7, device.store, text), (IndicatorTexts{"- - - - - - -", "- - - - -"}));
    device.store.SetUShortValue("SumAssign2", 0);
    EXPECT_EQ(IndicatorFieldTexts(7, device.store, text), (IndicatorTexts{"- - - - - - -", "- - - - -"}));
    device.store.SetUShortValue("SumAssign2", 1);
    EXPECT_EQ(IndicatorFieldTexts(7, device.store, text), (IndicatorTexts{"Sum2+4", "SumUnit2"}));
    // The low half of 0x00010000 is zero, so the total counts as switched off although the stored
    // value is not zero.
    device.store.SetValue("SumAssign2", 0x00010000); // only the low 16 bits count
    EXPECT_EQ(IndicatorFieldTexts(7, device.store, text).value, "- - - - - - -");
}

TEST(IndicatorLogLines, HeaderAndRowHaveTwentyOneTabEndedColumns)
{
    const ParamTextFn text = NamingTexts();
    // One time column and ten pairs of value and unit make 21. Header and row must keep the same
    // order, and each column ends in a tab, the last one included.
    const std::string header = IndicatorLogHeader(text);
    EXPECT_EQ(header,
              "Время\tМас.расх.\tед.мас.р.\tОб.расх.\tед.об.р.\tПлотность\tед.пл-ти\tТемпература\tед.темп.\t"
              "Прив.об.расх.\tед.прив.об.р.\tПрив.пл-ть\tед.прив.пл.\tСумматор1-SumAssign1\tед.сум.1\t"
              "Сумматор2-SumAssign2\tед.сум.2\tСумматор3-SumAssign3\tед.сум.3\tСумматор4-SumAssign4\tед.сум.4\t\r\n");
    const std::string row = IndicatorLogRow(text, {2022, 1, 13, 23, 59, 7, 0});
    EXPECT_EQ(row, "23:59:07\tMassFlow\tUnitMassFlow\tVolumeFlow\tUnitVolumeFlow\tDensity\tUnitDensity\t"
                   "Temperature\tUnitTemperature\tCorrVolumeFlow\tUnitCorrVolumeFlow\tRefDensity\tUnitRefDensity\t"
                   "Sum1+4\tSumUnit1\tSum2+4\tSumUnit2\tSum3+4\tSumUnit3\tSum4+4\tSumUnit4\t\r\n");
    EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), static_cast<long>(kIndicatorLogColumns));
}

// A column whose parameter the cycle did not read gets the poll list's
// "-----", never the last stored value; the columns read keep theirs.
TEST(IndicatorLogLines, AColumnNotReadInTheCycleIsDashed)
{
    const ParamTextFn text = NamingTexts();
    // The inner lambda is returned and outlives this call, so it holds its own copy of the set.
    const auto readBut = [](std::set<std::string> missing) {
        return [missing](const std::string& name) { return !missing.contains(name); };
    };
    // Dashes go in column by column: "Sum3" is dashed while its unit, which was read, stays.
    const std::string row =
        IndicatorLogRow(text, {2022, 1, 13, 23, 59, 7, 0}, readBut({"MassFlow", "UnitMassFlow", "Sum3"}));
    EXPECT_EQ(row, "23:59:07\t-----\t-----\tVolumeFlow\tUnitVolumeFlow\tDensity\tUnitDensity\t"
                   "Temperature\tUnitTemperature\tCorrVolumeFlow\tUnitCorrVolumeFlow\tRefDensity\tUnitRefDensity\t"
                   "Sum1+4\tSumUnit1\tSum2+4\tSumUnit2\t-----\tSumUnit3\tSum4+4\tSumUnit4\t\r\n");
    const std::string none = IndicatorLogRow(text, {2022, 1, 13, 0, 0, 0, 0}, [](const std::string&) { return false; });
    EXPECT_EQ(none, "00:00:00\t" + [] {
        std::string dashes;
        // Starts at 1 because the time column is filled even when nothing was read, leaving twenty
        // dashed ones.
        for (std::size_t i = 1; i < kIndicatorLogColumns; ++i)
            dashes += "-----\t";
        return dashes;
    }() + "\r\n");
}

TEST(IndicatorLog, HeaderAfterEachSwitchingOnThenOneLinePerCycle)
{
    TempFolder folder;
    const DateTime day{2022, 1, 13, 10, 0, 0, 0};
    // The answers never change, so all rows have the same length, which the size check below
    // relies on.
    const ParamTextFn text = [](const std::string& name, unsigned) { return name == "MassFlow" ? "1,5" : "т/ч"; };
    TIndicatorLog log;
    for (int switching = 0; switching < 2; ++switching) {
        // Both rounds use the same day and so the same file; the second must append to it.
        OpenIndicatorLogFile(folder.Path(), day);
        ASSERT_NE(IndicatorLogFile, nullptr);
        // Without this call the log would not know that a new header is due.
        log.MarkOpened();
        for (int cycle = 0; cycle < 3; ++cycle)
            ASSERT_TRUE(log.WriteRow(IndicatorLogFile, text, {2022, 1, 13, 10, 0, cycle, 0}).ok);
        EXPECT_FALSE(log.HeaderPending());
        CloseIndicatorLogFile();
    }
    const std::string bytes = ReadBytes(folder / "IndicatorLogs/2022_01_13.txt");
    const std::string header = *Utf8ToCp1251(IndicatorLogHeader(text));
    const std::string first = *Utf8ToCp1251(IndicatorLogRow(text, {2022, 1, 13, 10, 0, 0, 0}));
    ASSERT_EQ(bytes.substr(0, header.size() + first.size()), header + first);
    // Two headers and six rows, nothing else: the file was neither cut on reopening nor given
    // extra headers.
    EXPECT_EQ(bytes.size(), 2 * header.size() + 6 * first.size());
    EXPECT_EQ(bytes.find(header, header.size()), header.size() + 3 * first.size()); // the second switching-on
    EXPECT_NE(first.find("1,5\t\xF2/\xF7\t"), std::string::npos); // Windows-1251 "т/ч"
}

TEST(IndicatorLog, AFailedWriteSaysWhyAndKeepsTheHeaderPending)
{
    // Opening succeeds, but stdio buffers the bytes, so the error shows only once they are
    // flushed. The call can report it only if it flushes before it returns.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    TIndicatorLog log;
    log.MarkOpened();
    const FileWriteResult result = log.WriteRow(full, NamingTexts(), DateTime{});
    EXPECT_FALSE(result.ok);
    // Matches the system's text for ENOSPC, "No space left on device".
    EXPECT_NE(result.reason.find("space"), std::string::npos) << result.reason;
    // The header did not reach the file, so it must still come first with the next row.
    EXPECT_TRUE(log.HeaderPending());
    std::fclose(full);
    // A null file is answered with a failed result and not with a crash.
    EXPECT_FALSE(WriteIndicatorLogLine(nullptr, "x").ok);
}
