/*
 * Checks the list of polled parameters and the values file written from the poll. Names are
 * admitted against the register map, names the map lacks are blanked for polling, and a value
 * becomes a cell text only if its read time falls in the current cycle. The file tests then append
 * lines and compare exact bytes, also after writes that fail.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "../platform/TempFolder.h"
#include "PagesFixture.h"
#include "window/model/PollList.h"
#include "window/model/ValuesFile.h"

TEST(PollList, SixNumbersEachOnce)
{
    PmFixture device;
    std::vector<std::string> list;
    for (const char* name : {"MassFlow", "Density", "DevAddr", "Sum1", "Temperature", "VolumeFlow"})
        EXPECT_EQ(AddPollParam(list, name, device.pm), PollAddResult::Added) << name;
    EXPECT_EQ(AddPollParam(list, "RefDensity", device.pm), PollAddResult::ListFull);
    // Makes room again, so the refusals below have a reason other than a full list.
    list.pop_back();
    EXPECT_EQ(AddPollParam(list, "Density", device.pm), PollAddResult::Duplicate);
    EXPECT_EQ(AddPollParam(list, device.pm.GetSection(0)->header.name, device.pm), PollAddResult::SectionNode);
    EXPECT_EQ(AddPollParam(list, "NoSuchParam", device.pm), PollAddResult::UnknownName);
    std::string text;
    // The first text parameter is taken from the map itself, so the test depends on no particular
    // name.
    for (const tParam& p : device.pm)
        if (p.type == PM_TYPE_CHARS) {
            text = p.name;
            break;
        }
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(AddPollParam(list, text, device.pm), PollAddResult::TextParameter);
    // Five names are left after the pop; none of the refused calls added one.
    EXPECT_EQ(list.size(), 5u);
}

TEST(PollList, NamesTheFirmwareLacksStayInTheListButAreNotPolled)
{
    PmFixture device;
    const std::vector<std::string> list{"MassFlow", "NoSuchParam", "Density"};
    EXPECT_EQ(CollectUnknownParams(list, device.pm), (std::vector<std::string>{"NoSuchParam"}));
    // The unknown name becomes an empty string instead of being dropped, so Density keeps position
    // 2.
    EXPECT_EQ(ActivePollList(list, device.pm), (std::vector<std::string>{"MassFlow", "", "Density"}));
    std::vector<std::string> selected = list;
    std::vector<std::string> unavailable{"NoSuchParam"};
    RemovePollParam(selected, unavailable, "NoSuchParam");
    EXPECT_EQ(selected, (std::vector<std::string>{"MassFlow", "Density"}));
    EXPECT_TRUE(unavailable.empty());
    const std::string report = UnavailablePollParamsReport({"NoSuchParam", "Other"});
    EXPECT_EQ(report, "Часть параметров, выбранных для опроса, недоступна в данной версии ПО МП.\n\nПараметры\n"
                      "    \u2022 NoSuchParam\n    \u2022 Other\nне будут опрашиваться.");
}

// A value the cycle did not read, even one read a second earlier the same
// day, is no measurement of this cycle.
TEST(PollList, AValueNotReadInTheCycleShowsDashes)
{
    PmFixture device;
    const ParamTextFn text = NamingTexts();
    // Times are counted in days, so one second is 1/86400.
    const double cycleStart = 45000.5;
    const double second = 1.0 / 86400;
    EXPECT_EQ(PollValueCell("MassFlow", device.pm, device.store, cycleStart, text), "-----"); // never read
    device.store.SetTime("MassFlow", cycleStart - second);
    EXPECT_EQ(PollValueCell("MassFlow", device.pm, device.store, cycleStart, text), "-----");
    device.store.SetTime("MassFlow", cycleStart + second / 10);
    EXPECT_EQ(PollValueCell("MassFlow", device.pm, device.store, cycleStart, text), "MassFlow");
    // An unknown or empty name gives an empty cell; the dashes are for a known parameter without a
    // fresh value.
    EXPECT_EQ(PollValueCell("NoSuchParam", device.pm, device.store, cycleStart, text), "");
    EXPECT_EQ(PollValueCell("", device.pm, device.store, cycleStart, text), "");
}

TEST(ValuesFile, HeaderAndRowsAppendedAsWholeLines)
{
    TempFolder folder;
    const auto file = folder / "values.csv";
    ASSERT_TRUE(AppendValuesLine(file, {"Время", "MassFlow", "Density"}).ok);
    ASSERT_TRUE(AppendValuesLine(file, {"10:00:01", "1,5 т/ч", "-----", "a;b", "\u2603", "", "7", "dropped"}).ok);
    // The text is stored in Windows-1251, where the snowman has no code and becomes a question
    // mark. A line has seven fields: three cells are padded with four empty ones, and the eighth
    // cell is dropped. The cell with a semicolon is quoted so that it stays one field.
    EXPECT_EQ(ReadBytes(file), "\xC2\xF0\xE5\xEC\xFF;MassFlow;Density;;;;\r\n"
                               "10:00:01;\"1,5 \xF2/\xF7\";-----;\"a;b\";?;;7\r\n");
    EXPECT_EQ(ValuesFileLine({}), ";;;;;;\r\n");
}

TEST(ValuesFile, AFailedAppendSaysWhyAndLeavesNoPartLine)
{
    TempFolder folder;
    const FileWriteResult missing = AppendValuesLine(folder / "missing" / "values.csv", {"x"});
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.reason.empty());
    // This device can be opened, but writes to it fail as on a full disk.
    EXPECT_FALSE(AppendValuesLine("/dev/full", {"x"}).ok);

    // A file size limit lets only part of the line through: it is cut off again.
    const auto file = folder / "values.csv";
    ASSERT_TRUE(AppendValuesLine(file, {"first"}).ok);
    const std::string before = ReadBytes(file);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Five bytes fit after the first line, fewer than the second needs. Lowering just the soft
    // limit allows it to be raised again.
    small.rlim_cur = before.size() + 5;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileWriteResult cut = AppendValuesLine(file, {"a much longer second line"});
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler are restored before the checks, so a failed check cannot leave them
    // changed for other tests.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(ReadBytes(file), before);
}
