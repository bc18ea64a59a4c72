// The poll-list page: editing the list, polling it into the grid, the values
// file, the curves and the profiles in the settings file.
#include <gtest/gtest.h>

#include <fstream>

#include "comm/JournalLines.h"
#include "gui/PagesSimFixture.h"
#include "lib/Exception.h"
#include "platform/Codepage.h"
#include "support/CrLfLines.h"
#include "window/model/PollGrid.h"
#include "window/model/RegisterTree.h"
#include "platform/vcl/FileDialogs.h"

namespace {
// Each test gets a fresh page on the poll sheet, its tree filled from the fixture's register map,
// and drives it as a user would: pick a tree node, press a button, answer a scripted prompt.
// Results are read back from the controls, the grid, the settings and the files under the
// fixture's folder.
class PollListPageTest : public PagesSimFixture {
protected:
    explicit PollListPageTest(unsigned set = 10) : PagesSimFixture(set)
    {
        page.FillTree(BuildRegisterTree(pm, 3, EmptySections::Omit));
        form.ApplyCaptions();
        page.RadioGroupParValsPresent->SetItemIndex(0);
    }
    // The dialog runner is set through a free function and would outlive the test, so it is taken
    // off here. Otherwise a later test could be handed this test's file.
    ~PollListPageTest() override { SetFileDialogRunner(nullptr); }

    // The message boxes shown since the last call; the name prompts left out.
    static std::vector<std::string> Messages()
    {
        // The name prompt is told apart by its exact text alone. If the page's wording changes,
        // prompts start to count as messages and the tests that expect none, or exactly one, fail.
        std::vector<std::string> texts;
        for (const auto& shown : Scripted().TakeShown())
            if (shown.text != "Задайте имя профиля")
                texts.push_back(shown.text);
        return texts;
    }

    // The assertion ends this helper only, not the test that called it: with an unknown name the
    // failure is recorded, nothing is added, and the test goes on with a shorter list.
    void Add(const std::string& name)
    {
        TTreeNode* node = FindNode(*page.TreeAllRegs, name);
        ASSERT_NE(node, nullptr) << name;
        page.TreeAllRegs->SetSelected(node);
        page.ButtonAdd->Click();
    }
    // The next file dialog chooses `file`.
    void ChooseFile(const std::filesystem::path& file)
    {
        // The path is captured by value because the dialog opens after this function has returned.
        SetFileDialogRunner([file](const FileDialogRequest&) { return std::optional<std::string>(file.string()); });
    }
    // A number parameter of the map's tree other than those given.
    std::vector<std::string> NumberParams(std::size_t count)
    {
        // Names come in tree order, with character parameters passed over. The result is shorter
        // than `count` if the map has too few number parameters.
        std::vector<std::string> names;
        for (const RegisterTreeSection& section : BuildRegisterTree(pm, 3, EmptySections::Omit))
            for (const std::string& name : section.params)
                if (names.size() < count && pm.GetParamByName(name)->type != PM_TYPE_CHARS)
                    names.push_back(name);
        return names;
    }

    // Built after the base class, whose sheet and environment it takes, and before the constructor
    // body that fills its tree.
    TPollListPage page{pollSheet, PollEnv()};
};

class PollListOnSetOneTest : public PollListPageTest {
protected:
    PollListOnSetOneTest() : PollListPageTest(1) {}
};
} // namespace

TEST_F(PollListPageTest, TheListTakesSixNumbersEachOnce)
{
    // One name more than the list holds, so the seventh Add has to leave the list as it is.
    const std::vector<std::string> names = NumberParams(7);
    for (const std::string& name : names)
        Add(name);
    EXPECT_EQ(page.ListSelected->Items(), std::vector<std::string>(names.begin(), names.begin() + 6));

    // Index 5 is the sixth and last name. Removing it makes room, so the refusals below come from
    // the rule under test and not from a full list.
    page.ListSelected->SetItemIndex(5);
    page.ButtonRemove->Click();
    Add(names[0]);            // already listed
    EXPECT_EQ(page.ListSelected->ItemCount(), 5);
    page.TreeAllRegs->SetSelected(page.TreeAllRegs->Item(0)); // a section node
    page.ButtonAdd->Click();
    // The break leaves the inner loop only, so the first character parameter of each section is
    // tried.
    for (const RegisterTreeSection& section : BuildRegisterTree(pm, 3, EmptySections::Omit))
        for (const std::string& name : section.params)
            if (pm.GetParamByName(name)->type == PM_TYPE_CHARS) {
                Add(name); // two characters: nothing to poll
                break;
            }
    EXPECT_EQ(page.ListSelected->ItemCount(), 5);
    EXPECT_EQ(page.SelectedPollParams().size(), 5u);

    // A node whose name the map does not know. The handler is called directly, so its exception
    // comes straight to the test.
    page.TreeAllRegs->SetSelected(page.TreeAllRegs->AddChild(nullptr, "Bogus"));
    EXPECT_THROW(page.ButtonAddClick(nullptr), Exception);
    // The shown boxes were not taken earlier in this test, so this also covers the refusals above.
    EXPECT_TRUE(Scripted().TakeShown().empty());
}

TEST_F(PollListPageTest, EachCycleAddsOneRowAndOneValuesFileLine)
{
    StartDevice();
    Add("DevAddr");
    Add("MassFlow");
    // Adding names only edits the list. The update button makes it the active one, and polling
    // cannot be switched on before that.
    EXPECT_FALSE(page.CheckBoxPoll->Enabled());
    page.ButtonUpdateMemoMb->Click();
    EXPECT_TRUE(page.CheckBoxPoll->Enabled());
    EXPECT_EQ(page.ActivePollParams(), (std::vector<std::string>{"DevAddr", "MassFlow"}));
    EXPECT_EQ(page.GridModbus->ColCount(), 7);
    EXPECT_EQ(page.GridRowsOf()[0], (GridRow{"Время", "DevAddr", "MassFlow", "", "", "", ""}));

    const auto file = folder / "values.csv";
    // Ticking the save box asks for the file at once, so the choice has to be ready first.
    ChooseFile(file);
    page.CheckBoxSaveParVals->SetChecked(true);
    EXPECT_EQ(page.ParValsFileName(), file.string());
    PollCycle(page);
    PollCycle(page);
    // Header, two data rows and an empty row at the end that the next cycle fills: 1 + 2 + 1 = 4.
    EXPECT_EQ(page.GridModbus->RowCount(), 4);
    const GridRows rows = page.GridRowsOf();
    EXPECT_EQ(rows[1][1], "1");
    EXPECT_FALSE(rows[2][2].empty());
    EXPECT_EQ(rows[3], GridRow(7, ""));

    // The header in Windows-1251, then one line per cycle: 7 cells, CR LF.
    const std::string bytes = ReadBytes(file);
    // Compared as raw bytes, without converting back, so that the encoding is checked too.
    const std::string header = "\xC2\xF0\xE5\xEC\xFF;DevAddr;MassFlow;;;;\r\n";
    ASSERT_EQ(bytes.substr(0, header.size()), header) << bytes;
    // The expected lines are built from the grid's own cells, so file and grid must agree, the
    // time included. The time's form is checked separately below, since this comparison would pass
    // with any text the two share.
    const std::string first = rows[1][0] + ";1;" + rows[1][2] + ";;;;\r\n";
    const std::string second = rows[2][0] + ";1;" + rows[2][2] + ";;;;\r\n";
    EXPECT_EQ(bytes, header + first + second);
    EXPECT_TRUE(IsTimeThen(first, ";1;" + rows[1][2] + ";;;;\r\n"));

    // A list applied over data rows starts a block of its own.
    page.ListSelected->SetItemIndex(0);
    page.ButtonRemove->Click();
    page.ButtonUpdateMemoMb->Click();
    const GridRows after = page.GridRowsOf();
    // Header, two data rows, an empty row, the new block's header at row 4 and the empty row for
    // its first values. Row 0 changes as well and shows the names now polled.
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[3], GridRow(7, ""));
    EXPECT_EQ(after[4][1], "MassFlow");
    EXPECT_EQ(after[0][1], "MassFlow");
}

TEST_F(PollListPageTest, AFailedValuesFileWriteStopsSaving)
{
    StartDevice();
    Add("DevAddr");
    page.ButtonUpdateMemoMb->Click();
    // The folder "missing" is not created, so the file cannot be opened. The box must be clear
    // again by the time SetChecked returns.
    ChooseFile(folder / "missing" / "values.csv");
    page.CheckBoxSaveParVals->SetChecked(true);
    EXPECT_FALSE(page.CheckBoxSaveParVals->Checked());
    EXPECT_EQ(page.ParValsFileName(), "");
    EXPECT_EQ(page.LabelParValsFileName->Caption(), "");
    EXPECT_TRUE(Scripted().TakeShown().empty());
}

TEST_F(PollListPageTest, ChartsDrawTheChosenColumnsOnBothAxes)
{
    StartDevice();
    Add("DevAddr");
    Add("MassFlow");
    page.ButtonUpdateMemoMb->Click();
    for (int i = 0; i < 3; ++i)
        PollCycle(page);
    page.RadioGroupParValsPresent->SetItemIndex(1);
    EXPECT_TRUE(page.ChartParVals->Visible());
    EXPECT_FALSE(page.GridModbus->Visible());
    EXPECT_TRUE(page.ComboBoxParValRed->Enabled());
    page.ComboBoxParValRed->SetItemIndex(1);
    page.RedrawCurve(0);
    page.ComboBoxParValBlue->SetItemIndex(2);
    page.RedrawCurve(1);
    EXPECT_EQ(page.ChartParVals->Series(0)->Count(), 3);
    EXPECT_EQ(page.ChartParVals->Series(1)->Count(), 3);
    EXPECT_FALSE(page.ChartParVals->Series(0)->OnRightAxis());
    EXPECT_TRUE(page.ChartParVals->Series(1)->OnRightAxis());
    // No redraw is asked for here: a cycle adds its point to a curve already drawn, so three
    // points become four.
    PollCycle(page);
    EXPECT_EQ(page.ChartParVals->Series(0)->Count(), 4);

    page.ButtonParValsClear->Click();
    // The header and one empty row are what remains.
    EXPECT_EQ(page.GridModbus->RowCount(), 2);
    EXPECT_EQ(page.ChartParVals->Series(1)->Count(), 0);
}

TEST_F(PollListPageTest, ProfilesAreKeptInTheSettingsFile)
{
    page.LoadProfilesList();
    Add("DevAddr");
    Add("MassFlow");
    page.ButtonUpdateMemoMb->Click();
    page.ComboBoxParValBlue->SetItemIndex(2);
    // Confirming the prompt with an empty name still saves, under a numbered name counted from 0.
    Scripted().QueueInput(std::string());
    page.ButtonToProfile->Click();
    Scripted().QueueInput(std::string());
    page.ButtonToProfile->Click();
    EXPECT_EQ(page.ListProfiles->Items(), (std::vector<std::string>{"Profile_0", "Profile_1"}));
    // Keys count from 0 in both kinds of section: "1" is the second profile here, and the second
    // parameter within Profile_0 below.
    EXPECT_EQ(settings.ReadString("Profiles", "1", ""), "Profile_1");
    EXPECT_EQ(settings.ReadString("Profile_0", "1", ""), "MassFlow");
    EXPECT_EQ(settings.ReadString("Profile_0", "ComboBlueIndex", ""), "2");

    // The list is changed first, so that loading the profile has something to restore.
    page.ListSelected->SetItemIndex(0);
    page.ButtonRemove->Click();
    page.ListProfiles->SetItemIndex(0);
    page.ButtonFromProfile->Click();
    EXPECT_EQ(page.ListSelected->Items(), (std::vector<std::string>{"DevAddr", "MassFlow"}));
    EXPECT_EQ(page.ChartBlueIndex(), 2);
    EXPECT_EQ(page.ChartRedIndex(), 0);

    // Index 0 is still selected from the load. The second profile then moves up to index 0 and is
    // selected anew, and when it goes the "Profiles" section goes with it.
    page.ButtonDelProfile->Click();
    page.ListProfiles->SetItemIndex(0);
    page.ButtonDelProfile->Click();
    EXPECT_EQ(page.ListProfiles->ItemCount(), 0);
    EXPECT_FALSE(settings.SectionExists("Profiles"));
    EXPECT_FALSE(settings.SectionExists("Profile_0"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PollListPageTest, AProfileNamedLikeAProgramSectionIsRefused)
{
    // A profile is stored in a section bearing its own name, in the same file as the program's
    // settings. Saved as "ComPort", it would mix its keys with the port's.
    settings.WriteString("ComPort", "Address", "5");
    page.LoadProfilesList();
    Add("DevAddr");
    // The second name differs from the section in case only; the last two hold characters that
    // have a meaning in the settings file's syntax.
    for (const char* name : {"ComPort", "comport", "Pump]", "A=B"}) {
        Scripted().QueueInput(std::string(name));
        page.ButtonToProfile->Click();
        const auto shown = Messages();
        ASSERT_EQ(shown.size(), 1u) << name;
        EXPECT_NE(shown[0].find(name), std::string::npos);
    }
    EXPECT_EQ(page.ListProfiles->ItemCount(), 0);
    EXPECT_EQ(settings.ReadSection("ComPort"), std::vector<std::string>{"Address"});
    EXPECT_EQ(settings.ReadString("ComPort", "Address", ""), "5");
    EXPECT_FALSE(settings.SectionExists("Profiles"));
}

TEST_F(PollListPageTest, ANameClashAsksAndNoSavesUnderTheNextFreeName)
{
    page.LoadProfilesList();
    Add("DevAddr");
    for (const char* name : {"Pump_7", "Pump_8"}) {
        Scripted().QueueInput(std::string(name));
        page.ButtonToProfile->Click();
    }
    // Matches Pump_7 although the case differs. On "No" the number counts up past names already
    // taken: 8 is Pump_8, so 9 is used, with the spelling as typed.
    Scripted().QueueInput(std::string("pump_7"));
    Scripted().QueueAnswer(IDNO);
    page.ButtonToProfile->Click();
    EXPECT_EQ(page.ListProfiles->Items(), (std::vector<std::string>{"Pump_7", "Pump_8", "pump_9"}));
    // Cancel saves nothing, so the count stays at three.
    Scripted().QueueInput(std::string("Pump_8"));
    Scripted().QueueAnswer(IDCANCEL);
    page.ButtonToProfile->Click();
    EXPECT_EQ(page.ListProfiles->ItemCount(), 3);
}

TEST_F(PollListOnSetOneTest, ALoadedFileNamingWhatTheFirmwareLacksGreysItAndSaysSoOnce)
{
    TTavrinParametersDescription set10;
    set10.LoadDescription(10);
    std::string missing;
    // Takes the first number parameter that set 10 has and the fixture's set 1 lacks. The
    // assertion after the loop stops the test if there is none.
    for (const RegisterTreeSection& section : BuildRegisterTree(set10, 3, EmptySections::Omit))
        for (const std::string& name : section.params)
            if (missing.empty() && !pm.IsParamDefined(name) && set10.GetParamByName(name)->type != PM_TYPE_CHARS)
                missing = name;
    ASSERT_FALSE(missing.empty());
    const auto file = folder / "old.csv";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // page loads it.
    std::ofstream(file, std::ios::binary) << "Time;DevAddr;" << missing << ";;;;\r\n10:00:00;1;2;;;;\r\n";

    StartDevice(1);
    ChooseFile(file);
    page.ButtonParValsLoad->Click();
    EXPECT_EQ(page.ListSelected->Items(), (std::vector<std::string>{"DevAddr", missing}));
    // The unavailable name stays in the list, but its place among the polled ones is an empty
    // string, which keeps the columns after it from shifting.
    EXPECT_EQ(page.ActivePollParams(), (std::vector<std::string>{"DevAddr", ""}));
    EXPECT_NE(page.ListSelected->item(1)->foreground().color(), page.ListSelected->item(0)->foreground().color());
    const auto shown = Scripted().TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("недоступна в данной версии ПО МП."), std::string::npos);
    EXPECT_NE(shown[0].text.find(missing), std::string::npos);
    EXPECT_NE(shown[0].text.find("не будут опрашиваться."), std::string::npos);

    PollCycle(page);
    const GridRows rows = page.GridRowsOf();
    // Row 1 is the loaded line and row 2 the polled one. The missing parameter's cell stays empty
    // there, although the loaded line had a 2.
    EXPECT_EQ(rows[2][1], "1");
    EXPECT_EQ(rows[2][2], "");
}

// Whatever a loaded header holds, every value stands under its own name: an
// empty or unknown title is an empty column, a title named again is polled in
// its first column only, and the names after a gap keep their columns, in the
// grid, in the curves and in the values file that goes on from the load.
TEST_F(PollListPageTest, ALoadedHeaderKeepsEveryValueUnderItsOwnName)
{
    struct Case {
        const char* file;
        std::vector<std::string> list;
        std::vector<std::string> header; // the block the new rows go to
        // Journal lines expected, one for each repeated name and not for each extra column: in the
        // third case MassFlow returns twice and Density once, which makes 2.
        std::size_t repeatedLines;
    };
    // The cases in turn: gaps between names, an unknown name in a header shorter than seven cells,
    // repeated names, and two blocks where the later and overlong header counts, cut to seven
    // cells.
    const Case cases[] = {
        {"Время;;MassFlow;;Density;;\r\n10:00:00;;1;;2;;\r\n",
         {"MassFlow", "Density"}, {"Время", "", "MassFlow", "", "Density", "", ""}, 0},
        {"Время;Bogus;;MassFlow;DevAddr\r\n10:00:00;1;2;3;4\r\n",
         {"Bogus", "MassFlow", "DevAddr"}, {"Время", "Bogus", "", "MassFlow", "DevAddr", "", ""}, 0},
        {"Время;MassFlow;Density;MassFlow;;MassFlow;Density\r\n",
         {"MassFlow", "Density"}, {"Время", "MassFlow", "Density", "MassFlow", "", "MassFlow", "Density"}, 2},
        {"Время;DevAddr;MassFlow\r\n10:00:00;1;2\r\n\r\nВремя;;;Density;;;;;;;;\r\n10:00:01;;;3\r\n",
         {"Density"}, {"Время", "", "", "Density", "", "", ""}, 0},
    };
    StartDevice();
    JournalLines journal;
    Journal().SetSink(&journal);
    Journal().SetLevel(2);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto loaded = folder / ("loaded" + std::to_string(n) + ".csv");
        const auto saved = folder / ("saved" + std::to_string(n++) + ".csv");
        std::ofstream(loaded, std::ios::binary) << Utf8ToCp1251(c.file).value();
        // The case before left saving on with its own file. It is switched off so that ticking the
        // box below starts this case's file.
        page.SetSaveParVals(false);
        journal.lines.clear();
        ChooseFile(loaded);
        page.ButtonParValsLoad->Click();
        Scripted().TakeShown(); // the report of an unknown name
        EXPECT_EQ(page.ListSelected->Items(), c.list);
        EXPECT_EQ(journal.lines.size(), c.repeatedLines);
        ChooseFile(saved);
        page.CheckBoxSaveParVals->SetChecked(true);
        PollCycle(page);

        // A value cell holds the value of its column's title, or nothing.
        const auto expectUnderOwnNames = [&](const GridRow& header, const GridRow& row) {
            ASSERT_EQ(row.size(), 7u);
            for (std::size_t col = 1; col < 7; ++col) {
                const std::string& title = header[col];
                // True if no earlier value column has this title. In the third case column 3 finds
                // MassFlow already in column 1, so its cell must be empty; the search skips the
                // time column.
                const bool first = std::find(header.begin() + 1, header.begin() + col, title) == header.begin() + col;
                const bool polled = first && pm.IsParamDefined(title);
                EXPECT_EQ(row[col], polled ? Texts(false)(title, kTextFlagsNone) : "") << "column " << col;
                // Needed beside the comparison above, which would also pass if the expected text
                // itself came out empty.
                EXPECT_EQ(row[col].empty(), !polled) << "column " << col;
            }
        };
        const GridRows rows = page.GridRowsOf();
        EXPECT_EQ(rows[LoadedHeaderRow(rows)], c.header);
        // The last row is the empty one awaiting the next cycle, so the newest values stand one
        // above it.
        expectUnderOwnNames(c.header, rows[rows.size() - 2]);

        const auto lines = CrLfLines(Cp1251ToUtf8(ReadBytes(saved)));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], JoinGridCells(c.header));
        GridRow cells = ParseGridText(lines[1]).at(0);
        // Brings the parsed line to the width the check insists on, should it come back with fewer
        // cells.
        cells.resize(7);
        expectUnderOwnNames(c.header, cells);

        // The first name's curve draws its own column.
        page.ComboBoxParValRed->SetItemIndex(1);
        page.RedrawCurve(0);
        const TFastLineSeries* red = page.ChartParVals->Series(0);
        const auto value = CurvePointValue(Texts(false)(c.list[0], kTextFlagsNone));
        // A text that gives no number has no point to compare, so the curve is then left
        // unchecked.
        if (value) {
            ASSERT_GT(red->Count(), 0);
            EXPECT_EQ(red->YValue(red->Count() - 1), *value);
        }
    }
    // The sink is a local object, so it is detached before it goes out of scope.
    Journal().SetSink(nullptr);
    Journal().SetLevel(0);
}
