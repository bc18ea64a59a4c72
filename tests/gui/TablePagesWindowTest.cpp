// The table pages in the real main window on line to the simulator: the save
// button reaches their writers, the operation timer sees the writes to their
// end (or gives them up and closes the protected access), the GFM node
// follows the description set; and pictures of the pages in both languages.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "window/PageIndexTable.h"
#include "comm/CommunicationPlan.h"
#include "device/AccessKey.h"
#include "gui/OnlineFixture.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/StringGrid.h"
#include "support/SimulatorWrites.h"

namespace {

class TablePagesWindow : public OnlineTest {
protected:
    void StartWithTables(unsigned set = 10)
    {
        devsim::SimulatorOptions options;
        options.set = set;
        StartDevice(options);
        if (set == 10) {
            sim->SetValue("Count_LinearInterpolation", 8);
            for (int i = 1; i <= 8; ++i) {
                sim->SetFloat("PointInterpolation" + std::to_string(i), i / 10.0f);
                sim->SetFloat("dQ_Correction" + std::to_string(i), i * 2.5f);
            }
            sim->SetValue("TF_ApproximationMethod", 1);
            sim->SetValue("TF_PWLTable_PointsCount", 4);
            for (int i = 0; i < 20; ++i) {
                sim->SetFloat("TF_PWL_Table_t" + std::to_string(i), i * 10.0f);
                sim->SetFloat("TF_PWL_Table_d" + std::to_string(i), 998.2f - i * 2);
            }
            for (int i = 0; i < 16; ++i) {
                sim->SetFloat("GFM_GvfPoly" + std::to_string(i), 0.125f * i);
                sim->SetFloat("GFM_FlowPoly" + std::to_string(i), -1.0e-4f * i);
            }
        }
        Start();
        // The PWL and GFM nodes are there below level 3 only.
        AccessLevel = 1;
        Connect();
    }
    ~TablePagesWindow() override { AccessLevel = 3; }
    void Open(const char* page)
    {
        const int index = PageIndexOf(page);
        ClickPage(index);
        ASSERT_TRUE(SpinUntil([&] { return ActivePage() == index && !Main().TimerOp->Enabled(); }));
    }
    template <typename T>
    T* Find(const char* name)
    {
        return Main().findChild<T*>(QString::fromUtf8(name));
    }
    bool RunEnded()
    {
        const CommunicationPlan& plan = objects->OperationPlan;
        return !Main().TimerOp->Enabled() && IsPlanIdle(&plan) && !plan.busy.load();
    }
    std::uint32_t Reg(const char* name) { return objects->PmParamsDescription.GetParamByName(name)->address; }
    void Shot(const char* file)
    {
        QApplication::processEvents();
        const QImage image = Main().grab().toImage();
        ASSERT_FALSE(image.isNull());
        if (const char* dir = std::getenv("KANTRELO_SHOTS_DIR"))
            image.save(QString::fromUtf8(dir) + "/" + file);
    }
};

// A refused count keeps the save panel; a good save sends its 19 writes, key
// first and closing write last, and the access is closed after. The poll's
// reads may come between them: only the writes are the save's.
TEST_F(TablePagesWindow, PwlSaveGoesThroughThePagesWriter)
{
    StartWithTables();
    Open("PagePwlCorr");
    auto* grid = Find<TStringGrid>("StringGridCalPoints");
    auto* count = Find<TEdit>("EditCount_PwlInterpol");
    ASSERT_TRUE(grid && count);
    EXPECT_EQ(grid->Cell(1, 8), "0,80");
    count->SetText("9");
    ASSERT_TRUE(Main().ButtonSave->Enabled());
    Shown();
    Main().ButtonSave->Click();
    const auto shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("0..8"), std::string::npos) << shown[0].text;
    EXPECT_TRUE(Main().ButtonSave->Enabled());

    count->SetText("8");
    grid->SetCell(2, 1, "12,5");
    sim->ResetCounters();
    Main().ButtonSave->Click();
    EXPECT_FALSE(Main().ButtonSave->Enabled());
    ASSERT_TRUE(SpinUntil([&] { return WrittenRegisters(*sim).size() >= 19 && RunEnded(); }));
    const std::vector<std::uint32_t> writes = WrittenRegisters(*sim);
    ASSERT_EQ(writes.size(), 19u);
    EXPECT_EQ(writes.front(), Reg(kAccessKeyParam));
    EXPECT_EQ(writes[1], Reg("Count_LinearInterpolation"));
    EXPECT_EQ(writes.back(), Reg(kAccessKeyParam));
    EXPECT_FALSE(sim->AccessOpen());
    EXPECT_EQ(sim->GetFloat("dQ_Correction1"), 12.5f);
    EXPECT_EQ(objects->PmParamsStorage.GetValue("dQ_Correction1").AsFloat(), 12.5f);
}

// A write given up under way after the key went out: the stored values go
// back, and the closing write goes in a plan of its own.
TEST_F(TablePagesWindow, AnAbandonedPwlWriteClosesTheAccess)
{
    StartWithTables();
    Open("PagePwlCorr");
    Find<TStringGrid>("StringGridCalPoints")->SetCell(2, 1, "33");
    Find<TEdit>("EditCount_PwlInterpol")->SetText("8");
    sim->ResetCounters();
    sim->InjectFault(devsim::Fault::Delay(std::chrono::milliseconds(60)), 40);
    Main().ButtonSave->Click();
    ASSERT_TRUE(SpinUntil([&] { return sim->AccessOpen(); }));
    objects->OperationPlan.waitTicks = 0; // the budget runs out now
    ASSERT_TRUE(SpinUntil([&] { return RunEnded() && !sim->AccessOpen(); }));
    // The writes the device got: the key, those done by then, the closing write.
    const std::vector<std::uint32_t> writes = WrittenRegisters(*sim);
    ASSERT_GE(writes.size(), 2u);
    ASSERT_LT(writes.size(), 20u);
    EXPECT_EQ(writes.front(), Reg(kAccessKeyParam));
    EXPECT_EQ(writes.back(), Reg(kAccessKeyParam));
    EXPECT_EQ(objects->PmParamsStorage.GetValue("dQ_Correction1").AsFloat(), 2.5f);
    EXPECT_TRUE(Journalled(LoadStr(115)));
}

TEST_F(TablePagesWindow, AnUntouchedFluidTableSendsTheMethodAndTheCount)
{
    StartWithTables();
    Open("PageTargetFluid");
    auto* grid = Find<TStringGrid>("StringGridTargetPWL");
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->isVisible()) << "item 1 shows the table";
    EXPECT_FALSE(Main().Sheets.Find("EdTarget_a0")->AsWidget()->isVisible());
    EXPECT_EQ(grid->Cell(2, 1), "998,20");
    Find<TEdit>("EditTargetPWLCount")->SetText("5");
    sim->ResetCounters();
    Main().ButtonSave->Click();
    ASSERT_TRUE(SpinUntil([&] { return sim->GetValue("TF_PWLTable_PointsCount") == 5 && RunEnded(); }));
    EXPECT_EQ(WrittenRegisters(*sim),
              (std::vector<std::uint32_t>{Reg("TF_ApproximationMethod"), Reg("TF_PWLTable_PointsCount")}));
}

TEST_F(TablePagesWindow, GfmShowsBothSetsOnSetTen)
{
    StartWithTables();
    Open("PageGfm");
    auto* gvf = Find<TStringGrid>("strngrdGvfPoly");
    auto* flow = Find<TStringGrid>("strngrdFlowPoly");
    ASSERT_TRUE(gvf && flow);
    EXPECT_EQ(gvf->Cell(0, 2), "GvfPoly2");
    EXPECT_EQ(gvf->Cell(1, 2), "2,500E-01");
    EXPECT_EQ(flow->Cell(0, 15), "FlowPoly15");
    EXPECT_EQ(flow->Cell(1, 15), "-1,500E-03");
    EXPECT_GE(gvf->ColWidth(0), 70);
    EXPECT_GE(gvf->ColWidth(0), gvf->fontMetrics().horizontalAdvance("GvfPoly15"));
}

TEST_F(TablePagesWindow, SetFiveHasNoGfmNode)
{
    StartWithTables(5);
    TTreeView* tree = Main().TreeView1;
    ASSERT_GT(tree->Count(), 0);
    for (int i = 0; i < tree->Count(); ++i)
        EXPECT_NE(tree->Item(i)->Data, PageIndexOf("PageGfm")) << tree->Item(i)->Text();
}

// Pictures for a person to look at (KANTRELO_SHOTS_DIR), in both languages.
TEST_F(TablePagesWindow, PicturesOfTheThreePages)
{
    CopyLanguageModule();
    StartWithTables();
    for (const char* language : {"ru", "en"}) {
        if (std::string(language) == "en")
            Main().MenuEnglish->Click();
        Open("PagePwlCorr");
        Shot((std::string("table-pwl-") + language + ".png").c_str());
        Open("PageTargetFluid");
        Shot((std::string("table-fluid-") + language + ".png").c_str());
        Open("PageGfm");
        Shot((std::string("table-gfm-") + language + ".png").c_str());
    }
    EXPECT_EQ(Find<TStringGrid>("StringGridCalPoints")->Cell(1, 0), "Flow,Q/Qmax");
    EXPECT_EQ(Find<TStringGrid>("StringGridTargetPWL")->Cell(2, 0), "d, kg/m3");
}

// The table pages are built when first read: opened first after a switch to
// English they carry the English titles the pages built before it show.
TEST_F(TablePagesWindow, PagesFirstOpenedAfterASwitchToEnglishAreInEnglish)
{
    CopyLanguageModule();
    StartWithTables();
    for (const char* name : {"StringGridCalPoints", "StringGridTargetPWL", "strngrdGvfPoly"})
        EXPECT_EQ(Find<QWidget>(name), nullptr) << name << " built before its page was opened";
    Main().MenuEnglish->Click();
    Open("PagePwlCorr");
    Open("PageTargetFluid");
    EXPECT_TRUE(Find<TStringGrid>("StringGridTargetPWL")->isVisible()) << "item 1 shows the table";
    EXPECT_FALSE(Main().Sheets.Find("EdTarget_a0")->AsWidget()->isVisible());
    Open("PageGfm");
    EXPECT_EQ(Find<TStringGrid>("StringGridCalPoints")->Cell(1, 0), "Flow,Q/Qmax");
    EXPECT_EQ(Find<TStringGrid>("StringGridTargetPWL")->Cell(2, 0), "d, kg/m3");
    EXPECT_EQ(Find<TStringGrid>("strngrdGvfPoly")->Cell(1, 2), "2,500E-01");
    Main().MenuRussian->Click();
}

} // namespace
