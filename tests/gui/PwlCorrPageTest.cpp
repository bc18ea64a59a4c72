// The PWL correction page over the simulator: the read, the checks with
// their messages, the sort question, the protected write and the row keys.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "device/AccessKey.h"
#include "gui/TablePagesFixture.h"
#include "support/ScriptedDialogs.h"

namespace {

class PwlCorrPageTest : public TablePagesFixture {
protected:
    void SetUp() override
    {
        Online();
        sim->SetValue("Count_LinearInterpolation", 8);
        for (int i = 1; i <= kPwlPoints; ++i) {
            sim->SetFloat("PointInterpolation" + std::to_string(i), i / 10.0f);
            sim->SetFloat("dQ_Correction" + std::to_string(i), i * 10.5f);
        }
        ReadPage(&RequestComposers::ComposeRequestForPwlPoints, [this] { page.UpdatePagePwlCorr(); });
        sim->ResetCounters();
    }
    TStringGrid& Grid() { return *page.StringGridCalPoints; }
    void Key(int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&Grid(), &press);
    }
    std::string Flow(int row) { return Grid().Cell(1, row); }

    TPwlCorrPage page{box, Env()};
};

TEST_F(PwlCorrPageTest, ShowsTheCountAndAllEightRowsWithoutMarkingThem)
{
    ASSERT_EQ(Grid().RowCount(), 9);
    ASSERT_EQ(Grid().ColCount(), 3);
    EXPECT_EQ(Grid().Cell(0, 0), "№");
    EXPECT_EQ(Grid().Cell(1, 0), "Расход,Q/Qmax");
    EXPECT_EQ(Grid().Cell(2, 0), "Корр-ия, кг/ч");
    EXPECT_EQ(Grid().ColWidth(0), 24);
    for (int r = 1; r <= kPwlPoints; ++r)
        EXPECT_EQ(Grid().Cell(0, r), std::to_string(r));
    EXPECT_EQ(Flow(1), "0,10");
    EXPECT_EQ(Flow(8), "0,80");
    EXPECT_EQ(Grid().Cell(2, 1), "10,50");
    EXPECT_EQ(Grid().Cell(2, 8), "84,00");
    EXPECT_EQ(page.EditCount_PwlInterpol->Text(), "8");
    EXPECT_EQ(page.LabelPointsCount->Caption(), "8");
    EXPECT_EQ(edits, 0);
}

// "No" to the sort question sends nothing; "Yes" sorts the counted rows and
// writes them with the key first and the closing write last.
TEST_F(PwlCorrPageTest, UnsortedRowsAreSortedOnYesAndWrittenUnderTheKey)
{
    Grid().SetCell(1, 1, "0,5");
    Grid().SetCell(2, 1, "55");
    ScriptedDialogs().QueueAnswer(IDNO);
    EXPECT_EQ(page.PagePwlCorrSave(), kSaveRefused);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{LoadStr(151)});
    EXPECT_TRUE(sim->Requests().empty());

    ScriptedDialogs().QueueAnswer(IDYES);
    ASSERT_EQ(page.PagePwlCorrSave(), kSaveStarted);
    EXPECT_EQ(Flow(1), "0,20");
    EXPECT_EQ(Flow(4), "0,5");
    EXPECT_EQ(Grid().Cell(2, 4), "55");
    ASSERT_TRUE(FinishWrite());
    ASSERT_EQ(sim->Requests().size(), 19u);
    EXPECT_EQ(Written(0), Reg(kAccessKeyParam));
    EXPECT_EQ(Written(1), Reg("Count_LinearInterpolation"));
    EXPECT_EQ(Written(18), Reg(kAccessKeyParam));
    EXPECT_FALSE(sim->AccessOpen());
    EXPECT_EQ(sim->GetFloat("PointInterpolation4"), 0.5f);
    EXPECT_EQ(sim->GetFloat("dQ_Correction4"), 55.0f);
    EXPECT_TRUE(page.WriteEnded(true));
    EXPECT_EQ(pmStore.GetValue("PointInterpolation4").AsFloat(), 0.5f);
    EXPECT_FALSE(page.WriteEnded(true)) << "one end per write";
}

// A refusal names its cause, selects the cell, and sends nothing.
TEST_F(PwlCorrPageTest, RefusedCountsAndFlowsSendNothing)
{
    struct Case {
        const char* count;
        const char* flow1;
        std::string message;
        int col, row; // the selected cell; 0, 0 for the count
    };
    const Case cases[] = {
        {"1", "0", LoadStr(149) + "0", 1, 1},
        {"1", "1", LoadStr(149) + "1", 1, 1},
        {"1", "1,5", "", 1, 1}, // the range check's own message
        {"9", "0,1", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " / " + c.flow1);
        Grid().SetCurrentCell(2, 5);
        page.EditCount_PwlInterpol->SetText(c.count);
        Grid().SetCell(1, 1, c.flow1);
        EXPECT_EQ(page.PagePwlCorrSave(), kSaveRefused);
        const auto shown = ShownTexts();
        ASSERT_EQ(shown.size(), 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(shown[0], c.message);
        }
        if (c.row > 0) {
            EXPECT_EQ(Grid().Col(), c.col);
            EXPECT_EQ(Grid().Row(), c.row);
        } else {
            EXPECT_NE(shown[0].find("0..8"), std::string::npos) << shown[0];
        }
        EXPECT_TRUE(sim->Requests().empty());
    }
}

// A row whose correction was emptied goes at the save; the count then reaches
// into the "0.0" row the compaction left, which is refused.
TEST_F(PwlCorrPageTest, CompactionAtSaveLeavesAZeroRowThatACountRefuses)
{
    Grid().SetCell(2, 3, "");
    EXPECT_EQ(page.PagePwlCorrSave(), kSaveRefused);
    EXPECT_EQ(Flow(3), "0,40");
    EXPECT_EQ(Flow(8), "0.0");
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{LoadStr(149) + "0.0"});
    EXPECT_EQ(Grid().Row(), 8);
    EXPECT_TRUE(sim->Requests().empty());
}

TEST_F(PwlCorrPageTest, InsertOpensARowOnlyWhenTheLastIsFree)
{
    // Eight counted points: no free row.
    Grid().SetCurrentCell(1, 3);
    Key(Qt::Key_Insert);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{LoadStr(141)});
    EXPECT_EQ(Flow(3), "0,30");

    // Enter takes out a row whose flow was emptied; the last row becomes
    // "0.0", free beyond a count of 7.
    Grid().SetCell(1, 2, "");
    Key(Qt::Key_Return);
    EXPECT_EQ(Flow(2), "0,30");
    EXPECT_EQ(Flow(8), "0.0");
    page.EditCount_PwlInterpol->SetText("7");
    edits = 0;
    Grid().SetCurrentCell(1, 3);
    Key(Qt::Key_Insert);
    EXPECT_TRUE(ShownTexts().empty());
    EXPECT_EQ(Flow(3), "");
    EXPECT_EQ(Flow(4), "0,40");
    EXPECT_EQ(Flow(8), "0,80");
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(Grid().Tag, 1);
}

TEST_F(PwlCorrPageTest, OffLineAndBusyAreRefusedBeforeAnyCheck)
{
    Grid().SetCell(1, 1, "5"); // would fail the checks
    worker->SetWorkMode(WorkMode::Offline);
    EXPECT_EQ(page.PagePwlCorrSave(), kSaveOffline);
    worker->SetWorkMode(WorkMode::Online);
    plan.busy.store(true);
    EXPECT_EQ(page.PagePwlCorrSave(), kSaveBusy);
    plan.busy.store(false);
    EXPECT_TRUE(ShownTexts().empty());
}

// The table is not level 3's in any set: a save at that level sends nothing,
// leaves the store as the device holds it and says which parameter it refused.
TEST_F(PwlCorrPageTest, AtLevelThreeTheSaveIsRefusedBeforeAnythingGoes)
{
    level = 3;
    Grid().SetCell(2, 1, "77");
    EXPECT_EQ(page.PagePwlCorrSave(), kSaveRefused);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"PointInterpolation1 - " + LoadStr(146)});
    EXPECT_TRUE(sim->Requests().empty());
    EXPECT_EQ(plan.requestCount, 0u);
    EXPECT_EQ(pmStore.GetValue("dQ_Correction1").AsFloat(), 10.5f);
    EXPECT_FALSE(page.WriteEnded(false)) << "no write in flight";
}

// A run the device refused puts the staged values back into the store.
TEST_F(PwlCorrPageTest, ARefusedRunRestoresTheStore)
{
    Grid().SetCell(2, 1, "77");
    sim->InjectFault(devsim::Fault::Exception(4), 1);
    ASSERT_EQ(page.PagePwlCorrSave(), kSaveStarted);
    EXPECT_FALSE(FinishWrite());
    EXPECT_TRUE(page.WriteEnded(false));
    EXPECT_EQ(pmStore.GetValue("dQ_Correction1").AsFloat(), 10.5f);
}

} // namespace
