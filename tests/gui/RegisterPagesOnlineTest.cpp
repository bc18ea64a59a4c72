// The register pages and the poll-list page in the real main window, on line
// to the simulator: trees built by going on line and emptied off line, the
// automatic re-read paced by the register timer, the poll list in the poll cycle.
#include <gtest/gtest.h>

#include <chrono>

#include "gui/OnlineFixture.h"
#include "pages/PollListPage.h"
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
    EXPECT_EQ(Find<TTreeView>("TreeAllRegsCorio")->Count(), 0);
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
