// The register pages and the poll-list page in the real main window, on line
// to the simulator: trees built by going on line and emptied off line, the
// automatic re-read paced by the register timer, the poll list in the poll cycle.
#include <gtest/gtest.h>

#include <chrono>

#include "app/SetupComForm.h"
#include "device/TavrinParametersDescription.h"
#include "gui/OnlineFixture.h"
#include "pages/PollListPage.h"
#include "window/model/RegisterTree.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/CheckBox.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/StringGrid.h"
#include "platform/vcl/TreeView.h"

namespace {
class RegisterPagesOnline : public OnlineTest {
protected:
    template <typename T>
    T* Find(const char* name)
    {
        auto* control = dynamic_cast<T*>(FindComponent(&Main(), name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void Select(const char* tree, const std::string& name)
    {
        TTreeView* view = Find<TTreeView>(tree);
        for (int i = 0; i < view->Count(); ++i)
            if (view->Item(i)->Text() == name) {
                view->SetSelected(view->Item(i));
                return;
            }
        FAIL() << name;
    }
    // Reads of the register in the simulator's request log (PDUs: function, address, count).
    std::size_t ReadsOf(std::uint16_t reg)
    {
        std::size_t reads = 0;
        for (const auto& frame : sim->Requests())
            if (frame.size() >= 5 && frame[0] == 3 && ((frame[1] << 8) | frame[2]) == reg)
                ++reads;
        return reads;
    }
};
} // namespace

TEST_F(RegisterPagesOnline, TreesFollowTheConnection)
{
    StartDevice();
    Start();
    // The pages are built when first needed: going on line fills their trees.
    for (const char* tree : {"TreeAllRegsCorio", "TreeAllRegs", "TreeAccessibleParamDsp"})
        EXPECT_EQ(FindComponent(&Main(), tree), nullptr) << tree;
    Connect();
    EXPECT_EQ(Find<TTreeView>("TreeAllRegsCorio")->Count(), 25 + 535);
    EXPECT_EQ(Find<TTreeView>("TreeAllRegs")->Count(), 25 + 535);
    EXPECT_EQ(Find<TTreeView>("TreeAccessibleParamDsp")->Count(), 3);

    ClickPage(54);
    Select("TreeAllRegsCorio", "DevAddr");
    EXPECT_EQ(Find<TLabel>("LabelStringCorio")->Caption(), "1");
    EXPECT_EQ(Find<TLabel>("ParamMBAddressLbl")->Caption(), "430");

    Main().MenuOfflineClick(nullptr);
    for (const char* tree : {"TreeAllRegsCorio", "TreeAllRegs", "TreeAccessibleParamDsp"})
        EXPECT_EQ(Find<TTreeView>(tree)->Count(), 0) << tree;
    EXPECT_EQ(Find<TLabel>("LabelStringCorio")->Caption(), "---");
    EXPECT_EQ(Find<TLabel>("LabelParamVal")->Caption(), "---");
}

TEST_F(RegisterPagesOnline, TheAutomaticReReadFollowsThePageAndTheConnection)
{
    StartDevice();
    Start();
    Connect();
    ClickPage(54);
    Select("TreeAllRegsCorio", "DevAddr");
    Find<TCheckBox>("CheckBoxPollCorio")->SetChecked(true);
    EXPECT_TRUE(Main().TimerCorio->Enabled());
    EXPECT_EQ(Main().TimerCorio->Interval(), 1000);
    sim->ResetCounters();
    // One read a tick of the 1 s timer, not one a poll cycle. A loaded machine
    // only makes ticks late, so the reads never outnumber the seconds passed
    // (a coarse timer may fire 5 % early).
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(SpinUntil([&] { return ReadsOf(430) >= 2; }));
    const std::size_t reads = ReadsOf(430);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LE(reads, 1u + static_cast<std::size_t>(elapsed / 950)) << elapsed << " ms";

    ClickPage(53); // another page stops it
    EXPECT_FALSE(Main().TimerCorio->Enabled());
    ClickPage(54); // and showing it again starts it
    EXPECT_TRUE(Main().TimerCorio->Enabled());
    // Off line the timer stops (the window's page selection, or else the page's
    // next tick, which unchecks the box); nothing more is sent.
    Main().MenuOfflineClick(nullptr);
    sim->ResetCounters();
    const std::size_t offline = ReadsOf(430);
    ASSERT_TRUE(SpinUntil([&] { return !Main().TimerCorio->Enabled(); }));
    SpinUntil([] { return false; }, 1200);
    EXPECT_EQ(ReadsOf(430), offline);
}

TEST_F(RegisterPagesOnline, ThePollListIsPolledEveryCycle)
{
    StartDevice();
    Start();
    Connect();
    ClickPage(53);
    for (const char* name : {"DevAddr", "MassFlow"}) {
        Select("TreeAllRegs", name);
        Find<TButton>("ButtonAdd")->Click();
    }
    Find<TButton>("ButtonUpdateMemoMb")->Click();
    Find<TCheckBox>("CheckBoxPoll")->SetChecked(true);
    TStringGrid* grid = Find<TStringGrid>("GridModbus");
    ASSERT_TRUE(SpinUntil([&] { return grid->RowCount() >= 4; }));
    EXPECT_EQ(grid->Cell(1, 0), "DevAddr");
    EXPECT_EQ(grid->Cell(1, 1), "1");
    EXPECT_FALSE(grid->Cell(2, 2).empty());
}

namespace {
// A number parameter of set 10 that set 1 lacks.
std::string NameSetOneLacks()
{
    TTavrinParametersDescription set1, set10;
    set1.LoadDescription(1);
    set10.LoadDescription(10);
    for (const RegisterTreeSection& section : BuildRegisterTree(set10, 3, EmptySections::Omit))
        for (const std::string& name : section.params)
            if (!set1.IsParamDefined(name) && set10.GetParamByName(name)->type != PM_TYPE_CHARS)
                return name;
    return {};
}
} // namespace

// A name the device lacks, from a loaded values file or left applied by a
// firmware change, stays out of the poll: its column stays empty and the
// other columns, the indicators and the exchange counts go on.
TEST_F(RegisterPagesOnline, NamesTheDeviceLacksAreLeftOutAndPollingGoesOn)
{
    const std::string lacked = NameSetOneLacks();
    ASSERT_FALSE(lacked.empty());
    const auto file = folder / "values.csv";
    WriteFile(file, "Время;DevAddr;NoSuchParam;" + lacked + ";;;\r\n");
    StartDevice();
    Start();
    Connect();
    ClickPage(53);
    SetFileDialogRunner([file](const FileDialogRequest&) { return std::optional<std::string>(file.string()); });
    Find<TButton>("ButtonParValsLoad")->Click();
    SetFileDialogRunner(nullptr);
    Find<TCheckBox>("CheckBoxPoll")->SetChecked(true);
    TStringGrid* grid = Find<TStringGrid>("GridModbus");

    // Set 10 knows the third name; after the firmware change set 1 does not.
    for (unsigned set : {10u, 1u}) {
        SCOPED_TRACE(set);
        if (set != 10) {
            Main().MenuOfflineClick(nullptr);
            devsim::SimulatorOptions options;
            options.set = set;
            StartDevice(options);
            FormSetupCom->LoadSettings();
            Connect();
            ClickPage(53);
        }
        const int rows = grid->RowCount();
        const std::string got = Main().LabelGot->Caption();
        ASSERT_TRUE(SpinUntil([&] { return grid->RowCount() >= rows + 2 && Main().LabelGot->Caption() != got; }));
        const int last = grid->RowCount() - 2;
        EXPECT_EQ(grid->Cell(1, last), "1");
        EXPECT_EQ(grid->Cell(2, last), "");
        EXPECT_EQ(grid->Cell(3, last).empty(), set != 10) << grid->Cell(3, last);
    }
    EXPECT_FALSE(Journalled("is not determined"));
    EXPECT_EQ(Mode(), WorkMode::Online);
}

// The single-register write reads the typed text through the display format
// the value is shown in, as a page save does: what was read writes back
// unchanged, and a year shown as "2024" is stored as 24.
TEST_F(RegisterPagesOnline, TheRegisterWriteReadsTheTextThroughItsDisplayFormat)
{
    StartDevice();
    Start();
    const int level = AccessLevel;
    AccessLevel = 1; // the factory build, where these registers are writable
    Connect();
    ClickPage(54);
    struct Case {
        const char* name;
        const char* typed;
        std::uint32_t stored;
    };
    for (const Case& c : {Case{"CUR_YY", "2024", 24}, Case{"Hart_ManufacturerID", "0x0012", 0x12}}) {
        SCOPED_TRACE(c.name);
        Select("TreeAllRegsCorio", c.name);
        // The text as read goes back unchanged.
        const std::uint32_t before = sim->GetValue(c.name);
        Find<TButton>("ButtonWriteCorio")->Click();
        EXPECT_EQ(sim->GetValue(c.name), before);
        Find<TEdit>("EditValueCorio")->SetText(c.typed);
        Find<TButton>("ButtonWriteCorio")->Click();
        EXPECT_EQ(sim->GetValue(c.name), c.stored);
        EXPECT_EQ(Find<TEdit>("EditValueCorio")->Text(), c.typed);
        EXPECT_NE(Find<TLabel>("LabelResultCorio")->Caption().find("Новые значения успешно записаны"),
                  std::string::npos);
    }
    AccessLevel = level;
}
