// The fluid table pages and the GFM page over the simulator: what a save
// sends, when the marks go, the files of the tables.
#include <gtest/gtest.h>

#include <fstream>

#include "gui/TablePagesFixture.h"
#include "lib/Exception.h"

namespace {

// A key in the grid (which marks it, as any key does) and the cell's new text.
void TypeInto(TStringGrid& grid, int col, int row, const std::string& text)
{
    // Setting the cell alone leaves Tag at 0, so the key handler is called by hand; without it a
    // save would treat the table as untouched.
    grid.SetCurrentCell(col, row);
    int key = Qt::Key_0;
    grid.OnKeyDown(&grid, key);
    grid.SetCell(col, row, text);
}

class FluidPageTest : public TablePagesFixture {
protected:
    void SetUp() override
    {
        // The device must be on line before its registers are filled and read into the page.
        Online();
        method->SetItems({"Полином", "Таблица"});
        method->SetItemIndex(1);
        // The count is 3 while all twenty points get values, so the tests can tell whether rows
        // past the count are shown, sent and filed.
        sim->SetValue("TF_PWLTable_PointsCount", 3);
        for (int i = 0; i < kFluidPoints; ++i) {
            // Point i holds t = -20 + 5i and d = 1000 - i, so point 19 has t = 75 and d = 981.
            sim->SetFloat("TF_PWL_Table_t" + std::to_string(i), -20.0f + i * 5);
            sim->SetFloat("TF_PWL_Table_d" + std::to_string(i), 1000.0f - i);
        }
        ReadPage(&RequestComposers::ComposeRequestForTargetPwl, [this] { page.UpdatePage(); });
        // Drops the requests of the read above, so that Requests() and Written(0) start at the
        // save.
        sim->ResetCounters();
    }
    // A save to its end; the number of requests the device got.
    std::size_t SaveAndCount()
    {
        // The order matters: PageSave starts the run, FinishWrite carries it to its end, and only
        // WriteEnded(true) lets the page clear its mark. The count runs from the last
        // ResetCounters, so a second save in one test needs its own reset.
        EXPECT_EQ(page.PageSave(), kSaveStarted);
        EXPECT_TRUE(FinishWrite());
        EXPECT_TRUE(page.WriteEnded(true));
        return sim->Requests().size();
    }
    FluidGrid Rows()
    {
        FluidGrid rows;
        // Grid row 0 is the header and column 0 the row number, hence point r stands in row r + 1.
        for (int r = 0; r < kFluidPoints; ++r)
            rows[r] = {page.Grid->Cell(1, r + 1), page.Grid->Cell(2, r + 1)};
        return rows;
    }
    // Declared before page, whose initializer takes this pointer.
    TComboBox* method = new TComboBox(box, "ComboTargetApproxMethod");
    TFluidTablePage page{box, method, kTargetFluidPage, Env()};
};

TEST_F(FluidPageTest, FillsTwentyRowsUnmarked)
{
    EXPECT_EQ(page.Grid->RowCount(), 21);
    EXPECT_EQ(page.Grid->Cell(1, 0), "t, °C");
    EXPECT_EQ(page.Grid->Cell(2, 0), "d, кг/м3");
    EXPECT_EQ(page.Grid->Cell(0, 20), "20");
    EXPECT_EQ(page.Grid->Cell(1, 1), "-20,00");
    EXPECT_EQ(page.Grid->Cell(2, 20), "981,00");
    EXPECT_EQ(page.CountEdit->Text(), "3");
    EXPECT_EQ(page.Grid->Tag, 0);
    EXPECT_EQ(edits, 0);
}

TEST_F(FluidPageTest, AnUntouchedTableSendsTwoWritesAnEditedOneFortyTwo)
{
    // The method and the count are sent even when nothing is marked.
    EXPECT_EQ(SaveAndCount(), 2u);
    EXPECT_EQ(Written(0), Reg("TF_ApproximationMethod"));
    EXPECT_EQ(Written(1), Reg("TF_PWLTable_PointsCount"));

    TypeInto(*page.Grid, 2, 5, "1234,5");
    EXPECT_EQ(page.Grid->Tag, 1);
    sim->ResetCounters();
    // 2 fixed writes plus 20 rows of 2 values make 42: one edited cell sends the whole table. Row
    // 5 is point 4, hence d4 below.
    EXPECT_EQ(SaveAndCount(), 42u);
    EXPECT_EQ(sim->GetFloat("TF_PWL_Table_d4"), 1234.5f);
    EXPECT_EQ(page.Grid->Tag, 0) << "the device took the table";
}

// A refused count sends nothing and the table keeps its mark.
TEST_F(FluidPageTest, CountsOutsideOneToTwentySendNothing)
{
    // Marked first, so that the check of Tag below shows a refused save keeping an existing mark.
    TypeInto(*page.Grid, 1, 1, "-273");
    for (const char* count : {"0", "21"}) {
        page.CountEdit->SetText(count);
        EXPECT_THROW(page.PageSave(), Exception) << count;
        EXPECT_TRUE(sim->Requests().empty());
        EXPECT_EQ(page.Grid->Tag, 1);
        // The throw came before any run was started, so there is no save for the page to end.
        EXPECT_FALSE(page.WriteEnded(false));
    }
}

TEST_F(FluidPageTest, AFailedRunKeepsTheMarkAndTheStore)
{
    TypeInto(*page.Grid, 1, 2, "99");
    // The device answers the save with an exception reply, so the run starts normally and fails
    // only later.
    sim->InjectFault(devsim::Fault::Exception(4), 1);
    ASSERT_EQ(page.PageSave(), kSaveStarted);
    EXPECT_FALSE(FinishWrite());
    EXPECT_TRUE(page.WriteEnded(false));
    EXPECT_EQ(page.Grid->Tag, 1);
    // Row 2 is point 1, read as -20 + 5 = -15; the typed 99 must not reach the store unless the
    // device took it.
    EXPECT_EQ(pmStore.GetValue("TF_PWL_Table_t1").AsFloat(), -15.0f);
}

// All twenty rows go to the file and come back; a cancelled load changes and
// marks nothing.
TEST_F(FluidPageTest, AFileKeepsAllTwentyRows)
{
    // Row 20 lies beyond the count of 3, so a file cut at the count would lose this value.
    page.Grid->SetCell(1, 20, "999");
    const FluidGrid saved = Rows();
    const auto file = folder / "fluid.csv";
    AnswerDialogsWith(file);
    page.SaveTableToFile();
    // Blanked so that the rows can match again only by coming from the file. SetCell does not
    // mark, which the Tag check after the cancelled load depends on.
    for (int r = 1; r <= kFluidPoints; ++r)
        page.Grid->SetCell(1, r, "");

    // An empty path stands for a cancelled dialog.
    AnswerDialogsWith({});
    page.LoadTableFromFile();
    EXPECT_EQ(page.Grid->Tag, 0);
    EXPECT_EQ(edits, 0);

    AnswerDialogsWith(file);
    page.LoadTableFromFile();
    EXPECT_EQ(Rows(), saved);
    EXPECT_EQ(page.Grid->Tag, 1);
    // The load counts as one edit, not one for each cell filled.
    EXPECT_EQ(edits, 1);
}

class GfmPageTest : public TablePagesFixture {
protected:
    void SetUp() override
    {
        Online();
        for (int i = 0; i < kGfmCoefficients; ++i) {
            // Coefficient i is 1.5(i + 1) in one set and -0.00025(i + 1) in the other, so a
            // swapped set or a shifted row shows up in the cells.
            sim->SetFloat("GFM_GvfPoly" + std::to_string(i), 1.5f * (i + 1));
            sim->SetFloat("GFM_FlowPoly" + std::to_string(i), -0.00025f * (i + 1));
        }
        // The grids are set up before the read, whose callback puts values into them.
        page.InitGfmPolyGrids();
        ReadPage(&RequestComposers::ComposeRequestForGfmPoly, [this] { page.UpdatePageGfm(); });
        sim->ResetCounters();
    }
    TGfmPage page{new QWidget(&form), Env()};
};

TEST_F(GfmPageTest, ShowsTheNamesAndValuesOfBothSets)
{
    for (TStringGrid* grid : {page.strngrdGvfPoly, page.strngrdFlowPoly}) {
        EXPECT_EQ(grid->RowCount(), 16);
        EXPECT_EQ(grid->ColCount(), 2);
        EXPECT_GE(grid->ColWidth(0), 70);
    }
    // These grids have no header row: coefficient i stands in row i, unlike the fluid table.
    EXPECT_EQ(page.strngrdGvfPoly->Cell(0, 0), "GvfPoly0");
    EXPECT_EQ(page.strngrdGvfPoly->Cell(0, 15), "GvfPoly15");
    EXPECT_EQ(page.strngrdFlowPoly->Cell(0, 7), "FlowPoly7");
    EXPECT_EQ(page.strngrdGvfPoly->Cell(1, 0), "1,500E+00");
    // -0.00025 × 4 = -0.001 for coefficient 3.
    EXPECT_EQ(page.strngrdFlowPoly->Cell(1, 3), "-1,000E-03");
}

TEST_F(GfmPageTest, OnlyMarkedSetsAreWrittenAndNanKeepsItsPattern)
{
    // With no set marked the save still returns kSaveStarted but leaves the plan empty, so the
    // return value alone does not prove that a run exists.
    EXPECT_EQ(page.PageGfmSave(), kSaveStarted);
    EXPECT_TRUE(IsPlanIdle(&plan));
    EXPECT_EQ(plan.requestCount, 0u);
    EXPECT_FALSE(page.WriteEnded(true)) << "nothing was started";

    TypeInto(*page.strngrdGvfPoly, 1, 3, "NaN");
    ASSERT_EQ(page.PageGfmSave(), kSaveStarted);
    ASSERT_TRUE(FinishWrite());
    EXPECT_TRUE(page.WriteEnded(true));
    // One changed cell sends all 16 coefficients of its set and none of the other.
    EXPECT_EQ(sim->Requests().size(), 16u);
    // Compared as raw bits, because a NaN is unequal even to itself and a float comparison could
    // not pass.
    EXPECT_EQ(sim->GetValue("GFM_GvfPoly3"), 0x7FA00000u);
    EXPECT_EQ(page.strngrdGvfPoly->Tag, 0);

    // This spelling, with a leading space and in lower case, is refused instead of being sent as a
    // NaN.
    TypeInto(*page.strngrdFlowPoly, 1, 0, " nan");
    EXPECT_THROW(page.PageGfmSave(), Exception);
}

TEST_F(GfmPageTest, AFileFillsSixteenRowsAndADamagedOneNothing)
{
    const auto file = folder / "gvf.csv";
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 20; ++i)
            out << "1,5E-0" << (i % 10) << ";x;y\r\n";
    }
    AnswerDialogsWith(file);
    page.LoadGridFromFile(page.strngrdGvfPoly);
    EXPECT_EQ(page.strngrdGvfPoly->Cell(1, 0), "1,5000000E+00");
    EXPECT_EQ(page.strngrdGvfPoly->Cell(1, 15), "1,5000000E-05");
    EXPECT_EQ(page.strngrdGvfPoly->RowCount(), 16);
    EXPECT_EQ(page.strngrdGvfPoly->Tag, 1);
    EXPECT_EQ(edits, 1);

    const std::string before = page.strngrdFlowPoly->Cell(1, 0);
    {
        // Overwrites the same path, so the dialog answer given earlier still leads here. The first
        // line is a valid number and the second is not; filling row by row would leave 2 in row 0.
        std::ofstream out(file, std::ios::binary);
        out << "2\r\nabc\r\n";
    }
    page.LoadGridFromFile(page.strngrdFlowPoly);
    EXPECT_EQ(page.strngrdFlowPoly->Cell(1, 0), before) << "parsed whole before anything is filled";
    EXPECT_EQ(page.strngrdFlowPoly->Tag, 0);
    // One message for the damaged file, and none from the good load before it.
    EXPECT_EQ(ShownTexts().size(), 1u);
}

} // namespace
